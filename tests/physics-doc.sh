#!/bin/sh
# The figures of docs/tarvex-physics.md as the given tarvex makes them, from the
# document's own scripts (their runs go into a temporary folder):
# - grid-study: every line of the table that docs/physics/grid-study.sh prints
#   is a line of the document, character for character;
# - heating-pulse: docs/physics/heating-pulse.sh runs to its end, and every
#   figure that the document quotes from it (each exit status, a surface
#   temperature or heating at a print, rounded as the document rounds it) is
#   what the script prints, and is in the document.
# Usage: tests/physics-doc.sh TARVEX grid-study|heating-pulse
set -eu
top=$(cd "$(dirname "$0")/.." && pwd)
doc=$top/docs/tarvex-physics.md
work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT
status=0
case "$2" in
grid-study)
  sh "$top/docs/physics/grid-study.sh" "$1" "$work/runs" > "$work/table"
  [ "$(wc -l < "$work/table")" -eq 10 ] || { cat "$work/table"; echo "physics-doc: the grid study printed no table" >&2; exit 1; }
  while IFS= read -r line; do
    grep -qxF -- "$line" "$doc" ||
      { echo "physics-doc: not in docs/tarvex-physics.md: $line" >&2; status=1; }
  done < "$work/table"
  ;;
heating-pulse)
  if ! sh "$top/docs/physics/heating-pulse.sh" "$1" "$work/runs" > "$work/pulse"; then
    cat "$work/pulse"; echo "physics-doc: docs/physics/heating-pulse.sh failed" >&2; exit 1
  fi
  # run | what | tau (or "status") | the figure as the document writes it.
  while IFS='|' read -r run what tau figure; do
    got=$(awk -v run="$run" -v what="$what" -v tau="$tau" -v figure="$figure" '
      /^[a-z-]+: / { here = ($1 == run ":"); next }
      !here { next }
      what == "status" && $1 == "exit" { sub(/:$/, "", $3); print "status " $3; exit }
      what == "line" && $1 == "exit" { sub(/^  exit status [0-9]+: /, ""); print; exit }
      $1 == "tau" && $2 == tau {
        v = what == "qc" ? $4 : $7
        if (v == "nan") { print "nan"; exit }
        # The number of decimals of the figure; 3 significant digits for an exponent form.
        if (figure ~ /e/) { printf "%.1e\n", v; exit }
        d = index(figure, ".") ? length(figure) - index(figure, ".") : 0
        printf "%.*f\n", d, v; exit
      }' "$work/pulse")
    if [ "$got" != "$figure" ]; then
      echo "physics-doc: heating-pulse $run, $what at $tau: the script gives '$got', the document '$figure'" >&2
      status=1
    fi
  done <<'END'
ends-at-zero|status||status 1
ends-at-zero|line||tarvex: pulse.in: case 1: the temperature of station 1, row 1 is nan at tau 60
ends-at-zero|tsurf|50|1096.8
ends-at-zero|tsurf|60|nan
ends-at-zero|tsurf|100|nan
extrapolated|status||status 1
extrapolated|line||tarvex: pulse.in: case 1 halted at tau 92: Program halted because of negative temperatures
extrapolated|qc|70|-4.0e+04
extrapolated|qc|90|-1.8e+05
extrapolated|tsurf|60|1039
extrapolated|tsurf|80|489
extrapolated|tsurf|92|-2.8
closed|status||status 0
closed|tsurf|60|981.7
closed|tsurf|100|677.0
END
  # The document quotes the same figures.
  for quoted in "1096.8 K at 50 s, \`nan\` from 60 s" "−4e4 W/m² at 70 s, −1.8e5 at 90 s" \
                "1039 K at 60 s, 489 K at 80 s, −2.8 K at 92 s" "981.7 K at 60 s, 677.0 K at 100 s" \
                "case 1: the temperature of station 1, row 1 is nan at tau 60" \
                "case 1 halted at tau 92: Program halted because of negative temperatures"; do
    grep -qF -- "$quoted" "$doc" || { echo "physics-doc: docs/tarvex-physics.md no longer says: $quoted" >&2; status=1; }
  done
  ;;
*)
  echo "usage: tests/physics-doc.sh TARVEX grid-study|heating-pulse" >&2
  exit 2
  ;;
esac
exit $status
