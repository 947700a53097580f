# What the gnuplot scripts of the plot tools share; each loads this file first.
# Reads the variables the scripts take (term, out, units) and sets:
#   ext                  the images' extension: ".png", or ".pdf" with the term
#                        "pdfcairo" (tools/check-plots.sh reads the text boxes
#                        of a picture from such a PDF: at one point a pixel and
#                        fontscale 1 it lays text out as pngcairo does)
#   setterm(w, h, f, lw) the command that sets the terminal: w x h pixels, font f
#   label(name, u)       an axis label with its unit u, or "(units of the input)"
#   quoted(s)            s as a gnuplot string in single quotes
#   unitsline            the heading's last line: what the units of the labels rest on
#   heading(what, a, b)  the commands of the heading at the top left: what the
#                        picture shows (large), the lines a and b (b may be "")
#                        and unitsline, each a label of its own so that a long
#                        title is not cut; it also sets the top margin
#   noheading            removes the heading (the later panels of a multiplot)

if (!exists("out")) out = "."
if (!exists("term")) term = "pngcairo"
if (!exists("units")) units = ""
set encoding utf8
ext = (term eq "pdfcairo" ? ".pdf" : ".png")
setterm(w, h, f, lw) = (term eq "pdfcairo" ? \
  sprintf("set terminal pdfcairo size %d/72.0, %d/72.0 fontscale 1 enhanced font '%s' linewidth %g", w, h, f, lw) : \
  sprintf("set terminal %s size %d,%d enhanced font '%s' linewidth %g", term, w, h, f, lw))

label(name, u) = (units eq "" ? name." (units of the input)" : name." [".u."]")
quoted(s) = "'" . gsubq(s) . "'"
gsubq(s) = (strstrt(s, "'") == 0 ? s : s[1:strstrt(s, "'") - 1] . "''" . gsubq(s[strstrt(s, "'") + 1:]))

# The programs compute in whatever units the input is written in; the tools
# cannot know them, so the picture says where its labels come from.
unitsline = (units eq "" ? \
  "Axes in the units of the input: the programs take them as given (--units si or --units english names them)." : \
  sprintf("Axes labelled in %s units because --units %s was given: the programs take the input's units as given and cannot check them.", \
          (units eq "si" ? "SI" : "English"), units))
headline(n, text, dy, font, colour) = \
  sprintf("set label %d %s at screen 0.012, screen 0.975 offset 0, %g left font '%s' tc rgb '%s' noenhanced; ", \
          n, quoted(text), dy, font, colour)
heading(what, a, b) = "unset label 101; unset label 102; unset label 103; unset label 104; " . \
  headline(101, what, 0, ",13", "#000000") . headline(102, a, -1.4, ",11", "#000000") . \
  (b eq "" ? "" : headline(103, b, -2.6, ",11", "#000000")) . \
  headline(104, unitsline, (b eq "" ? -2.6 : -3.8), ",9", "#505050") . \
  "unset title; set tmargin " . (b eq "" ? "7" : "8")
noheading = "unset label 101; unset label 102; unset label 103; unset label 104"
