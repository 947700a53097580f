#!/bin/sh
# ParaView opens the --vtk time series of tarvex: for the plotting example (one
# case) and the two-case example, tarvex runs with --vtk, and ParaView's
# pvpython (headless) runs tools/paraview-field.py --check: every print a time
# step at the series' times, the temperatures of the last print as its file has
# them, and two pictures that are not blank.
# Without a display the check starts a virtual X server of its own (Xvfb) for
# the whole check, on a display number the server itself finds free
# (-displayfd), and waits until the server is ready: runs at the same time
# (other tests, other build trees) each have their own server, where
# `xvfb-run -a` lets two of them pick the same number. A server that does not
# come up is tried again, up to three times.
# Usage: tests/vtk/paraview.sh TARVEX
set -eu
tarvex=$1
top=$(cd "$(dirname "$0")/../.." && pwd)
work=$(mktemp -d)
server=""
cleanup() {
  if [ -n "$server" ]; then kill "$server" 2>/dev/null || true; wait "$server" 2>/dev/null || true; fi
  rm -rf "$work"
}
trap cleanup EXIT
trap 'exit 1' HUP INT TERM

# Starts Xvfb and sets DISPLAY once the server has written its display number
# (it does so when it accepts connections); false when it does not come up
# within 30 s.
start_server() {
  : > "$work/display"
  Xvfb -displayfd 3 -screen 0 1600x1200x24 -nolisten tcp -noreset 3>"$work/display" >"$work/xvfb.log" 2>&1 &
  server=$!
  # The server goes when this script goes, even killed (a timeout of ctest).
  (while kill -0 $$ 2>/dev/null; do sleep 1; done; kill "$server" 2>/dev/null) >/dev/null 2>&1 &
  tries=0
  while [ "$tries" -lt 300 ]; do
    if [ "$(wc -l < "$work/display")" -ge 1 ]; then  # the number and its line end
      DISPLAY=:$(head -n 1 "$work/display")
      export DISPLAY
      return 0
    fi
    kill -0 "$server" 2>/dev/null || break
    sleep 0.1
    tries=$((tries + 1))
  done
  kill "$server" 2>/dev/null || true
  wait "$server" 2>/dev/null || true
  server=""
  return 1
}

if [ -z "${DISPLAY:-}" ]; then
  attempt=1
  until start_server; do
    if [ "$attempt" -ge 3 ]; then
      echo "FAILED  no virtual X server came up:"; cat "$work/xvfb.log"
      exit 1
    fi
    attempt=$((attempt + 1))
  done
fi

status=0
for input in examples/tarvex-plot/spherecone.in examples/tarvex-twocases/arcjet.in; do
  dir=$work/$(basename "$input" .in)
  mkdir -p "$dir"
  cp "$top/$input" "$dir/"
  (cd "$dir" && "$tarvex" --vtk "$(basename "$input")" >/dev/null)
  if pvpython "$top/tools/paraview-field.py" "$dir" "$dir/images" --check; then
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
