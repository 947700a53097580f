# The histories and the temperature maps of a tarvex run, from the files that
# tools/tarvex-prepare.awk makes in the directory t (see there):
#   tarvex-history-tsurf.png      surface temperature against time
#   tarvex-history-tback.png      back-face temperature against time (with the
#                                 limit of a sized run)
#   tarvex-history-recession.png  recession of the surface over the run
#   tarvex-history-massloss.png   surface mass-loss rate against time
#   tarvex-field-map.png          the temperature through the layer, x along the
#                                 surface against the depth, at up to six prints
# A history whose quantity never changes is left out (the tool says so).
# Colour per station, line style per case.
#
# Variables (gnuplot -e "name=value; ..."):
#   t        the directory of the prepared files       (required)
#   out      directory for the images                  default "."
#   term     terminal: "pngcairo" or "png"              default "pngcairo"
#   units    "si", "english" or "" (units of the input) default ""
#   term "pdfcairo" makes PDF files of the same layout (tools/plot-common.gp).

dirof(s) = (strstrt(s, "/") == 0 ? "" : s[1:strstrt(s, "/")] . dirof(s[strstrt(s, "/") + 1:]))
load dirof(ARG0)."plot-common.gp"
load t."/meta.gp"

if (units eq "si") {
  uT = "K"; ut = "s"; uL = "m"; uM = "kg/(m^2 s)"
} else {
  if (units eq "english") { uT = "°R"; ut = "s"; uL = "ft"; uM = "lb/(ft^2 s)" } else { uT = ""; ut = ""; uL = ""; uM = "" }
}
# The heading: what the picture shows, the input and the title of each case.
casetitle(c) = (exists(sprintf("title%d", c)) ? value(sprintf("title%d", c)) : "")
theading(what) = heading(what, input.(ncases > 1 ? ", case 1: " : ": ").casetitle(1), \
  (ncases > 1 ? sprintf("case 2: %s%s", casetitle(2), (ncases > 2 ? sprintf("  (and %d cases more)", ncases - 2) : "")) : ""))
casestyle(c) = (c - 1) % 4 + 1
array dashname[4] = ["solid", "dashed", "dotted", "dash-dot"]
colour(n) = (nst > 1 ? (n - 1.0) / (nst - 1.0) : 0.0)

eval setterm(1100, 700, "Sans,11", 1.5)
set datafile missing "nan"
set grid lc rgb "#c8c8c8" lw 0.6 dt 2
set palette defined (0 "#440154", 1 "#3b528b", 2 "#21908d", 3 "#5dc963", 4 "#e0c000")
unset colorbox
set format x "%g"
set format y "%g"
set xlabel label("time tau", ut)
set offsets 0, 0, graph 0.04, graph 0.04
set key outside right top vertical Left reverse samplen 3 spacing 1.1 noenhanced

array file[4] = ["tsurf", "tback", "recession", "massloss"]
array what[4] = ["Surface temperature against time", "Back-face temperature against time", \
                 "Recession of the surface since the run started", "Surface mass-loss rate against time"]
array axis[4] = ["surface temperature tsurf", "back-face temperature tback", "recession (thickness lost)", "mass-loss rate mdot"]
array unit[4]
unit[1] = uT; unit[2] = uT; unit[3] = uL; unit[4] = uM
xunit = (uL eq "" ? "" : " ".uL)
tunit = (uT eq "" ? "" : " ".uT)

