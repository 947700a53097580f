# The common start of tools/plot-tarvex.sh and tools/plot-velmor.sh, which source
# it with their arguments after setting
#   usage_text  their --help text       marker  the file that makes a run directory
# It reads the options, checks gnuplot, and sets
#   here   the tools directory (the real one, also through a symlinked entry point)
#   me     the tool's name             units  si, english or empty (--units)
#   term   pngcairo, or png where gnuplot lacks it (pdfcairo for the layout check)
#   tmp    a scratch directory, removed when the tool exits
#   runs   the run directories, one a line; outs the directory for each one's
#          images, one a line in the same order
# Any problem: one line on standard error and exit status 2.
self=$0
while [ -L "$self" ]; do
  link=$(readlink "$self")
  case "$link" in /*) self=$link ;; *) self=$(dirname "$self")/$link ;; esac
done
here=$(cd "$(dirname "$self")" && pwd)
me=$(basename "$self")
die() {
  echo "$me: $*" >&2
  exit 2
}
units=""
outdir=""
while [ $# -gt 0 ]; do
  case "$1" in
    -h | --help)
      printf '%s\n' "$usage_text"
      exit 0
      ;;
    --units) [ $# -ge 2 ] || die "--units needs si or english (see $me --help)"; units=$2; shift 2 ;;
    --units=*) units=${1#--units=}; shift ;;
    -o | --output-dir) [ $# -ge 2 ] || die "$1 needs a directory (see $me --help)"; outdir=$2; shift 2 ;;
    --) shift; break ;;
    -*) die "unknown option $1 (see $me --help)" ;;
    *) break ;;
  esac
done
case "$units" in "" | si | english) ;; *) die "--units takes si or english, not $units" ;; esac
[ $# -ge 1 ] || die "no run directory (usage: $me [--units si|english] [-o OUTDIR] DIR...; see $me --help)"
# The form of earlier versions, DIR OUTDIR: two arguments, the second no run
# directory of its own.
if [ $# -eq 2 ] && [ -z "$outdir" ] && [ -d "$1" ] && [ -f "$1/$marker" ] && [ ! -f "$2/$marker" ]; then
  outdir=$2
  set -- "$1"
fi
command -v gnuplot >/dev/null 2>&1 || die "gnuplot not found (Debian: apt-get install gnuplot-nox)"
term=png
gnuplot -e 'set terminal pngcairo' >/dev/null 2>&1 && term=pngcairo
# tools/check-plots.sh asks for PDF files of the same layout (TVM_PLOT_TERM=pdfcairo),
# to read the boxes of the text from them.
[ "${TVM_PLOT_TERM:-}" = pdfcairo ] && term=pdfcairo
tmp=$(mktemp -d)
trap 'rm -rf "$tmp"' EXIT

# A directory named is a run directory, or a batch directory whose
# subdirectories are runs (each gets its own pictures).
runs=$tmp/runs
outs=$tmp/outs
: >"$runs"
: >"$outs"
count=0
for d in "$@"; do
  [ -d "$d" ] || die "$d is not a directory"
  case "$d" in *"'"* | *'
'*) die "a directory name with a quote or a line end is not supported: $d" ;; esac
  if [ -f "$d/$marker" ] || ! ls "$d"/*/"$marker" >/dev/null 2>&1; then
    printf '%s\n' "$d" >>"$runs"
    count=$((count + 1))
  else
    for sub in "$d"/*/; do
      sub=${sub%/}
      [ -f "$sub/$marker" ] || continue
      printf '%s\n' "$sub" >>"$runs"
      count=$((count + 1))
    done
  fi
done
while IFS= read -r d; do
  if [ -z "$outdir" ]; then
    printf '%s\n' "$d"
  elif [ "$count" -eq 1 ]; then
    printf '%s\n' "$outdir"
  else
    printf '%s/%s\n' "$outdir" "$(basename "$d")"
  fi
done <"$runs" >"$outs"
case "$outdir" in *"'"*) die "a directory name with a quote is not supported: $outdir" ;; esac
# Axis labels: the unit of a quantity, or what the programs say of them.
unitnote() {
  case "$units" in
    si) echo "SI units" ;;
    english) echo "English units" ;;
    *) echo "units of the input" ;;
  esac
}
# A title that names the other system of units than --units: one warning line
# on standard error (the labels follow --units; the tools cannot know the
# input's units). Arguments: the input's name, its title.
check_units() {
  case "$units" in
    si) other='english|imperial|british' ;;
    english) other='si|metric' ;;
    *) return 0 ;;
  esac
  if printf '%s\n' "$2" | grep -Eiqw -- "$other"; then
    echo "$me: warning: the axes are labelled in the units of --units $units, but the title of $1 names other units: $2" >&2
  fi
  return 0
}
