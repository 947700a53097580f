#!/bin/sh
# Builds both programs and runs the shipped examples; results go to out/.
set -e
cd "$(dirname "$0")"
cmake -S . -B build -DCMAKE_BUILD_TYPE=Release >/dev/null
cmake --build build -j "$(nproc 2>/dev/null || echo 2)" --target tarvex velmor
top=$(pwd)
for dir in examples/*/; do
  name=$(basename "$dir")
  [ -f "$dir/run" ] || continue
  mkdir -p "out/$name"
  echo "== $name"
  (cd "out/$name" && sh "$top/$dir/run" "$top/build" "$top/$dir")
done