do for [q=1:4] {
  if (!value("constant_".file[q])) {
    set output out."/tarvex-history-".file[q].ext
    set ylabel label(axis[q], unit[q])
    unset arrow
    unset label
    eval theading(what[q]." (".histname.")")
    # The start of every case after the first, and the limit of a sized run.
    do for [c=2:ncases] {
      set arrow from value(sprintf("cstart%d", c)), graph 0 to value(sprintf("cstart%d", c)), graph 1 nohead lc rgb "#808080" dt 3
      set label sprintf("case %d", c) at value(sprintf("cstart%d", c)), graph 0.97 offset 0.5, 0 tc rgb "#606060"
    }
    lim = (q == 2 && limit == limit) ? 1 : 0
    cmd = "plot for [b=1:nh] t.'/hist.dat' index (b-1) using 1:(column(q+1)) with lines " . \
          "lc palette frac colour(value(sprintf('hst%d', b))) dt casestyle(value(sprintf('hcase%d', b))) notitle"
    # The key: a line per station, then a line style per case, then the limit.
    cmd = cmd . ", for [n=1:nst] keyentry with lines lc palette frac colour(n) dt 1 title sprintf('station %d, x = %s%s', n, value(sprintf('stx%d', n)), xunit)"
    if (ncases > 1) {
      cmd = cmd . ", for [c=1:ncases] keyentry with lines lc rgb '#303030' dt casestyle(c) title sprintf('case %d (%s)', c, dashname[casestyle(c)])"
    }
    if (lim) {
      cmd = cmd . sprintf(", %.17g with lines lc rgb '#c00000' lw 2 dt 2 title 'limit %g%s (tarvex-size.txt)'", limit, limit, tunit)
    }
    eval cmd
    set output
  }
}
unset arrow
unset label

# ---------------------------------------------------------------- maps
# The panels share one colour scale, drawn once at the right.
short(name, u) = (units eq "" ? name : name." [".u."]")
if (nmap > 0) {
  cols = (nmap <= 3 ? nmap : 3)
  lines = (nmap + cols - 1) / cols
  mapheight = 360 * lines + 124
  eval setterm(430 * cols + 200, mapheight, "Sans,10", 1.2)
  set output out."/tarvex-field-map".ext
  eval theading("Temperature through the layer at ".(nmap > 1 ? (nmap < nprints ? sprintf("%d of its %d prints", nmap, nprints) : sprintf("%d prints", nmap)) : "the last print")." (tarvex-field.csv)")
  top = 1 - (ncases > 1 ? 132.0 : 118.0) / mapheight
  set multiplot layout lines, cols margins screen 0.07, 0.86, 0.08, top spacing screen 0.07, 0.12
  set view map
  set pm3d map interpolate 6,6
  set palette defined (0 "#000004", 1 "#420a68", 2 "#932667", 3 "#dd513a", 4 "#fca50a", 5 "#fcffa4")
  set cbrange [maplow:maphigh]
  set xlabel short("x along the surface", uL)
  set ylabel short("depth below the heated surface", uL)
  # A margin round the nodes, so that the edge stations and the heated
  # surface stand clear of the frame.
  xpad = (mapxhi > mapxlo ? 0.04 * (mapxhi - mapxlo) : 1)
  dpad = (mapdhi > mapdlo ? 0.05 * (mapdhi - mapdlo) : 1)
  set xrange [mapxlo - xpad : mapxhi + xpad]
  set yrange [mapdhi + dpad : mapdlo - dpad]
  unset key
  unset grid
  set format cb "%g"
  unset colorbox
  # The colour bar at the right, its title above it (beside it, it would
  # run into the tick labels).
  cbbottom = 0.12
  cbtop = top - 0.08
  do for [j=1:nmap] {
    if (j == nmap) {
      set colorbox vertical user origin screen 0.9, screen cbbottom size screen 0.018, screen (cbtop - cbbottom)
      set label 106 short("temperature", uT) at screen 0.909, screen cbtop offset 0, 1.2 center noenhanced
    }
    set title value(sprintf("maptitle%d", j)) font ",11" noenhanced
    splot t.sprintf("/map%d.dat", j) using 1:2:3 with pm3d notitle, \
          "" using 1:2:3 with points pt 7 ps 0.35 lc rgb "#ffffff" notitle
    eval noheading
  }
  unset label 106
  unset multiplot
  set output
}
