#!/bin/sh
# Renders the plots of the plotting example (examples/tarvex-plot) and checks that
# each image is there and is a PNG of some substance.
# Usage: tools/check-plots.sh [BUILD_DIR]   (default: build; tarvex is built there if missing)
set -eu
cd "$(dirname "$0")/.."
top=$(pwd)
build=${1:-build}
case "$build" in /*) ;; *) build=$top/$build ;; esac
command -v gnuplot >/dev/null 2>&1 || { echo "check-plots: gnuplot not found (Debian: apt-get install gnuplot-nox)" >&2; exit 2; }
if [ ! -x "$build/tarvex/tarvex" ]; then
  cmake -S . -B "$build" >/dev/null
  cmake --build "$build" -j "$(nproc 2>/dev/null || echo 2)" --target tarvex >/dev/null
fi

work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT
(cd "$work" && sh "$top/examples/tarvex-plot/run" "$build" "$top/examples/tarvex-plot" >/dev/null)
"$top/tools/plot-tarvex.sh" "$work" "$work/images" >/dev/null

passed=0
failed=0
for image in tarvex-contours.png tarvex-massloss.png tarvex-temperatures.png; do
  f=$work/images/$image
  why=""
  if [ ! -f "$f" ]; then
    why="missing"
  elif [ "$(wc -c <"$f")" -lt 8192 ]; then
    why="only $(wc -c <"$f") bytes"
  elif [ "$(od -An -tx1 -N8 "$f" | tr -d ' \n')" != 89504e470d0a1a0a ]; then
    why="not a PNG"
  fi
  if [ -z "$why" ]; then
    passed=$((passed + 1))
    echo "ok      $image ($(wc -c <"$f") bytes)"
  else
    failed=$((failed + 1))
    echo "FAILED  $image: $why"
  fi
done
echo "plots: $passed passed, $failed failed"
[ "$failed" -eq 0 ]
