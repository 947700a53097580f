#!/bin/sh
# Turns the results of tarvex runs into PNG images with gnuplot; tarvex --help
# of this tool says what it draws.
usage_text="Usage: plot-tarvex.sh [--units si|english] [-o OUTDIR] DIR...
       plot-tarvex.sh DIR OUTDIR

Draws the results of a tarvex run made with --csv (DIR: where it ran) as PNG
images, into DIR or OUTDIR (with several runs: OUTDIR/<name of each DIR>). A DIR
that holds runs in its subdirectories (the output directory of a batch) stands
for each of them.

From tarvex-history.csv (a record per station at every step; without it, from
the prints of tarvex-surface.csv), a curve per station (colour) and case (line
style), from the start of the run:
  tarvex-history-tsurf.png      surface temperature
  tarvex-history-tback.png      back-face temperature (the limit of a sized run,
                                from tarvex-size.txt, as a line)
  tarvex-history-recession.png  recession of the surface since the run started
  tarvex-history-massloss.png   surface mass-loss rate
A quantity that never changes (no recession, no mass loss) is left out with a
note. From tarvex-field.csv:
  tarvex-field-map.png          the temperature through the layer, x along the
                                surface against the depth, at up to six prints
From the plot frames of a case with iplot set, each frame labelled with its time:
  tarvex-contours.png           tarvex.gnu1: contours (the first: the back face)
  tarvex-massloss.png           tarvex.gnu2: mass-loss rate along the surface
  tarvex-temperatures.png       tarvex.gnu3: temperature along the surface, a
                                panel per profiled row

Options:
  --units si|english  label the axes in SI (K, s, m, kg/(m^2 s)) or English
                      (°R, s, ft, lb/(ft^2 s)) units; without it they say
                      \"units of the input\" (tarvex is unit-agnostic)
  -o, --output-dir D  where the images go
The labels follow --units alone: the tool cannot know the units an input is
written in (tarvex takes them as given), so every picture says where its labels
come from, and a warning is printed when the title of a case names the other
system (SI or metric, English or imperial).
  -h, --help          this text

Exit status: 0 when every run was drawn; 2 after a line on standard error when a
file the plots need is missing or a run has nothing to draw."
marker=tarvex-surface.csv
set -eu
. "$(dirname "$(readlink -f "$0" 2>/dev/null || printf '%s' "$0")")/plot-setup.sh"

# One run: DIR, OUTDIR. Returns 2 when something it needs is missing.
plot_run() {
  dir=$1
  out=$2
  status=0
  surface=$dir/tarvex-surface.csv
  if [ ! -f "$surface" ]; then
    echo "$me: the plots need $surface (run tarvex with --csv)" >&2
    return 2
  fi
  history=$dir/tarvex-history.csv
  [ -f "$history" ] || history=$surface
  work=$tmp/$(printf '%s' "$dir" | cksum | cut -d' ' -f1)
  mkdir -p "$work"
  # A file that is not there: an empty one of its own name.
  file() { if [ -f "$1" ]; then printf '%s' "$1"; else : >"$work/none-${1##*/}"; printf '%s' "$work/none-${1##*/}"; fi; }
  awk -v t="$work" -v units="$units" -v histname="$(basename "$history")" "$(cat "$here/csv.awk" "$here/tarvex-prepare.awk")" \
    "$(file "$dir/tarvex.dbg")" "$(file "$dir/tarvex.out")" "$(file "$dir/tarvex-size.txt")" "$history" \
    "$surface" "$(file "$dir/tarvex-field.csv")" "$(file "$dir/tarvex.gnu1")" "$(file "$dir/tarvex.gnu2")" \
    "$(file "$dir/tarvex.gnu3")"
  plural() { if [ "$1" = 1 ]; then echo "1 $2"; else echo "$1 $2s"; fi; }
  value() { sed -n "s/^$1 = //p" "$work/meta.gp" | head -n 1; }
  nh=$(value nh)
  if [ "${nh:-0}" -eq 0 ]; then
    echo "$me: $history holds no records" >&2
    return 2
  fi
  sed -n 's/^title[0-9]* = "\(.*\)"$/\1/p' "$work/meta.gp" | while IFS= read -r title; do
    check_units "$(value input | tr -d '"')" "$title"
  done
  mkdir -p "$out"
  gnuplot -e "t='$work'; out='$out'; term='$term'; units='$units'" "$here/tarvex-history.gp"
  for q in tsurf tback recession massloss; do
    if [ "$(value "constant_$q")" = 1 ]; then
      echo "$out/tarvex-history-$q.png: left out, $q is $(value "value_$q" | tr -d '"') throughout"
    else
      echo "$out/tarvex-history-$q.png: $(plural "$(value nst)" station), $(plural "$(value ncases)" case), from $(basename "$history")"
    fi
  done
  if [ "$(value nmap)" -gt 0 ]; then
    if [ "$(value nmap)" -lt "$(value nprints)" ]; then
      echo "$out/tarvex-field-map.png: $(value nmap) of $(value nprints) prints"
    else
      echo "$out/tarvex-field-map.png: $(plural "$(value nmap)" print)"
    fi
  else
    echo "$me: no $dir/tarvex-field.csv: no temperature map" >&2
    status=2
  fi
  n1=$(value n1)
  n2=$(value n2)
  n3=$(value n3)
  if [ $((n1 + n2 + n3)) -gt 0 ]; then
    gnuplot -e "t='$work'; out='$out'; term='$term'; units='$units'" "$here/tarvex-plots.gp"
    [ "$n1" -gt 0 ] && echo "$out/tarvex-contours.png: $n1 contours"
    [ "$n2" -gt 0 ] && echo "$out/tarvex-massloss.png: $n2 mass-loss frames"
    [ "$n3" -gt 0 ] && echo "$out/tarvex-temperatures.png: $n3 temperature profiles in $(value nrows) rows"
  else
    echo "$me: no plot frames in $dir/tarvex.gnu1..3 (no case set iplot): no frame plots" >&2
  fi
  return $status
}

result=0
exec 3<"$outs"
while IFS= read -r run; do
  IFS= read -r dest <&3
  plot_run "$run" "$dest" || result=2
done <"$runs"
exit $result
