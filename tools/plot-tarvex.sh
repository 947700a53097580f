#!/bin/sh
# Turns the plot files of a tarvex run into PNG images with gnuplot:
#   tarvex.gnu1 -> tarvex-contours.png      surface contours
#   tarvex.gnu2 -> tarvex-massloss.png      mass-loss rates along the surface
#   tarvex.gnu3 -> tarvex-temperatures.png  temperature profiles along the surface
# Usage: tools/plot-tarvex.sh DIR [OUTDIR]   (DIR: where tarvex ran; OUTDIR: DIR)
set -eu
here=$(cd "$(dirname "$0")" && pwd)
# The gnuplot script lies beside this one in the source tree, and in
# share/tarvex-velmor beside bin/ where it is installed.
gp=$here/tarvex-plots.gp
[ -f "$gp" ] || gp=$here/../share/tarvex-velmor/tarvex-plots.gp
if [ $# -lt 1 ] || [ $# -gt 2 ]; then
  echo "usage: $0 DIR [OUTDIR]" >&2
  exit 2
fi
dir=$1
out=${2:-$1}
command -v gnuplot >/dev/null 2>&1 || { echo "$0: gnuplot not found (Debian: apt-get install gnuplot-nox)" >&2; exit 2; }
case "$dir$out" in *"'"*) echo "$0: a directory name with a quote is not supported" >&2; exit 2 ;; esac
[ -d "$dir" ] || { echo "$0: $dir is not a directory" >&2; exit 2; }

# Frames of a plot file: runs of lines with text, each ended by a blank record.
frames() {
  [ -f "$1" ] || { echo 0; return; }
  awk 'NF { open = 1; next } open { n++; open = 0 } END { print n + open }' "$1"
}
n1=$(frames "$dir/tarvex.gnu1")
n2=$(frames "$dir/tarvex.gnu2")
n3=$(frames "$dir/tarvex.gnu3")
if [ $((n1 + n2 + n3)) -eq 0 ]; then
  echo "$0: no plot frames in $dir/tarvex.gnu1..3 (did the case set iplot?)" >&2
  exit 1
fi
mkdir -p "$out"
term=png
gnuplot -e 'set terminal pngcairo' >/dev/null 2>&1 && term=pngcairo

gnuplot -e "dir='$dir'; out='$out'; n1=$n1; n2=$n2; n3=$n3; term='$term'" "$gp"
[ "$n1" -gt 0 ] && echo "$out/tarvex-contours.png: $n1 contours"
[ "$n2" -gt 0 ] && echo "$out/tarvex-massloss.png: $n2 mass-loss frames"
[ "$n3" -gt 0 ] && echo "$out/tarvex-temperatures.png: $n3 temperature profiles"
exit 0
