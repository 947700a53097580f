#!/bin/sh
# Runs every example with --csv, renders its plots with tools/plot-tarvex.sh or
# tools/plot-velmor.sh, and checks that each image is there and is a PNG of some
# substance: the four histories of every tarvex example (made, or left out with
# a note when the quantity never changes: the sizing example has no recession)
# and its temperature map, the frame plots of those that set iplot, the three
# profiles and the meridional view of every velmor example. Also: --help, a
# batch directory (one set of pictures per run), a symlinked tool, --units, and
# a tool pointed at a directory without the CSV files names the file it needs
# and exits 2.
# Usage: tools/check-plots.sh [BUILD_DIR]   (default: build; the programs are built there if missing)
set -eu
cd "$(dirname "$0")/.."
top=$(pwd)
build=${1:-build}
case "$build" in /*) ;; *) build=$top/$build ;; esac
command -v gnuplot >/dev/null 2>&1 || { echo "check-plots: gnuplot not found (Debian: apt-get install gnuplot-nox)" >&2; exit 2; }
if [ ! -x "$build/tarvex/tarvex" ] || [ ! -x "$build/velmor/velmor" ]; then
  cmake -S . -B "$build" >/dev/null
  cmake --build "$build" -j "$(nproc 2>/dev/null || echo 2)" --target tarvex velmor >/dev/null
fi

work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT
passed=0
failed=0
pass() { passed=$((passed + 1)); echo "ok      $1"; }
fail() { failed=$((failed + 1)); echo "FAILED  $1"; }

# One image: there, a PNG, and not a blank canvas.
image() {
  f=$1
  why=""
  if [ ! -f "$f" ]; then
    why="missing"
  elif [ "$(wc -c <"$f")" -lt 8192 ]; then
    why="only $(wc -c <"$f") bytes"
  elif [ "$(od -An -tx1 -N8 "$f" | tr -d ' \n')" != 89504e470d0a1a0a ]; then
    why="not a PNG"
  fi
  if [ -z "$why" ]; then pass "$2 ($(wc -c <"$f") bytes)"; else fail "$2: $why"; fi
}

for dir in examples/*/; do
  name=$(basename "$dir")
  [ -f "$dir/run" ] || continue
  case "$name" in tarvex-*) program=tarvex ;; velmor-*) program=velmor ;; *) continue ;; esac
  run=$work/$name
  mkdir -p "$run"
  # The example as its run script makes it (every one runs with --csv).
  if ! (cd "$run" && sh "$top/$dir/run" "$build" "$top/$dir" >/dev/null 2>&1); then
    fail "$name: its run script failed"
    continue
  fi
  if ! "$top/tools/plot-$program.sh" "$run" "$run/images" >"$run/plots.log" 2>&1; then
    fail "$name: tools/plot-$program.sh: $(tr '\n' ' ' <"$run/plots.log")"
    continue
  fi
  if [ "$program" = tarvex ]; then
    want="tarvex-field-map.png"
    for q in tsurf tback recession massloss; do
      if grep -q "/tarvex-history-$q.png: left out, " "$run/plots.log"; then
        if [ -f "$run/images/tarvex-history-$q.png" ]; then fail "$name/tarvex-history-$q.png: left out, but made"
        else pass "$name/tarvex-history-$q.png: left out ($(sed -n "s|.*/tarvex-history-$q.png: left out, ||p" "$run/plots.log"))"; fi
      else
        want="$want tarvex-history-$q.png"
      fi
    done
    if [ "$name" = tarvex-sizing ] && ! grep -q "tarvex-history-recession.png: left out" "$run/plots.log"; then
      fail "$name: the recession, 0 throughout, is not left out"
    fi
    # The frame plots the tool reports (a case with iplot set); the plotting example must have all three.
    frames=$(sed -n 's|.*/\(tarvex-[a-z]*\.png\): [0-9]* [a-z -]*.*$|\1|p' "$run/plots.log" | grep -v -e history -e field-map || true)
    [ "$name" = tarvex-plot ] && frames="tarvex-contours.png tarvex-massloss.png tarvex-temperatures.png"
    want="$want $frames"
  else
    want="velmor-v.png velmor-vm.png velmor-beta.png velmor-meridional.png"
  fi
  for png in $want; do image "$run/images/$png" "$name/$png"; done
done

# --help, a batch directory, a symlinked tool and --units.
for program in tarvex velmor; do
  if "$top/tools/plot-$program.sh" --help | grep -q "^Usage: plot-$program.sh"; then pass "plot-$program.sh --help"
  else fail "plot-$program.sh --help"; fi
done
batch=$work/batch
mkdir -p "$batch/in"
cp examples/tarvex-twocases/arcjet.in examples/tarvex-sizing/panel.in "$batch/in/"
if (cd "$batch" && "$build/tarvex/tarvex" -q --csv -o runs in/arcjet.in in/panel.in >/dev/null 2>&1) &&
   "$top/tools/plot-tarvex.sh" --units si "$batch/runs" >"$batch/plots.log" 2>&1; then
  for r in arcjet panel; do image "$batch/runs/$r/tarvex-history-tback.png" "batch directory: $r/tarvex-history-tback.png"; done
else
  fail "plot-tarvex.sh --units si on a batch directory: $(tr '\n' ' ' <"$batch/plots.log")"
fi
ln -s "$top/tools/plot-velmor.sh" "$work/plot-velmor"
if "$work/plot-velmor" -o "$work/linked" "$work/velmor-compressor" >"$work/linked.log" 2>&1; then
  image "$work/linked/velmor-meridional.png" "plot-velmor.sh through a symlink"
else
  fail "plot-velmor.sh through a symlink: $(tr '\n' ' ' <"$work/linked.log")"
fi

# Without the CSV files: the file it needs, and status 2.
mkdir "$work/empty"
for program in tarvex velmor; do
  status=0
  "$top/tools/plot-$program.sh" "$work/empty" >"$work/empty.log" 2>&1 || status=$?
  need=$program-surface.csv
  [ "$program" = velmor ] && need=velmor-stations.csv
  if [ "$status" -eq 2 ] && grep -q "$need" "$work/empty.log"; then
    pass "plot-$program.sh without the CSV files: status 2, names $need"
  else
    fail "plot-$program.sh without the CSV files: status $status, $(tr '\n' ' ' <"$work/empty.log")"
  fi
done

echo "plots: $passed passed, $failed failed"
[ "$failed" -eq 0 ]
