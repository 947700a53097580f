# The plot frames that a plotting tarvex case (iplot set) writes, as
# tools/tarvex-prepare.awk prepares them in the directory t:
#   tarvex-contours.png      tarvex.gnu1: the contour at the case start (as the
#                            program writes it, the back face: zs + deltao sin theta,
#                            rs) and the surface at each plot time
#   tarvex-massloss.png      tarvex.gnu2: the mass-loss rate along the surface at
#                            each print
#   tarvex-temperatures.png  tarvex.gnu3: the temperature along the surface at
#                            each print, one panel per profiled row
# Every frame's legend gives its time. When the surface's movement between the
# contours would not show, it is drawn a stated number of times larger.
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
  uT = "K"; uL = "m"; uM = "kg/(m^2 s)"
} else {
  if (units eq "english") { uT = "°R"; uL = "ft"; uM = "lb/(ft^2 s)" } else { uT = ""; uL = ""; uM = "" }
}
# The heading: what the picture shows, the input and the title of each case.
casetitle(c) = (exists(sprintf("title%d", c)) ? value(sprintf("title%d", c)) : "")
theading(what) = heading(what, input.(ncases > 1 ? ", case 1: " : ": ").casetitle(1), \
  (ncases > 1 ? sprintf("case 2: %s%s", casetitle(2), (ncases > 2 ? sprintf("  (and %d cases more)", ncases - 2) : "")) : ""))
# Without --units the frames' times are in the units of the input too.
keytitle = (units eq "" ? "tau in the units of the input" : "")

eval setterm(1100, 700, "Sans,11", 1.5)
set grid lc rgb "#c8c8c8" lw 0.6 dt 2
set border lw 1
set key outside right top vertical Left reverse samplen 2 spacing 1.1 noenhanced title keytitle
set palette defined (0 "#440154", 1 "#3b528b", 2 "#21908d", 3 "#5dc963", 4 "#e0c000")
unset colorbox
set offsets 0, 0, graph 0.04, 0
set format x "%g"
set format y "%g"
curve(i, n) = (n > 1 ? (i - 1.0) / (n - 1.0) : 0.0)
# The key lists every frame while they fit; beyond, the first and the last.
maxkey = 24
keyed(i, n) = (n <= maxkey || i == 1 || i == n)

if (n1 > 0) {
  set output out."/tarvex-contours".ext
  eval theading("Surface contours (tarvex.gnu1)" . \
    (exaggerate > 1 ? sprintf(": the surface's movement since tau = %s drawn %d times larger (at most %s)", reftau, exaggerate, movement) : \
     still ? sprintf(": the surface frames lie within %s of one another", movement) : "; the first frame of a case is its back face"))
  set xlabel label("axial coordinate z", uL)
  set ylabel label("radius r", uL)
  set size ratio -1
  plot for [i=1:n1] t."/gnu1.dat" index (i-1) using 1:2 with linespoints pt 7 ps 0.6 \
       lc palette frac curve(i, n1) title (keyed(i, n1) ? value(sprintf("f1title%d", i)) : "")
  set size noratio
  set output
}

if (n2 > 0) {
  set output out."/tarvex-massloss".ext
  eval theading("Mass-loss rate along the surface at each print (tarvex.gnu2)")
  set xlabel label("surface distance x", uL)
  set ylabel label("mass-loss rate", uM)
  plot for [i=1:n2] t."/gnu2.dat" index (i-1) using 1:2 with linespoints pt 7 ps 0.6 \
       lc palette frac curve(i, n2) title (keyed(i, n2) ? value(sprintf("f2title%d", i)) : "")
  set output
}

if (n3 > 0) {
  height = 300 * nrows + 110
  eval setterm(1100, height, "Sans,11", 1.5)
  set output out."/tarvex-temperatures".ext
  eval theading("Temperature along the surface at each print (tarvex.gnu3), a panel per row")
  set multiplot layout nrows, 1 margins screen 0.08, 0.8, 60.0 / height, 1 - (ncases > 1 ? 132.0 : 118.0) / height spacing screen 0.1, 100.0 / height
  set xlabel label("surface distance x", uL)
  do for [r=1:nrows] {
    m = value(sprintf("row%d", r))
    k = value(sprintf("nin%d", r))
    set title sprintf("row %d%s", m, (m == 1 ? " (the back face)" : m == gridrows ? " (the heated surface)" : "")) font ",11"
    set ylabel label("temperature", uT)
    plot for [i=1:k] t.sprintf("/row%d.dat", r) index (i-1) using 1:2 with linespoints pt 7 ps 0.5 \
         lc palette frac curve(i, k) title (keyed(i, k) ? value(sprintf("r%dtitle%d", r, i)) : "")
    eval noheading
  }
  unset multiplot
  set output
}
