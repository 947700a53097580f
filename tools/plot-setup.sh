# The common start of tools/plot-tarvex.sh and tools/plot-velmor.sh, which source
# it with their arguments: checks them and gnuplot, and sets
#   here  the tools directory     me    the tool's name
#   dir   the run's directory     out   the directory for the images (default dir)
#   term  pngcairo, or png where gnuplot lacks it
#   tmp   a scratch directory, removed when the tool exits
# Any problem: one line on standard error and exit status 2.
here=$(cd "$(dirname "$0")" && pwd)
me=$(basename "$0")
if [ $# -lt 1 ] || [ $# -gt 2 ]; then
  echo "usage: $me DIR [OUTDIR]" >&2
  exit 2
fi
dir=$1
out=${2:-$1}
command -v gnuplot >/dev/null 2>&1 || { echo "$me: gnuplot not found (Debian: apt-get install gnuplot-nox)" >&2; exit 2; }
case "$dir$out" in *"'"*) echo "$me: a directory name with a quote is not supported" >&2; exit 2 ;; esac
[ -d "$dir" ] || { echo "$me: $dir is not a directory" >&2; exit 2; }
term=png
gnuplot -e 'set terminal pngcairo' >/dev/null 2>&1 && term=pngcairo
tmp=$(mktemp -d)
trap 'rm -rf "$tmp"' EXIT
