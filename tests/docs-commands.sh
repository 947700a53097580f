#!/bin/sh
# Every command that README.md, CONTRIBUTING.md and docs/*.md show in a code
# block, run as written from the repository root (a copy of the documents,
# examples/, tools/ and docs/ with this build as build/, and the programs on
# PATH as an installation has them), and what is left in the root afterwards:
# nothing that .gitignore does not know. Each block is known to this test by
# its first line: run as written; run in a cheap form (said below, and in the
# test's output); or not run, with the reason. A block it does not know fails
# the test, so that a new command is added here when it is documented. A copy
# of a program's --help is compared with what the program prints.
# Cheap forms: ./examples.sh with a cmake that builds nothing (the build is
# this one); the batch and GNU parallel recipes on copies of the examples'
# inputs as cases/ (parallel on this machine, not over SSH); the Slurm script
# run once per array index without sbatch; the cpack line as cpack of this
# build into the root's build/ (no new configure and build), the .deb only
# looked for (tests/minimal-machine.sh installs it), the .tar.gz unpacked as
# written into a HOME of the test's own.
# Usage: tests/docs-commands.sh BUILD_DIR [--without TOOL,...]
#   --without: the tools this machine lacks, named by the build's configure
#   step (gnuplot, parallel, pvpython, python-modules, nbconvert, cpack); the
#   blocks that need one are left out and listed.
set -eu
top=$(cd "$(dirname "$0")/.." && pwd)
build=$(cd "$1" && pwd)
without=",${3:-},"
work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT
passed=0 failed=0 skipped=0
pass() { passed=$((passed + 1)); echo "ok      $1"; }
fail() { failed=$((failed + 1)); echo "FAILED  $1"; }
skip() { skipped=$((skipped + 1)); echo "skipped $1"; }
lacks() { case "$without" in *",$1,"*) return 0 ;; *) return 1 ;; esac; }

