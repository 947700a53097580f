#!/bin/sh
# Builds everything with AddressSanitizer and UndefinedBehaviorSanitizer and runs
# every test: the in-process tests and the whole-program runs of both programs,
# which are sanitized as well. Any sanitizer report fails its test.
# Build directory: $SANITIZE_BUILD (default build-asan). Arguments go to ctest.
set -e
cd "$(dirname "$0")/.."
build=${SANITIZE_BUILD:-build-asan}
jobs=$(nproc 2>/dev/null || echo 2)
cmake -S . -B "$build" -DTVM_SANITIZE=ON -DCMAKE_BUILD_TYPE=RelWithDebInfo >/dev/null
cmake --build "$build" -j "$jobs"
ASAN_OPTIONS=detect_leaks=1:strict_string_checks=1:detect_stack_use_after_return=1:check_initialization_order=1
UBSAN_OPTIONS=print_stacktrace=1:halt_on_error=1
export ASAN_OPTIONS UBSAN_OPTIONS
ctest --test-dir "$build" --output-on-failure -j "$jobs" "$@"
