#!/bin/sh
# Builds the digest program of the portable math functions with the native g++ and
# with MinGW-w64 (each at -O0 and -O2), runs the Windows builds under wine, and
# checks that every build prints the same digests. Usage: tests/portable/determinism.sh [n]
set -eu
cd "$(dirname "$0")/../.."
n=${1:-2000000}
work=$(mktemp -d)
trap 'wineserver -w 2>/dev/null || true; rm -rf "$work"' EXIT
export WINEDEBUG=-all WINEPREFIX="$work/wineprefix"
flags="-std=c++20 -ffp-contract=off -I."
for opt in -O0 -O2; do
  g++ $flags $opt tests/portable/digest.cpp portable/*.cpp -o "$work/linux$opt"
  x86_64-w64-mingw32-g++ $flags $opt -static tests/portable/digest.cpp portable/*.cpp -o "$work/windows$opt.exe"
  "$work/linux$opt" "$n" > "$work/linux$opt.txt"
  wine "$work/windows$opt.exe" "$n" 2>/dev/null | tr -d '\r' > "$work/windows$opt.txt"
done
cat "$work/linux-O2.txt"
status=0
for run in linux-O0 windows-O0 windows-O2; do
  if cmp -s "$work/linux-O2.txt" "$work/$run.txt"; then
    echo "$run: same digests"
  else
    echo "$run: digests differ"; diff "$work/linux-O2.txt" "$work/$run.txt" || true; status=1
  fi
done
exit "$status"
