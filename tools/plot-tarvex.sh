#!/bin/sh
# Turns the results of a tarvex run into PNG images with gnuplot.
# Histories from tarvex-surface.csv (a run with --csv), one curve per station:
#   tarvex-history-tsurf.png      surface temperature against time
#   tarvex-history-tback.png      back-face temperature against time
#   tarvex-history-recession.png  recession of the surface against time
#   tarvex-history-massloss.png   surface mass-loss rate against time
# Frames of the plot files of a case with iplot set, one curve per frame:
#   tarvex.gnu1 -> tarvex-contours.png      surface contours
#   tarvex.gnu2 -> tarvex-massloss.png      mass-loss rates along the surface
#   tarvex.gnu3 -> tarvex-temperatures.png  temperature profiles along the surface
# Usage: tools/plot-tarvex.sh DIR [OUTDIR]   (DIR: where tarvex ran; OUTDIR: DIR)
# Exit status 2 when DIR has no tarvex-surface.csv (the frame plots are still
# made when there are frames) or nothing can be plotted; 0 otherwise.
set -eu
. "$(cd "$(dirname "$0")" && pwd)/plot-setup.sh"
status=0
made=0

# ---------------------------------------------------------------- histories
surface=$dir/tarvex-surface.csv
if [ -f "$surface" ]; then
  # One block per (case, station), in the order of the file; two blank lines
  # between blocks make each a gnuplot index. The legend gives x, and the case
  # when the run has more than one.
  awk -v hist="$tmp/history.dat" -v titles="$tmp/titles.gp" "$(cat "$here/csv.awk")"'
    NR == 1 { csvheader($0, col); next }
    {
      csvsplit($0, f)
      key = f[col["case"]] SUBSEP f[col["n"]]
      if (!(key in block)) {
        block[key] = ++nb
        ncase[nb] = f[col["case"]]; nst[nb] = f[col["n"]]; xs[nb] = f[col["x"]]
        if (f[col["case"]] != f1) cases++
        f1 = f[col["case"]]
      }
      b = block[key]
      rows[b] = rows[b] f[col["tau"]] " " f[col["tsurf"]] " " f[col["tback"]] " " f[col["recession"]] " " f[col["mdot"]] "\n"
    }
    END {
      for (b = 1; b <= nb; b++) printf "%s\n\n", rows[b] > hist
      printf "nb = %d\n", nb > titles
      for (b = 1; b <= nb; b++)
        printf "t%d = \"%s%d: x = %.6g\"\n", b, (cases > 1 ? "case " ncase[b] ", " : ""), nst[b], xs[b] > titles
    }' "$surface"
  nb=$(sed -n 's/^nb = //p' "$tmp/titles.gp")
  if [ "${nb:-0}" -gt 0 ]; then
    mkdir -p "$out"
    gnuplot -e "hist='$tmp/history.dat'; titles='$tmp/titles.gp'; out='$out'; term='$term'" "$here/tarvex-history.gp"
    for q in tsurf tback recession massloss; do echo "$out/tarvex-history-$q.png: $nb stations"; done
    made=1
  else
    echo "$me: $surface holds no records" >&2
    status=2
  fi
else
  echo "$me: the histories need $surface (run tarvex with --csv)" >&2
  status=2
fi

# ---------------------------------------------------------------- frames
# Frames of a plot file: runs of lines with text, each ended by a blank record.
frames() {
  [ -f "$1" ] || { echo 0; return; }
  awk 'NF { open = 1; next } open { n++; open = 0 } END { print n + open }' "$1"
}
n1=$(frames "$dir/tarvex.gnu1")
n2=$(frames "$dir/tarvex.gnu2")
n3=$(frames "$dir/tarvex.gnu3")
if [ $((n1 + n2 + n3)) -gt 0 ]; then
  mkdir -p "$out"
  gnuplot -e "dir='$dir'; out='$out'; n1=$n1; n2=$n2; n3=$n3; term='$term'" "$here/tarvex-plots.gp"
  [ "$n1" -gt 0 ] && echo "$out/tarvex-contours.png: $n1 contours"
  [ "$n2" -gt 0 ] && echo "$out/tarvex-massloss.png: $n2 mass-loss frames"
  [ "$n3" -gt 0 ] && echo "$out/tarvex-temperatures.png: $n3 temperature profiles"
  made=1
else
  echo "$me: no plot frames in $dir/tarvex.gnu1..3 (the case did not set iplot): no frame plots" >&2
fi
[ "$made" -eq 1 ] || status=2
exit $status
