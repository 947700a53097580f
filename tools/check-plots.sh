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
# The layout of every picture (and of two decks the examples do not show: one
# station, and stations without a solution), with and without --units si: gnuplot draws it
# again as a PDF of the same layout (pdfcairo at one point a pixel, the same
# fonts; its unhinted glyphs are a few per cent wider than the PNG's, so the
# check errs on the side of a fault), pdftotext reads the box of every word,
# and no two words of the picture may overlap. The README's pictures in
# docs/images/ must have the size the tools draw them at, and a title that
# names the other units than --units gets a warning. Where ParaView's pvpython
# is installed, the ParaView pictures of tools/paraview-field.py are made and
# checked (--check) too.
# Usage: tools/check-plots.sh [BUILD_DIR]   (default: build; the programs are built there if missing)
set -eu
cd "$(dirname "$0")/.."
top=$(pwd)
build=${1:-build}
case "$build" in /*) ;; *) build=$top/$build ;; esac
command -v gnuplot >/dev/null 2>&1 || { echo "check-plots: gnuplot not found (Debian: apt-get install gnuplot-nox)" >&2; exit 2; }
command -v pdftotext >/dev/null 2>&1 || { echo "check-plots: pdftotext not found (Debian: apt-get install poppler-utils)" >&2; exit 2; }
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

# The words of a PDF whose boxes overlap, a pair a line (more than one point
# each way: the words of one line of text only touch).
overlaps() {
  pdftotext -bbox "$1" - | awk -F'"' '
    function lo(a, b) { return a < b ? a : b }
    function hi(a, b) { return a > b ? a : b }
    /<word / {
      n++; x0[n] = $2; y0[n] = $4; x1[n] = $6; y1[n] = $8
      w = $0; sub(/^.*">/, "", w); sub(/<\/word>.*$/, "", w); word[n] = w
    }
    END {
      for (i = 1; i <= n; i++)
        for (j = i + 1; j <= n; j++)
          if (lo(x1[i], x1[j]) - hi(x0[i], x0[j]) > 1 && lo(y1[i], y1[j]) - hi(y0[i], y0[j]) > 1)
            printf "\"%s\" at (%.0f, %.0f) and \"%s\" at (%.0f, %.0f)\n", word[i], x0[i], y0[i], word[j], x0[j], y0[j]
    }'
}
# Every picture of a run drawn as PDF (with the options given), each checked.
layout() {
  program=$1 run=$2 name=$3
  shift 3
  dest=$run/layout$(printf '%s' "$*" | tr -c 'a-z' '-')
  if ! TVM_PLOT_TERM=pdfcairo "$top/tools/plot-$program.sh" "$@" -o "$dest" "$run" >"$dest.log" 2>&1; then
    fail "$name: the layout drawing ($*): $(tr '\n' ' ' <"$dest.log")"
    return
  fi
  for pdf in "$dest"/*.pdf; do
    what="$name/$(basename "$pdf" .pdf).png${*:+ ($*)}: no two words overlap"
    found=$(overlaps "$pdf")
    if [ -z "$found" ]; then pass "$what ($(pdftotext "$pdf" - | wc -w) words)"
    else fail "$name/$(basename "$pdf" .pdf).png${*:+ ($*)}: overlapping words: $(printf '%s\n' "$found" | head -n 3 | tr '\n' ';')"; fi
  done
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
  layout "$program" "$run" "$name"
  layout "$program" "$run" "$name" --units si
done

# Two decks that the examples do not show: one station (the forced vortex of
# docs/velmor-deck.md), and 2 of 4 stations without a solution (a test fixture).
mkdir -p "$work/one-station" "$work/failed-stations"
sed -n '/^    RADIAL EQUILIBRIUM ON A CYLINDRICAL ANNULUS/,/^$/p' docs/velmor-deck.md | sed 's/^    //' >"$work/one-station/vortex.dat"
cp tests/data/velmor-decks/failed-station/deck/deck.dat "$work/failed-stations/"
for name in one-station failed-stations; do
  run=$work/$name
  (cd "$run" && "$build/velmor/velmor" -q --csv *.dat >/dev/null 2>&1) || true
  if "$top/tools/plot-velmor.sh" "$run" "$run/images" >"$run/plots.log" 2>&1; then
    image "$run/images/velmor-meridional.png" "$name/velmor-meridional.png"
    layout velmor "$run" "$name"
  else
    fail "$name: tools/plot-velmor.sh: $(tr '\n' ' ' <"$run/plots.log")"
  fi
done

# The README's pictures are those of the plotting and compressor examples with
# --units si: each has the size the tools draw it at now.
size() { od -An -tu1 -j16 -N8 "$1" | awk '{ printf "%dx%d", $1 * 16777216 + $2 * 65536 + $3 * 256 + $4, $5 * 16777216 + $6 * 65536 + $7 * 256 + $8 }'; }
for pair in tarvex-plot:tarvex velmor-compressor:velmor; do
  name=${pair%%:*}
  "$top/tools/plot-${pair#*:}.sh" --units si -o "$work/readme-$name" "$work/$name" >/dev/null 2>&1 || true
  for png in "$work/readme-$name"/*.png; do
    doc=docs/images/$(basename "$png")
    if [ ! -f "$doc" ]; then fail "$doc: missing (the README shows it)"
    elif [ "$(size "$doc")" = "$(size "$png")" ]; then pass "$doc: $(size "$doc"), as the tools draw it"
    else fail "$doc: $(size "$doc"), the tools draw it at $(size "$png") (redraw it)"; fi
  done
done

# --units english on an input whose title says SI: the pictures, and a warning.
if "$top/tools/plot-velmor.sh" --units english -o "$work/english" "$work/velmor-compressor" >"$work/english.log" 2>&1 &&
   grep -q "warning: .*--units english.*stage1.dat names other units" "$work/english.log"; then
  pass "plot-velmor.sh --units english on an SI deck: warns"
else
  fail "plot-velmor.sh --units english on an SI deck: $(tr '\n' ' ' <"$work/english.log")"
fi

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

# The ParaView pictures of the plotting, two-case and both velmor examples
# (tools/paraview-field.py --check: not blank, no text over another), where
# pvpython is installed; under one virtual X server without a display.
if command -v pvpython >/dev/null 2>&1 && { [ -n "${DISPLAY:-}" ] || command -v xvfb-run >/dev/null 2>&1; }; then
  names="tarvex-plot tarvex-twocases velmor-compressor velmor-exhaust-diffuser"
  for name in $names; do
    program=${name%%-*}
    input=$(sed -n 's/^echo \([^ ]*\) | .*--csv$/\1/p' "examples/$name/run")
    mkdir -p "$work/pv-$name"
    cp "examples/$name"/*.in "examples/$name"/*.dat "$work/pv-$name/" 2>/dev/null || true
    (cd "$work/pv-$name" && "$build/$program/$program" -q --vtk "$input" >/dev/null 2>&1) || true
  done
  # One virtual X server for all of them (one a picture can be found gone by the next).
  pictures='for name in '"$names"'; do
    pvpython "$1/tools/paraview-field.py" --units si "$2/pv-$name" "$2/pv-$name/images" --check >"$2/pv-$name.log" 2>&1
    echo $? >"$2/pv-$name.status"
  done'
  if [ -n "${DISPLAY:-}" ]; then sh -c "$pictures" sh "$top" "$work"
  else xvfb-run -a -s "-screen 0 1600x1200x24" sh -c "$pictures" sh "$top" "$work"; fi
  for name in $names; do
    if [ "$(cat "$work/pv-$name.status" 2>/dev/null)" = 0 ]; then
      pass "$name: ParaView pictures, no text over another ($(ls "$work/pv-$name/images" | tr '\n' ' '))"
    else
      fail "$name: ParaView pictures: $(grep 'paraview-field' "$work/pv-$name.log" | tr '\n' ' ')"
    fi
  done
else
  echo "check-plots: no pvpython (Debian: paraview python3-paraview xvfb): the ParaView pictures are not checked"
fi

echo "plots: $passed passed, $failed failed"
[ "$failed" -eq 0 ]
