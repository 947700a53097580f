# Plots of a velmor run from velmor-points.csv and velmor-stations.csv (written
# with --csv), as tools/plot-velmor.sh prepares them in the directory tmp:
#   profiles.dat  one block per station with printed points: span fraction
#                 (0 hub, 1 shroud), V, VM, BETA
#   points.dat    every printed point: z, r, VM
#   ends.dat      hub and shroud ends of the solved stations without points: z, r, VM
#   lines.dat     each station's line: hub end, shroud end, blank line
#   hub.dat, tip.dat  the stations' hub and shroud ends, one block per case
#   titles.gp     nb (profile blocks), ns (stations), np (points), nends, t1..tnb
#
# Variables (gnuplot -e "name=value; ..."):
#   tmp      the directory of the prepared files          (required)
#   out      directory for the images                    default "."
#   term     terminal: "pngcairo" or "png"                default "pngcairo"
#   units    "si", "english" or "" (units of the input)   default ""
# Values are in the units of the deck; BETA in degrees.

if (!exists("out")) out = "."
if (!exists("term")) term = "pngcairo"
if (!exists("units")) units = ""
load tmp."/titles.gp"
set encoding utf8
if (units eq "si") { uV = "m/s"; uL = "m" } else { if (units eq "english") { uV = "ft/s"; uL = "ft" } else { uV = ""; uL = "" } }
label(name, u) = (units eq "" ? name." (units of the input)" : name." [".u."]")
# The heading at the top left: what the picture shows, the decks and the run title.
heading(what) = sprintf("set label 101 '%s' at screen 0.012, screen 0.975 left font ',13' noenhanced; ", what) . \
  sprintf("set label 102 \"%s\" at screen 0.012, screen 0.975 offset 0, -1.4 left font ',11' noenhanced; ", \
          decks.(runtitle eq "" ? "" : ": ".runtitle)) . "unset title; set tmargin 6"

# The profiles' canvas grows with the longest station title, so that the key
# beside the plot never squeezes it.
if (!exists("longest")) longest = 0
pwidth = (720 + 8 * longest > 1000 ? 720 + 8 * longest : 1000)
if (term eq "pngcairo") {
  set terminal pngcairo size pwidth,700 enhanced font "Sans,11" linewidth 1.5
} else {
  set terminal png size pwidth,700 enhanced font "Sans,11" linewidth 1.5
}
set datafile missing "nan"
set grid lc rgb "#c8c8c8" lw 0.6 dt 2
set palette defined (0 "#440154", 1 "#3b528b", 2 "#21908d", 3 "#5dc963", 4 "#e0c000")
set format x "%g"
set format y "%g"
curve(i) = (nb > 1 ? (i - 1.0) / (nb - 1.0) : 0.0)

# ---------------------------------------------------------------- profiles
if (nb > 0) {
  set key outside right top vertical Left reverse samplen 2 spacing 1.1 title "station" noenhanced
  unset colorbox
  set xlabel "across the passage: hub (0) to shroud (1), fraction of the station line"
  set xrange [0:1]
  set offsets 0, 0, graph 0.04, graph 0.04
  array file[3] = ["v", "vm", "beta"]
  array heading[3] = ["Total velocity V", "Meridional velocity VM", "Flow angle BETA"]
  array axis[3]
  axis[1] = label("total velocity V", uV); axis[2] = label("meridional velocity VM (VSUBM)", uV)
  axis[3] = "flow angle BETA [degrees]"
  do for [q=1:3] {
    set output out."/velmor-".file[q].".png"
    eval heading(heading[q]." from hub to shroud (velmor-points.csv)")
    set ylabel axis[q]
    plot for [k=1:nb] tmp."/profiles.dat" index (k-1) using 1:(column(q+1)) \
         with linespoints pt 7 ps 0.4 lc palette frac curve(k) title value(sprintf("t%d", k))
    set output
  }
  unset xrange
  set autoscale x
}

# ---------------------------------------------------------------- meridional view
# The canvas takes the duct's proportions, the key and the colour bar beside it.
unset label
zspan = (zhi > zlo ? zhi - zlo : 1.0)
rspan = (rhi > rlo ? rhi - rlo : 1.0)
plotw = 700.0
ploth = plotw * rspan / zspan
if (ploth > 700) { ploth = 700.0; plotw = ploth * zspan / rspan }
if (ploth < 160) { ploth = 160.0 }
if (plotw < 300) { plotw = 300.0 }
width = int(plotw + 560)
height = int(ploth + 190)
set terminal @term size width, height enhanced font "Sans,11" linewidth 1.5
set output out."/velmor-meridional.png"
eval heading("Meridional view of the duct, points coloured by VM")
set xlabel label("axial coordinate z", uL)
set ylabel label("radius r", uL)
set size ratio -1
set lmargin at screen 90.0 / width
set rmargin at screen (90.0 + plotw) / width
set tmargin at screen 1 - 80.0 / height
set bmargin at screen 70.0 / height
set xrange [zlo - 0.04 * zspan : zhi + 0.04 * zspan]
set yrange [rlo - 0.08 * rspan : rhi + 0.08 * rspan]
set offsets 0, 0, 0, 0
set key at screen (90.0 + plotw + 160) / width, screen 1 - 80.0 / height left top vertical Left reverse samplen 2 spacing 1.1 width 2 title "" noenhanced
set colorbox vertical user origin screen (90.0 + plotw + 25) / width, screen 80.0 / height size screen 18.0 / width, screen (ploth - 20) / height
set cblabel label("meridional velocity VM", uV)
set style line 1 lc rgb "#303030" lw 2.5
set style line 2 lc rgb "#a02020" lw 2.5
set style line 3 lc rgb "#9a9a9a" lw 1 dt 2
cmd = "plot tmp.'/hub.dat' using 1:2 with lines ls 1 title 'hub', " . \
      "tmp.'/tip.dat' using 1:2 with lines ls 2 title 'shroud', " . \
      "tmp.'/lines.dat' using 1:2 with lines ls 3 title 'station lines'"
if (np > 0) cmd = cmd . ", tmp.'/points.dat' using 1:2:3 with points pt 7 ps 0.8 lc palette title 'points (colour: VM)'"
if (nends > 0) cmd = cmd . ", tmp.'/ends.dat' using 1:2:3 with points pt 5 ps 1.2 lc palette title 'hub and shroud ends (IPRINT 0)'"
if (cases > 1) cmd = cmd . sprintf(", keyentry with lines lc rgb '#ffffff' title 'an outline per case (%d cases)'", cases)
eval cmd
set output
