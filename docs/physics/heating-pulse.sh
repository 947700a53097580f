#!/bin/sh
# The two table traps of docs/tarvex-physics.md on the slab of
# docs/physics/grid-study.sh (5 rows, steps of 1 s): a 60 s heating pulse
# written three ways, each run to 100 s with a print every 10 s.
#   ends-at-zero  ttabqc = 0, 50, 60        qctab = 1e5, 1e5, 0
#                 the heating is exactly 0 at 60 s and the last interval is
#                 continued beyond it: -1e5 W/m2 at 70 s, -4e5 at 100 s
#   extrapolated  ttabqc = 0, 50, 60        qctab = 1e5, 1e5, 3e4
#                 the table ends at 60 s while the heating still falls: the
#                 last interval is continued, below 0 from 64.3 s on
#   closed        ttabqc = 0, 50, 60, 1000  qctab = 1e5, 1e5, 1, 1
#                 a small positive heating after the pulse, held flat to the
#                 end of the table, which lies beyond endtau
# The exit status of each run with its line, and the surface temperature of
# station 2 and the heating of every print; each run's input and files stay in
# OUTDIR/<name>/.
# Usage: sh docs/physics/heating-pulse.sh [TARVEX [OUTDIR]]   (defaults: tarvex on PATH, heating-pulse)
set -e
tarvex=${1:-tarvex}
out=${2:-heating-pulse}
case "$tarvex" in */*) tarvex=$(cd "$(dirname "$tarvex")" && pwd)/$(basename "$tarvex") ;; esac

pulse() {
  cat <<END
Slab under a 60 s heating pulse: $1
&D2430
 l = 3, s = 5, xo = 0.1, cordsy = 1
 r = 3*1.0e30, rs = 3*1.0, theta = 3*90.0
 deltao = 3*0.02, t = 200*300.0
 ro = 1000.0, ncp = 1, ttabcp = 300.0, cptab = 1000.0
 nckxi = 2, nxi = 0, ttckxi = 0.0, 5000.0, ckxitab = 2*1.0
 ncketa = 2, neta = 0, ttcketa = 0.0, 5000.0, cketatb = 2*1.0
 $2, qrat = 3*1.0
 nhe = 1, hetab = 1.0e7, nhw = 1, hwtab = 0.0
 tauo = 0.0, deltau = 1.0, dtmax = 1.0, endtau = 100.0
 errort = 1.0e-6, maxitt = 10, prfreq = 10.0
/
END
}

for run in "ends-at-zero|nqc = 3, ttabqc = 0.0, 50.0, 60.0, qctab = 1.0e5, 1.0e5, 0.0" \
           "extrapolated|nqc = 3, ttabqc = 0.0, 50.0, 60.0, qctab = 1.0e5, 1.0e5, 3.0e4" \
           "closed|nqc = 4, ttabqc = 0.0, 50.0, 60.0, 1000.0, qctab = 1.0e5, 1.0e5, 1.0, 1.0"; do
  name=${run%%|*}
  mkdir -p "$out/$name"
  pulse "$name" "${run#*|}" > "$out/$name/pulse.in"
  # A run that ends with a temperature that is not a number, or halts, ends
  # with status 1 and its line: that is what the trap looks like.
  status=0
  why=$(cd "$out/$name" && "$tarvex" -q --csv pulse.in 2>&1 >/dev/null) || status=$?
  [ "$status" -le 1 ] || { echo "$why" >&2; exit "$status"; }
  echo "$name: ${run#*|}"
  echo "  exit status $status${why:+: $why}"
  awk -F, 'NR == 1 { for (i = 1; i <= NF; i++) col[$i] = i; next }
    $col["n"] == 2 { printf "  tau %6s  qc %8s W/m2  tsurf %s K\n", $col["tau"], $col["qc"], $col["tsurf"] }' \
    "$out/$name/tarvex-surface.csv"
done
