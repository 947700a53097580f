# Plots of the histories a plotting tarvex case leaves in its working directory:
#   tarvex.gnu1  surface contours          (axial coordinate, radius)
#   tarvex.gnu2  mass-loss rates            (surface distance, mass-loss rate)
#   tarvex.gnu3  temperature profiles       (surface distance, temperature)
# Each frame of a file (one contour, one print, one profile) is a block of lines
# ended by a record holding one blank, which gnuplot reads as a blank line, so
# frame k is data block k-1 (every :::k-1::k-1). Each frame becomes one curve,
# labelled and coloured by its frame number.
#
# Variables (gnuplot -e "name=value; ..."), as tools/plot-tarvex.sh sets them:
#   dir      directory of the run                          default "."
#   out      directory for the images                      default dir
#   n1 n2 n3 number of frames of gnu1, gnu2, gnu3           counted with awk when not given
#   term     terminal: "pngcairo" or "png"                  default "pngcairo"

if (!exists("dir")) dir = "."
if (!exists("out")) out = dir
if (!exists("term")) term = "pngcairo"

# A frame ends at a record that is empty or blanks only; a last frame without
# its separator still counts.
frames(f) = int(system(sprintf("awk 'NF { open = 1; next } open { n++; open = 0 } END { print n + open }' '%s' 2>/dev/null", f)))
if (!exists("n1")) n1 = frames(dir."/tarvex.gnu1")
if (!exists("n2")) n2 = frames(dir."/tarvex.gnu2")
if (!exists("n3")) n3 = frames(dir."/tarvex.gnu3")

if (term eq "pngcairo") {
  set terminal pngcairo size 1000,700 enhanced font "Sans,11" linewidth 1.5
} else {
  set terminal png size 1000,700 enhanced font "Sans,11" linewidth 1.5
}

set grid lc rgb "#c8c8c8" lw 0.6 dt 2
set border lw 1
set key outside right top vertical Left reverse samplen 2 spacing 1.1 title "frame"
set palette defined (0 "#440154", 1 "#3b528b", 2 "#21908d", 3 "#5dc963", 4 "#e0c000")
set cblabel "frame number"
set colorbox vertical user origin 0.90, 0.12 size 0.015, 0.76
set offsets 0, 0, graph 0.04, 0
set format x "%g"
set format y "%g"

# The key lists the frames while they fit; a long history is drawn in one pass,
# each frame coloured by its block number (column -1), and told by the colour
# bar alone.
maxkey = 24
curve(i, n) = (n > 1 ? (i - 1.0) / (n - 1.0) : 0.0)
legend(n) = (n <= maxkey ? "unset colorbox; set key; set rmargin" : "set colorbox; unset key; set rmargin at screen 0.86")


if (n1 > 0) {
  set output out."/tarvex-contours.png"
  set title "Surface contours (tarvex.gnu1)" font ",14"
  set xlabel "axial coordinate"
  set ylabel "radius"
  set size ratio -1
  set cbrange [1:(n1 > 1 ? n1 : 2)]
  eval legend(n1)
  if (n1 <= maxkey) {
    plot for [i=1:n1] dir."/tarvex.gnu1" every :::(i-1)::(i-1) using 1:2 \
         with linespoints pt 7 ps 0.6 lc palette frac curve(i, n1) title sprintf("%d", i)
  } else {
    plot dir."/tarvex.gnu1" using 1:2:(column(-1) + 1) with lines lc palette notitle
  }
  set size noratio
  set output
}

if (n2 > 0) {
  set output out."/tarvex-massloss.png"
  set title "Mass-loss rate along the surface at each print (tarvex.gnu2)" font ",14"
  set xlabel "surface distance x"
  set ylabel "mass-loss rate"
  set cbrange [1:(n2 > 1 ? n2 : 2)]
  eval legend(n2)
  if (n2 <= maxkey) {
    plot for [i=1:n2] dir."/tarvex.gnu2" every :::(i-1)::(i-1) using 1:2 \
         with linespoints pt 7 ps 0.6 lc palette frac curve(i, n2) title sprintf("%d", i)
  } else {
    plot dir."/tarvex.gnu2" using 1:2:(column(-1) + 1) with lines lc palette notitle
  }
  set output
}

if (n3 > 0) {
  set output out."/tarvex-temperatures.png"
  set title "Temperature profiles along the surface at each print (tarvex.gnu3)" font ",14"
  set xlabel "surface distance x"
  set ylabel "temperature"
  set cbrange [1:(n3 > 1 ? n3 : 2)]
  eval legend(n3)
  if (n3 <= maxkey) {
    plot for [i=1:n3] dir."/tarvex.gnu3" every :::(i-1)::(i-1) using 1:2 \
         with linespoints pt 7 ps 0.6 lc palette frac curve(i, n3) title sprintf("%d", i)
  } else {
    plot dir."/tarvex.gnu3" using 1:2:(column(-1) + 1) with lines lc palette notitle
  }
  set output
}
