#!/bin/sh
# The mutation check of the test suite (tests/mutate.py lists the faults): in a
# scratch copy of this tree, each fault alone, a build and every test. Prints a
# table of the faults, caught or survived; exit status 1 when one survived.
# Too slow for CI; run it before a change of the tests is done.
# Usage: tests/mutate.sh [JOBS [PATTERN]]   (PATTERN: only the faults whose description it matches)
set -eu
cd "$(dirname "$0")/.."
jobs=${1:-$(nproc 2>/dev/null || echo 2)}
scratch=$(mktemp -d)
trap 'rm -rf "$scratch"' EXIT
mkdir -p "$scratch/src"
# The tree as it is now, uncommitted changes included, without builds.
git ls-files -z --cached --others --exclude-standard | tar --null -T - -cf - | tar -xf - -C "$scratch/src"
cmake -S "$scratch/src" -B "$scratch/build" -DCMAKE_BUILD_TYPE=Release >/dev/null
/usr/bin/python3 tests/mutate.py "$scratch/src" "$scratch/build" "$jobs" ${2:+"$2"}
