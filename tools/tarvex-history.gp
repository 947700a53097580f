# Histories of a tarvex run from tarvex-surface.csv (written with --csv), as
# tools/plot-tarvex.sh prepares them: one data block per curve (a station of a
# case) in hist, holding the columns
#   1 tau  2 surface temperature  3 back-face temperature  4 recession  5 mass-loss rate
# and, in titles, nb = number of blocks and t1, t2, ... their legend texts.
#
# Variables (gnuplot -e "name=value; ..."):
#   hist     the prepared data file                      (required)
#   titles   the gnuplot file of nb and t1..tnb           (required)
#   out      directory for the images                    default "."
#   term     terminal: "pngcairo" or "png"                default "pngcairo"
# Values are in the units of the input; time is the case time tau.

if (!exists("out")) out = "."
if (!exists("term")) term = "pngcairo"
load titles

if (term eq "pngcairo") {
  set terminal pngcairo size 1000,700 enhanced font "Sans,11" linewidth 1.5
} else {
  set terminal png size 1000,700 enhanced font "Sans,11" linewidth 1.5
}
set datafile missing "nan"
set grid lc rgb "#c8c8c8" lw 0.6 dt 2
set key outside right top vertical Left reverse samplen 2 spacing 1.1 title "station"
set palette defined (0 "#440154", 1 "#3b528b", 2 "#21908d", 3 "#5dc963", 4 "#e0c000")
unset colorbox
set format x "%g"
set format y "%g"
set xlabel "time tau"
set offsets 0, 0, graph 0.04, graph 0.04
curve(i) = (nb > 1 ? (i - 1.0) / (nb - 1.0) : 0.0)
# Points on the curves while they are few enough to be seen.
style = (nb <= 10 ? "linespoints pt 7 ps 0.5" : "lines")

array file[4] = ["tsurf", "tback", "recession", "massloss"]
array heading[4] = ["Surface temperature", "Back-face temperature", "Recession of the surface since the case start", "Surface mass-loss rate"]
array axis[4] = ["surface temperature tsurf", "back-face temperature tback", "recession (thickness lost)", "mass-loss rate mdot"]

do for [q=1:4] {
  set output out."/tarvex-history-".file[q].".png"
  set title heading[q]." against time (tarvex-surface.csv)" font ",14"
  set ylabel axis[q]
  plot for [k=1:nb] hist index (k-1) using 1:(column(q+1)) with @style lc palette frac curve(k) title value(sprintf("t%d", k))
  set output
}
