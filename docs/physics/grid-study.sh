#!/bin/sh
# The grid and time-step study of docs/tarvex-physics.md: the slab of
# docs/tarvex-sizing.md (20 mm, k = 1 W/(m K), rho c = 1e6 J/(m3 K), a constant
# 1e5 W/m2 into the heated face from 300 K, back face insulated) run for 100 s
# at 3, 5, 7 and 10 rows with steps of 0.25 s, and at 5 and 10 rows with steps
# of 1 and 4 s; each run's surface temperature early (8 s) and late (100 s)
# and its back-face temperature at 100 s against the exact solution (Carslaw
# and Jaeger). Each run's input and files stay in OUTDIR/s<rows>-dt<step>/.
# Usage: sh docs/physics/grid-study.sh [TARVEX [OUTDIR]]   (defaults: tarvex on PATH, grid-study)
set -e
tarvex=${1:-tarvex}
out=${2:-grid-study}
case "$tarvex" in */*) tarvex=$(cd "$(dirname "$tarvex")" && pwd)/$(basename "$tarvex") ;; esac

# The input: a plane body (cordsy = 1, r = 1e30 so that h1 = 1, theta = 90 deg so
# that h3 = rs = 1), three identical stations, constant properties, the surface
# heat input the convective heating alone (hw = 0, no emissivity, no mass loss),
# steps of a fixed size (dtmax = deltau) that land on 100 s.
slab() {
  cat <<END
Slab under a constant flux, back face insulated: s = $1, steps of $2 s
&D2430
 l = 3, s = $1, xo = 0.1, cordsy = 1
 r = 3*1.0e30, rs = 3*1.0, theta = 3*90.0
 deltao = 3*0.02, t = 200*300.0
 ro = 1000.0, ncp = 1, ttabcp = 300.0, cptab = 1000.0
 nckxi = 2, nxi = 0, ttckxi = 0.0, 5000.0, ckxitab = 2*1.0
 ncketa = 2, neta = 0, ttcketa = 0.0, 5000.0, cketatb = 2*1.0
 nqc = 1, qctab = 1.0e5, qrat = 3*1.0
 nhe = 1, hetab = 1.0e7, nhw = 1, hwtab = 0.0
 tauo = 0.0, deltau = $2, dtmax = $2, endtau = 100.0
 errort = 1.0e-6, maxitt = 10, prfreq = 8.0
/
END
}

echo "| rows s | step | surface at 8 s | exact | error | surface at 100 s | exact | error | back face at 100 s | exact | error |"
echo "|---|---|---|---|---|---|---|---|---|---|---|"
for run in "3 0.25" "5 0.25" "7 0.25" "10 0.25" "5 1.0" "5 4.0" "10 1.0" "10 4.0"; do
  set -- $run
  dir=$out/s$1-dt$2
  mkdir -p "$dir"
  slab "$1" "$2" > "$dir/slab.in"
  (cd "$dir" && "$tarvex" -q --csv slab.in >/dev/null)
  # Station 2 at the print at 8 s (the end of a column step with every step
  # size here) and at the end of the case, whose print shows the field of the
  # last step, which ends at 100 s (its tau is already advanced by the step not
  # computed).
  awk -F, -v s="$1" -v dt="$2" '
    # T(x, t) - T0 = F t / (rho c L) + F L / k [(3x^2 - L^2) / (6 L^2)
    #   - (2 / pi^2) sum (-1)^n / n^2 exp(-kappa n^2 pi^2 t / L^2) cos(n pi x / L)]
    # at the heated face x = L (face = 1) and at the back face x = 0 (face = 0).
    function exact(t, face,   F, L, k, rc, pi, n, e, sum) {
      F = 1.0e5; L = 0.02; k = 1.0; rc = 1.0e6; pi = atan2(0, -1); sum = 0
      for (n = 1; n <= 400; n++) {
        e = exp(-(k / rc) * n * n * pi * pi * t / (L * L)) / (n * n)
        sum += (face || n % 2 == 0) ? e : -e
      }
      return 300 + F * t / (rc * L) + F * L / k * ((face ? 1 / 3 : -1 / 6) - 2 / (pi * pi) * sum)
    }
    NR == 1 { for (i = 1; i <= NF; i++) col[$i] = i; next }
    $col["n"] == 2 && early == "" && $col["tau"] >= 8 { early = $col["tau"]; te = $col["tsurf"] }
    $col["n"] == 2 { ts = $col["tsurf"]; tb = $col["tback"] }
    END {
      ee = exact(early, 1); es = exact(100, 1); eb = exact(100, 0)
      printf "| %d | %s s | %.3f K | %.3f K | %+.3f K | %.3f K | %.3f K | %+.3f K | %.3f K | %.3f K | %+.3f K |\n",
        s, dt, te, ee, te - ee, ts, es, ts - es, tb, eb, tb - eb
    }' "$dir/tarvex-surface.csv"
done
