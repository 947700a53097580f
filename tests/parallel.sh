#!/bin/sh
# The multi-machine recipe of the README, on this machine: GNU parallel runs each
# input in its own process (through its remote-login form, with ":" as the
# login, which is this machine) and must give the same directories and files as
# the in-process batch of the same inputs.
# Usage: tests/parallel.sh [BUILD_DIR]   (default: build)
set -eu
cd "$(dirname "$0")/.."
top=$(pwd)
build=${1:-build}
case "$build" in /*) ;; *) build=$top/$build ;; esac
command -v parallel >/dev/null 2>&1 || { echo "parallel.sh: GNU parallel not found (Debian: apt-get install parallel)" >&2; exit 2; }
cmake -S . -B "$build" >/dev/null
cmake --build "$build" -j "$(nproc 2>/dev/null || echo 2)" --target tarvex velmor >/dev/null
work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT
mkdir -p "$work/bin" "$work/cases" "$work/decks"
ln -s "$build/tarvex/tarvex" "$work/bin/tarvex"
ln -s "$build/velmor/velmor" "$work/bin/velmor"
PATH=$work/bin:$PATH
export PATH
cp examples/tarvex-*/*.in "$work/cases/"
cp examples/velmor-exhaust-diffuser/diffuser.dat "$work/decks/"
cp tests/data/velmor-decks/flags/deck/deck.dat "$work/decks/flags.dat"
cd "$work"

tarvex -q -j 4 -o batch cases/*.in >batch.log 2>&1
parallel --will-cite --sshlogin : --workdir . --transferfile {} --return runs/{/.} --cleanup \
  tarvex -q -o runs/{/.} {} ::: cases/*.in >runs.log 2>&1
velmor -q -j 2 -o vbatch decks/*.dat >vbatch.log 2>&1
parallel --will-cite velmor -q -o vruns/{/.} {} ::: decks/*.dat >vruns.log 2>&1

status=0
for pair in batch:runs vbatch:vruns; do
  a=${pair%%:*}
  b=${pair#*:}
  if diff -r "$a" "$b" >/dev/null; then
    echo "parallel: $b/ holds the same $(find "$b" -type f | wc -l) files as the in-process $a/"
  else
    diff -rq "$a" "$b" || true
    status=1
  fi
done
exit "$status"
