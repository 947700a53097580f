#!/bin/sh
# Builds both programs and runs the shipped examples; results go to out/.
# A fresh build/ is configured without the tests (-DBUILD_TESTING=OFF), so
# that this needs no GoogleTest; a build/ configured before keeps its settings
# (./test.sh configures it with the tests).
set -e
cd "$(dirname "$0")"
if [ -f build/CMakeCache.txt ]; then
  cmake -S . -B build >/dev/null
else
  cmake -S . -B build -DCMAKE_BUILD_TYPE=Release -DBUILD_TESTING=OFF >/dev/null
fi
cmake --build build -j "$(nproc 2>/dev/null || echo 2)" --target tarvex velmor
top=$(pwd)
for dir in examples/*/; do
  name=$(basename "$dir")
  [ -f "$dir/run" ] || continue
  mkdir -p "out/$name"
  echo "== $name"
  (cd "out/$name" && sh "$top/$dir/run" "$top/build" "$top/$dir")
done
