#!/bin/sh
# The exactness tests of the format engine's fast paths at 10^7 values a
# descriptor family (./test.sh runs them at 10^5): random values of every
# family, whole statements, and the boundaries of rounding, side by side.
# Usage: tests/format/exactness.sh [VALUES]    (default 10000000)
set -eu
cd "$(dirname "$0")/../.."
values=${1:-10000000}
jobs=${JOBS:-$(nproc 2>/dev/null || echo 2)}
cmake -S . -B build -DCMAKE_BUILD_TYPE=Release >/dev/null
cmake --build build -j "$jobs" --target format_tests >/dev/null
FIO_EXACTNESS_VALUES=$values ctest --test-dir build -R 'Exactness' -j "$jobs" --timeout 7200 --output-on-failure
