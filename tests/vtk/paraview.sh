#!/bin/sh
# ParaView opens the --vtk time series of tarvex: for the plotting example (one
# case) and the two-case example, tarvex runs with --vtk, and ParaView's
# pvpython (headless, under xvfb-run when there is no display) runs
# tools/paraview-field.py --check: every print a time step at the series'
# times, the temperatures of the last print as its file has them, and two
# pictures that are not blank.
# Usage: tests/vtk/paraview.sh TARVEX
set -eu
# Without a display, the whole check runs under one virtual X server: a server
# started and stopped for each picture can be found gone by the next one.
if [ -z "${DISPLAY:-}" ]; then
  exec xvfb-run -a -s "-screen 0 1600x1200x24" sh "$0" "$@"
fi
tarvex=$1
top=$(cd "$(dirname "$0")/../.." && pwd)
work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT
run() { pvpython "$@"; }
status=0
for input in examples/tarvex-plot/spherecone.in examples/tarvex-twocases/arcjet.in; do
  dir=$work/$(basename "$input" .in)
  mkdir -p "$dir"
  cp "$top/$input" "$dir/"
  (cd "$dir" && "$tarvex" --vtk "$(basename "$input")" >/dev/null)
  if run "$top/tools/paraview-field.py" "$dir" "$dir/images" --check; then
    for png in tarvex-paraview.png tarvex-paraview-revolved.png; do
      [ -s "$dir/images/$png" ] || { echo "FAILED  $input: no $png"; status=1; }
    done
    echo "ok      $input"
  else
    echo "FAILED  $input"
    status=1
  fi
done
exit $status
