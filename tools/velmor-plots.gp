# Plots of a velmor run from velmor-points.csv and velmor-stations.csv (written
# with --csv), as tools/plot-velmor.sh prepares them in the directory tmp:
#   profiles.dat  one block per station with printed points: span fraction
#                 (0 hub, 1 shroud), V, VM, BETA
#   points.dat    every printed point: z, r, VM
#   ends.dat      hub and shroud ends of the solved stations without points: z, r, VM
#   lines.dat     each station's line: hub end, shroud end, blank line
#   failed.dat    the same for the stations without a solution (nfailed of them)
#   hub.dat, tip.dat  the stations' hub and shroud ends, one block per case
#   titles.gp     nb (profile blocks), ns (stations), np (points), nends, nfailed, t1..tnb,
#                 cases, and per case its deck and run title (deckK, runK)
#
# Variables (gnuplot -e "name=value; ..."):
#   tmp      the directory of the prepared files          (required)
#   out      directory for the images                    default "."
#   term     terminal: "pngcairo" or "png"                default "pngcairo"
#   units    "si", "english" or "" (units of the input)   default ""
#   term "pdfcairo" makes PDF files of the same layout (tools/plot-common.gp).
# Values are in the units of the deck; BETA in degrees.

dirof(s) = (strstrt(s, "/") == 0 ? "" : s[1:strstrt(s, "/")] . dirof(s[strstrt(s, "/") + 1:]))
load dirof(ARG0)."plot-common.gp"
load tmp."/titles.gp"
if (units eq "si") { uV = "m/s"; uL = "m" } else { if (units eq "english") { uV = "ft/s"; uL = "ft" } else { uV = ""; uL = "" } }
# The heading: what the picture shows, and the deck and run title of the
# first two cases (a chain of decks is a case a deck).
caseline(c) = (cases > 1 ? sprintf("case %d, ", c) : "") . value(sprintf("deck%d", c)) . \
  (value(sprintf("run%d", c)) eq "" ? "" : ": ".value(sprintf("run%d", c)))
vheading(what) = heading(what, caseline(1), (cases > 1 ? caseline(2) . (cases > 2 ? sprintf("  (and %d cases more)", cases - 2) : "") : ""))

# The profiles' key goes below the plot, a line a station, and the canvas
# grows with it: a long station title never squeezes the plot.
maxkey = 24
keyed(i, n) = (n <= maxkey || i == 1 || i == n)
keylines = (nb <= maxkey ? nb : 3)
keyheight = 20 * keylines
pheight = 700 + keyheight
eval setterm(1000, pheight, "Sans,11", 1.5)
set datafile missing "nan"
set grid lc rgb "#c8c8c8" lw 0.6 dt 2
set palette defined (0 "#440154", 1 "#3b528b", 2 "#21908d", 3 "#5dc963", 4 "#e0c000")
set format x "%g"
set format y "%g"
curve(i) = (nb > 1 ? (i - 1.0) / (nb - 1.0) : 0.0)

# ---------------------------------------------------------------- profiles
if (nb > 0) {
  set key at screen 0.06, screen (keyheight + 14.0) / pheight left top vertical Left reverse maxcols 1 \
      samplen 2 spacing 1.1 title "" noenhanced
  set bmargin at screen (keyheight + 80.0) / pheight
  unset colorbox
  set xlabel "across the passage: hub (0) to shroud (1), fraction of the station line"
  set xrange [0:1]
  set offsets 0, 0, graph 0.04, graph 0.04
  array file[3] = ["v", "vm", "beta"]
  array heading[3] = ["Total velocity V", "Meridional velocity VM", "Flow angle BETA"]
  array axis[3]
  axis[1] = label("total velocity V", uV); axis[2] = label("meridional velocity VM", uV)
  axis[3] = "flow angle BETA [degrees]"
  do for [q=1:3] {
    set output out."/velmor-".file[q].ext
    eval vheading(heading[q]." from hub to shroud (velmor-points.csv)")
    set ylabel axis[q]
    plot for [k=1:nb] tmp."/profiles.dat" index (k-1) using 1:(column(q+1)) \
         with linespoints pt 7 ps 0.4 lc palette frac curve(k) title (keyed(k, nb) ? value(sprintf("t%d", k)) : ""), \
         for [k=1:(nb > maxkey ? 1 : 0)] keyentry with points pt 0 title sprintf("(and %d stations between them)", nb - 2)
    set output
  }
  unset xrange
  set autoscale x
}

# ---------------------------------------------------------------- meridional view
# The canvas takes the duct's proportions, the key and the colour bar beside it.
unset label
rspan = (rhi > rlo ? rhi - rlo : 1.0)
# A duct much shorter than it is tall (one station, or stations at one z) is
# drawn at least 0.6 of its height wide, about its stations.
zspan = (zhi - zlo > 0.6 * rspan ? zhi - zlo : 0.6 * rspan)
zmid = (zlo + zhi) / 2.0
zlo = zmid - zspan / 2.0
zhi = zmid + zspan / 2.0
plotw = 700.0
ploth = plotw * rspan / zspan
if (ploth > 700) { ploth = 700.0; plotw = ploth * zspan / rspan }
if (ploth < 160) { ploth = 160.0 }
if (plotw < 300) { plotw = 300.0 }
width = int(plotw + 600)
htop = (cases > 1 ? 112.0 : 96.0)  # the heading's lines
height = int(ploth + 110 + htop)
eval setterm(width, height, "Sans,11", 1.5)
set output out."/velmor-meridional".ext
eval vheading("Meridional view of the duct, points coloured by VM")
set xlabel label("axial coordinate z", uL)
set ylabel label("radius r", uL)
set size ratio -1
set lmargin at screen 90.0 / width
set rmargin at screen (90.0 + plotw) / width
set tmargin at screen 1 - htop / height
set bmargin at screen 70.0 / height
set xrange [zlo - 0.04 * zspan : zhi + 0.04 * zspan]
set yrange [rlo - 0.08 * rspan : rhi + 0.08 * rspan]
set offsets 0, 0, 0, 0
set key at screen (90.0 + plotw + 160) / width, screen 1 - htop / height left top vertical Left reverse samplen 2 spacing 1.1 width 2 title "" noenhanced
set colorbox vertical user origin screen (90.0 + plotw + 25) / width, screen 80.0 / height size screen 18.0 / width, screen (ploth - 20) / height
set cblabel label("meridional velocity VM", uV)
set style line 1 lc rgb "#303030" lw 2.5
set style line 2 lc rgb "#a02020" lw 2.5
set style line 3 lc rgb "#9a9a9a" lw 1 dt 2
cmd = "plot tmp.'/hub.dat' using 1:2 with lines ls 1 title 'hub', " . \
      "tmp.'/tip.dat' using 1:2 with lines ls 2 title 'shroud', " . \
      "tmp.'/lines.dat' using 1:2 with lines ls 3 title 'station lines'"
if (np > 0) cmd = cmd . ", tmp.'/points.dat' using 1:2:3 with points pt 7 ps 0.8 lc palette title 'points (colour: VM)'"
if (nfailed > 0) cmd = cmd . ", tmp.'/failed.dat' using 1:2 with lines lc rgb '#c00000' lw 2 dt 2 title 'stations without a solution'"
if (nends > 0) cmd = cmd . ", tmp.'/ends.dat' using 1:2:3 with points pt 5 ps 1.2 lc palette title 'ends of stations without printed points'"
if (cases > 1) cmd = cmd . sprintf(", keyentry with lines lc rgb '#ffffff' title 'an outline per case (%d cases)'", cases)
eval cmd
set output