# The blocks: an indented block after a blank line, or a fenced one; each into
# a file of its own, its first line the place it comes from.
mkdir "$work/blocks"
(cd "$top" && awk -v dir="$work/blocks" '
  FNR == 1 { fence = 0; blankbefore = 1; inblock = 0 }
  /^```/ {
    if (!fence) { fence = 1; n++; f = sprintf("%s/%03d", dir, n); printf "%s:%d fenced %s\n", FILENAME, FNR, substr($0, 4) > f }
    else { fence = 0; close(f) }
    next
  }
  fence { print > f; next }
  /^    / && (inblock || blankbefore) {
    if (!inblock) { n++; f = sprintf("%s/%03d", dir, n); printf "%s:%d indented\n", FILENAME, FNR > f; inblock = 1 }
    print substr($0, 5) > f
    next
  }
  { if (inblock) close(f); inblock = 0; blankbefore = ($0 ~ /^[ \t]*$/) }
' README.md CONTRIBUTING.md docs/*.md)

# The root: the documents, examples, tools and docs, this build as build/ (its
# programs, tests and modules; cpack writes there), the programs on PATH.
root=$work/root
mkdir -p "$root/build" "$work/bin" "$work/home/.local"
for f in README.md CONTRIBUTING.md .gitignore examples.sh test.sh CMakeLists.txt; do cp "$top/$f" "$root/"; done
for d in docs examples tools bench; do cp -R "$top/$d" "$root/"; done
for d in tarvex velmor python tests; do [ -d "$build/$d" ] && ln -s "$build/$d" "$root/build/$d"; done
cp "$build/CMakeCache.txt" "$root/build/"
ln -s "$build/tarvex/tarvex" "$work/bin/tarvex"
ln -s "$build/velmor/velmor" "$work/bin/velmor"
[ -x "$build/python/bin/tarvex-margins" ] && ln -s "$build/python/bin/tarvex-margins" "$work/bin/tarvex-margins"
PATH=$work/bin:$PATH
export PATH
HOME=$work/home
export HOME
if command -v git >/dev/null 2>&1; then
  (cd "$root" && git init -q && git add -A && git -c user.name=t -c user.email=t@t commit -qm root) || true
fi
runs() { (cd "$root" && sh -e -c "$1") >"$work/log" 2>&1; }
logline() { tail -n 3 "$work/log" | tr '\n' ' '; }
version=$(sed -n 's/^project(tarvex_velmor VERSION \([0-9.]*\).*/\1/p' "$top/CMakeLists.txt")

for block in "$work/blocks"/*; do
  where=$(head -n 1 "$block" | cut -d' ' -f1)
  kind=$(head -n 1 "$block" | cut -d' ' -f2-)
  body=$(tail -n +2 "$block")
  first=$(printf '%s\n' "$body" | head -n 1)
  what="$where: $first"
  case "$kind:$first" in
    # Not commands: synopses, transcripts of output, formulas, listings.
    "indented:tarvex [OPTIONS] [INPUT]..." | "indented:tarvex --size-for TLIMIT "* | \
    "indented:cli/ (command lines)"* | "indented:tarvex: panel.in: sized"* | "indented:sizing stopped:"* | \
    "indented:... within 40 search runs;"* | "indented:velmor: "* | "indented:ρ cp"* | "indented:conducted into"* | \
    "indented:qs = "* | "indented:msdot = "* | "indented:coll = "* | "indented:T(0, t)"* | "indented:(1/Vm)"* | \
    "indented:dH0"* | "indented:Vm dVm"* | "indented:ṁ = "*)
      skip "$what (not a command: a synopsis, an output, a formula or a diagram)" ;;
    "indented: "*)
      skip "$what (not a command: what a program prints)" ;;
    "fenced :tarvex: "* | "fenced :velmor: "*)
      # A copy of a program's --help: what the program prints, line for line.
      program=${first%%:*}
      if "$program" --help >"$work/help" 2>&1 && printf '%s\n' "$body" | diff - "$work/help" >"$work/log"; then
        pass "$what (what $program --help prints, line for line)"
      else fail "$what: not what $program --help prints: $(head -n 5 "$work/log" | tr '\n' ' ')"; fi ;;
    "indented:Title of the case: carbon nose cap, sublimation")
      skip "$what (the syntax of a group, not a whole case: it gives no conductivity tables)" ;;
    "indented:./test.sh"*)
      skip "$what (this test is one of its tests; .ci/run runs it, and tests/minimal-machine.sh on a minimal Debian)" ;;
    "indented:bench/run.sh [BASE]")
      skip "$what (the benchmarks take minutes; not a test)" ;;
    "indented:sh docs/physics/"* | "indented:cmake -S . -B build && cmake --build build -j --target tarvex")
      skip "$what (the physics studies have tests of their own, tests/physics-doc.sh; the build is this one)" ;;
    "indented:tarvex.run(input, *"* | "indented:tarvex.size(input, limit, *"* | "indented:tarvex.first_case(input, members, *"* | "indented:velmor.run(deck, *"* | \
    "indented:tarvex-margins INPUT --limit"*)
      skip "$what (not a command: a signature)" ;;
    "indented:cmake --install build --prefix ~/.local --component python")
      skip "$what (it installs into the user's own ~/.local: tests/python/test_package.py installs into a user base of its own)" ;;
    "fenced python:# "*)
      # A script, from the repository root (docs/python.md says where it runs).
      if lacks python-modules; then skip "$what (no Python modules)"
      else
        printf '%s\n' "$body" >"$work/script.py"
        if runs "PYTHONPATH=build/python /usr/bin/python3 '$work/script.py'"; then pass "$what (a script, run as written)"
        else fail "$what: $(logline)"; fi
      fi ;;
    "fenced python:with concurrent.futures"*)
      skip "$what (a fragment: panel and peaks are those of examples/python/thread_study.py, which the Python tests run)" ;;
    "indented:./examples.sh"*)
      # A cmake that builds nothing: the build is this one.
      mkdir -p "$work/nocmake"
      printf '#!/bin/sh\nexit 0\n' >"$work/nocmake/cmake"
      chmod +x "$work/nocmake/cmake"
      if (cd "$root" && PATH=$work/nocmake:$PATH ./examples.sh) >"$work/log" 2>&1 &&
         [ -s "$root/out/tarvex-plot/tarvex-surface.csv" ] && [ -s "$root/out/velmor-compressor/velmor-stations.csv" ]; then
        pass "$what (with a cmake that builds nothing: the build is this one)"
      else fail "$what: $(logline)"; fi ;;
    "indented:\$ tarvex -o runs -j 8 cases/*.in")
      mkdir -p "$root/cases"
      cp "$root/examples/tarvex-blunt/blunt.in" "$root/examples/tarvex-twocases/arcjet.in" "$root/cases/"
      if runs "tarvex -q -o runs -j 8 cases/*.in" && [ -s "$root/runs/blunt/tarvex.out" ] && [ -s "$root/runs/arcjet/tarvex.out" ]; then
        pass "$what (cases/: two examples' inputs)"
      else fail "$what: $(logline)"; fi ;;
    "indented:parallel --sshlogin"*)
      if lacks parallel; then skip "$what (no GNU parallel)"
      elif rm -rf "$root/runs" && runs "parallel tarvex -q -o runs/{/.} {} ::: cases/*.in" && [ -s "$root/runs/blunt/tarvex.out" ]; then
        pass "$what (its one-machine form, on cases/; not over SSH)"
      else fail "$what: $(logline)"; fi ;;
    "indented:#!/bin/sh")
      printf '%s\n' "$body" >"$root/runs.sh"
      ls "$root"/cases/*.in >"$root/inputs.txt.abs" && (cd "$root" && ls cases/*.in >inputs.txt && rm inputs.txt.abs)
      n=$(wc -l <"$root/inputs.txt")
      ok=1
      i=1
      while [ "$i" -le "$n" ]; do
        (cd "$root" && SLURM_ARRAY_TASK_ID=$i sh runs.sh) >"$work/log" 2>&1 || ok=0
        i=$((i + 1))
      done
      rm -f "$root/runs.sh" "$root/inputs.txt"
      if [ "$ok" = 1 ] && [ -s "$root/runs/arcjet/tarvex.out" ]; then pass "$what (the Slurm script, each array index by hand)"
      else fail "$what: $(logline)"; fi
      rm -rf "$root/cases" "$root/runs" ;;  # the user's own folders: the test's cases, their runs
    "indented:cmake -S . -B build && cmake --build build -j && (cd build && cpack)")
      deb=$(printf '%s\n' "$body" | sed -n 's|^sudo apt install \./\(build/[^ ]*\.deb\).*|\1|p')
      tgz=$(printf '%s\n' "$body" | sed -n 's|^tar -xzf \(build/[^ ]*\.tar\.gz\) .*|\1|p')
      untar=$(printf '%s\n' "$body" | sed -n 's|^\(tar -xzf .*--strip-components=1\).*|\1|p')
      if lacks cpack; then skip "$what (no dpkg-dev or file for cpack)"
      elif [ "$deb" != "build/tarvex-velmor_${version}_amd64.deb" ] || [ "$tgz" != "build/tarvex-velmor-$version-Linux.tar.gz" ]; then
        fail "$what: the README names $deb and $tgz, this is version $version"
      elif (cd "$build" && cpack -B "$root/build") >"$work/log" 2>&1 && [ -f "$root/$deb" ] &&
           runs "$untar && tarvex --version" && [ "$(tail -n 1 "$work/log")" = "tarvex $version" ] &&
           [ "$(command -v tarvex)" = "$work/bin/tarvex" ] && [ -x "$HOME/.local/bin/tarvex" ]; then
        pass "$what (cpack of this build into build/; $deb there, not installed; $tgz unpacked into \$HOME/.local)"
      else fail "$what: $(logline)"; fi ;;
    "indented:sh /usr/share/doc/tarvex-velmor/examples/tarvex-plot/run")
      mkdir -p "$work/empty"
      if lacks cpack; then skip "$what (no package unpacked: no cpack)"
      elif (cd "$work/empty" && sh "$HOME/.local/share/doc/tarvex-velmor/examples/tarvex-plot/run") >"$work/log" 2>&1 &&
           [ -s "$work/empty/tarvex.out" ]; then pass "$what (the same script of the unpacked .tar.gz)"
      else fail "$what: $(logline)"; fi ;;
    "indented:tarvex -q --csv --vtk -o out/cost "*)
      # The figures of the README's table for blunt.in: its time steps and its bytes a step.
      if runs "$body" && grep -qx 164 "$work/log" &&
         [ "$(awk '$2 == "out/cost/tarvex.dbg" { print int($1 / 164) }' "$work/log")" = 1752 ]; then
        pass "$what (164 steps, 1752 bytes of debug log a step)"
      else fail "$what: $(logline)"; fi ;;
    "indented:build/tarvex/tarvex --csv -o out/arcjet"*)
      if runs "$body" && [ -s "$root/out/arcjet/tarvex-surface.csv" ] && [ -s "$root/out/compressor/velmor-points.csv" ]; then
        pass "$what"
      else fail "$what: $(logline)"; fi ;;
    "indented:build/tarvex/tarvex --vtk -o out/plot"* | "indented:tarvex --vtk -o out/plot"*)
      if lacks pvpython; then skip "$what (no pvpython with xvfb-run)"
      elif runs "$body" && [ -s "$root/out/plot/tarvex-paraview.png" ]; then pass "$what"
      else fail "$what: $(logline)"; fi ;;
    "indented:tools/plot-tarvex.sh"*)
      if lacks gnuplot; then skip "$what (no gnuplot)"
      elif runs "$body" && [ -s "$root/out/tarvex-plot/tarvex-contours.png" ] && [ -s "$root/out/velmor-compressor/velmor-v.png" ]; then
        pass "$what"
      else fail "$what: $(logline)"; fi ;;
    "indented:PYTHONPATH=build/python /usr/bin/python3 examples/python/dask_study.py"*)
      if lacks python-modules; then skip "$what (no Python modules)"
      elif runs "$first"; then pass "$what (the first line; the other two need a running cluster or SSH hosts)"
      else fail "$what: $(logline)"; fi ;;
    "fenced toml:"*)
      # A description of uncertain inputs: tarvex.margins reads it.
      if lacks python-modules; then skip "$what (no Python modules)"
      else
        printf '%s\n' "$body" >"$work/uncertain.toml"
        if runs "PYTHONPATH=build/python /usr/bin/python3 -c 'import tarvex.margins as tm; tm.load(\"$work/uncertain.toml\")'"; then
          pass "$what (tarvex.margins reads it)"
        else fail "$what: $(logline)"; fi
      fi ;;
    "indented:cd examples/tarvex-sizing && tarvex-margins "*)
      if lacks python-modules; then skip "$what (no Python modules)"
      elif runs "PYTHONPATH=\$PWD/build/python; export PYTHONPATH; $body" && [ -s "$root/out/margins/tarvex-margins.txt" ] &&
           [ -s "$root/out/margins/margins-profile.png" ] && [ -s "$root/out/margins/tarvex.out" ]; then
        pass "$what"
      else fail "$what: $(logline)"; fi ;;
    "indented:STUDY_IMAGES=\$PWD/out/margins-notebook "*)
      if lacks python-modules || lacks nbconvert; then skip "$what (no Python modules or no jupyter-nbconvert)"
      elif runs "$body" && [ -s "$root/out/margins-notebook/heat-shield-margins.ipynb" ] &&
           [ -s "$root/out/margins-notebook/margins-shares.png" ]; then
        pass "$what"
      else fail "$what: $(logline)"; fi ;;
    "indented:STUDY_IMAGES="*)
      if lacks python-modules || lacks nbconvert; then skip "$what (no Python modules or no jupyter-nbconvert)"
      elif runs "$body" && [ -s "$root/out/notebook/heat-shield-study.ipynb" ] && [ -s "$root/out/notebook/python-back-face.png" ]; then
        pass "$what"
      else fail "$what: $(logline)"; fi ;;
    "fenced python:import tarvex")
      # The printed values are those of the comments.
      if lacks python-modules; then skip "$what (no Python modules)"
      elif runs "PYTHONPATH=build/python /usr/bin/python3 -c '$(printf '%s\n' "$body" | sed "s/'/'\\\\''/g")'" &&
           grep -qx "0 None $(printf '%s\n' "$body" | sed -n 's/.*# 0 None \([0-9.]*\)$/\1/p')" "$work/log" &&
           grep -q "^\[$(printf '%s\n' "$body" | sed -n 's/.*: \[\([0-9.]* [0-9.]*\) \.\.\.\]$/\1/p')" "$work/log"; then
        pass "$what (prints what its comments say)"
      else fail "$what: $(logline)"; fi ;;
    "fenced python:from paraview.simple import *" | "indented:from paraview.simple import *")
      if lacks pvpython; then skip "$what (no pvpython with xvfb-run)"
      elif [ ! -f "$root/out/plot/tarvex-field.pvd" ] &&
           ! runs "tarvex -q --vtk -o out/plot examples/tarvex-plot/spherecone.in"; then
        fail "$what: no out/plot: $(logline)"
      else
        printf '%s\nRender()\n' "$body" >"$work/snippet.py"
        if (cd "$root/out/plot" && xvfb-run -a pvpython "$work/snippet.py") >"$work/log" 2>&1; then pass "$what (in out/plot)"
        else fail "$what: $(logline)"; fi
      fi ;;
    "indented:import pandas as pd")
      if lacks python-modules; then skip "$what (no Python)"
      else
        mkdir -p "$work/csv"
        cp "$root/out/tarvex-plot/tarvex-surface.csv" "$root/out/velmor-compressor/velmor-points.csv" "$work/csv/"
        printf '%s\n' "$body" >"$work/readcsv.py"
        if (cd "$work/csv" && /usr/bin/python3 "$work/readcsv.py") >"$work/log" 2>&1; then pass "$what (beside the examples' CSV files)"
        else fail "$what: $(logline)"; fi
      fi ;;
    "indented:\$ tarvex" | "indented:\$ velmor")
      program=${first#\$ }
      answer=$(printf '%s\n' "$body" | sed -n 3p)
      dir=$work/prompt-$program
      mkdir -p "$dir"
      case "$program" in
        tarvex) cp "$top/examples/tarvex-blunt/blunt.in" "$dir/$answer" ;;
        velmor) cp "$top/examples/velmor-compressor"/*.dat "$dir/" ;;
      esac
      if (cd "$dir" && echo "$answer" | "$program") >"$work/log" 2>&1 && [ -s "$dir/$program.out" ] &&
         grep -qF "$(printf '%s\n' "$body" | sed -n 2p)" "$work/log"; then
        pass "$what (answered $answer: an example's input)"
      else fail "$what: $(logline)"; fi ;;
    "indented:RADIAL EQUILIBRIUM ON A CYLINDRICAL ANNULUS")
      mkdir -p "$work/deck"
      printf '%s\n' "$body" >"$work/deck/vortex.dat"
      if (cd "$work/deck" && velmor -q --csv vortex.dat) >"$work/log" 2>&1 && ! grep -q ',failed,' "$work/deck/velmor-stations.csv"; then
        pass "$what (velmor solves the deck: status 0)"
      else fail "$what: $(logline)"; fi ;;
    "fenced diff: constexpr Output outputs[] = {")
      # A diff of the source: every line it keeps or adds stands in the file as shown.
      file=$top/velmor/output/outputs.cpp
      missing=$(printf '%s\n' "$body" | grep '^[ +]' | cut -c2- | while IFS= read -r line; do
        grep -qxF -- "$line" "$file" || echo "$line"; done)
      if [ -z "$missing" ]; then pass "$what (the lines it keeps and adds are those of velmor/output/outputs.cpp)"
      else fail "$what: not in velmor/output/outputs.cpp: $missing"; fi ;;
    "indented:./build/tests/"*)
      if (cd "$root" && sh -c "$first") >"$work/log" 2>&1 && grep -q '^\[  PASSED  \] [1-9]' "$work/log"; then
        pass "$what ($(sed -n 's/^\[  PASSED  \] \([0-9]*\) tests*.*/\1/p' "$work/log") tests)"
      else fail "$what: $(logline)"; fi ;;
    *)
      fail "$what: a documented block that tests/docs-commands.sh does not know (add it there: run it, or say why not)" ;;
  esac
done

# What the commands left in the root: nothing that .gitignore does not know.
if [ -d "$root/.git" ]; then
  left=$(cd "$root" && git status --porcelain | grep -v '^?? build/' || true)
  if [ -z "$left" ]; then pass "the commands leave nothing in the root that .gitignore does not know"
  else fail "the commands left in the root, not in .gitignore: $(printf '%s\n' "$left" | head -n 5 | tr '\n' ' ')"; fi
fi
echo "docs: $passed passed, $failed failed, $skipped skipped"
[ "$failed" -eq 0 ]
