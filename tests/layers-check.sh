#!/bin/sh
# The layer check (tools/check-layers.py) passes on this tree and fails on
# includes planted against the layers in a copy of it: an engine header and
# a results writer in the format engine, the run control in an output
# (tarvex/output builds on tarvex/state only), velmor in tarvex, a header
# that format/ keeps to itself, a test's header; each planted include named
# in its output.
# Usage: tests/layers-check.sh
set -eu
top=$(cd "$(dirname "$0")/.." && pwd)
python=/usr/bin/python3
[ -x "$python" ] || python=python3
"$python" "$top/tools/check-layers.py" "$top"
work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT
(cd "$top" && git ls-files '*.h' '*.cpp' 2>/dev/null || find . -name '*.h' -o -name '*.cpp') | while read -r f; do
  mkdir -p "$work/$(dirname "$f")" && cp "$top/$f" "$work/$f"
done
status=0
for planted in format/units.cpp:tarvex/state/results.h format/write.cpp:results/csv.h \
               tarvex/output/csvfiles.cpp:tarvex/run/driver.h \
               tarvex/run/driver.cpp:velmor/results.h tarvex/run/caseinit.cpp:format/fast.h \
               velmor/station.cpp:tests/support/process.h; do
  file=${planted%%:*}
  header=${planted#*:}
  cp "$top/$file" "$work/$file"
  printf '#include "%s"\n' "$header" >>"$work/$file"
  if out=$("$python" "$top/tools/check-layers.py" "$work"); then
    echo "FAILED  the check passes with $header included in $file"
    status=1
  elif printf '%s\n' "$out" | grep -q "^$file:[0-9]*: includes $header"; then
    echo "ok      $file including $header fails: $(printf '%s\n' "$out" | grep "^$file:" | cut -d' ' -f2-)"
  else
    echo "FAILED  $file including $header: not named in $out"
    status=1
  fi
  cp "$top/$file" "$work/$file"
done
exit $status
