#!/bin/sh
# Builds everything and runs every test. Arguments go to ctest (.ci/run passes
# -E for the tests it runs as an unprivileged user in a step of their own).
# The checks that need a tool this machine lacks are left out; the configure
# step lists them in build/left-out.txt with the package that brings each, and
# this script prints that list at the end, whatever the tests gave.
set -e
cd "$(dirname "$0")"
cmake -S . -B build -DCMAKE_BUILD_TYPE=Release -DBUILD_TESTING=ON >/dev/null
cmake --build build -j "$(nproc 2>/dev/null || echo 2)"
status=0
ctest --test-dir build --output-on-failure -j "$(nproc 2>/dev/null || echo 2)" "$@" || status=$?
if [ -s build/left-out.txt ]; then
  echo
  echo "test.sh: left out on this machine, for want of a tool:"
  sed 's/^/  /' build/left-out.txt
fi
exit $status
