#!/bin/sh
# Builds everything and runs every test. Arguments go to ctest (.ci/run passes
# -E for the tests it runs as an unprivileged user in a step of their own).
set -e
cd "$(dirname "$0")"
cmake -S . -B build -DCMAKE_BUILD_TYPE=Release -DBUILD_TESTING=ON >/dev/null
cmake --build build -j "$(nproc 2>/dev/null || echo 2)"
ctest --test-dir build --output-on-failure -j "$(nproc 2>/dev/null || echo 2)" "$@"
