#!/bin/sh
# Builds the fuzz targets with clang (libFuzzer, AddressSanitizer and
# UndefinedBehaviorSanitizer) and runs every target for a bounded time, all at
# once. Exits non-zero when any target finds a crash, a sanitizer report, a
# failed check, a hang or a memory blow-up.
#
# Usage: fuzz/run.sh [seconds per target, default 60] [target ...]
# Build directory: $FUZZ_BUILD (default build-fuzz). New corpus entries go to
# <build>/fuzz-corpus/<target>, findings to <build>/fuzz-findings/<target>,
# logs to <build>/fuzz-logs/<target>.log. A finding reproduces with
#   <build>/fuzz/<target> <file>
set -e
cd "$(dirname "$0")/.."
src=$(pwd)
seconds=${1:-60}
[ $# -gt 0 ] && shift
targets=${*:-"format_fuzz cards_fuzz namelist_fuzz tarvex_fuzz velmor_fuzz"}
build=${FUZZ_BUILD:-build-fuzz}
case $build in /*) ;; *) build=$src/$build ;; esac

# The compilers: $FUZZ_CXX and $FUZZ_CC, else clang++ (or clang++-14) and its clang.
cxx=${FUZZ_CXX:-}
cc=${FUZZ_CC:-}
if [ -z "$cxx" ]; then
  for c in clang++ clang++-14; do
    if command -v $c >/dev/null 2>&1; then cxx=$c; break; fi
  done
fi
if [ -z "$cxx" ]; then
  echo "fuzz/run.sh: clang++ not found (install clang and libclang-rt-dev)" >&2
  exit 2
fi
[ -z "$cc" ] && cc=$(echo "$cxx" | sed 's/clang++/clang/')
probe=$(mktemp -d)
echo 'extern "C" int LLVMFuzzerTestOneInput(const unsigned char*, unsigned long) { return 0; }' >"$probe/p.cpp"
if ! "$cxx" -fsanitize=fuzzer,address,undefined "$probe/p.cpp" -o "$probe/p" 2>"$probe/err"; then
  echo "fuzz/run.sh: $cxx cannot link a fuzz target (install libclang-rt-dev for it):" >&2
  cat "$probe/err" >&2
  rm -rf "$probe"
  exit 2
fi
rm -rf "$probe"

CC=$cc CXX=$cxx cmake -S "$src" -B "$build" -DTVM_FUZZ=ON -DBUILD_TESTING=OFF \
  -DCMAKE_BUILD_TYPE=RelWithDebInfo >/dev/null
cmake --build "$build" -j "$(nproc 2>/dev/null || echo 2)" --target fuzz

mkdir -p "$build/fuzz-logs"
pids=""
for t in $targets; do
  mkdir -p "$build/fuzz-corpus/$t" "$build/fuzz-findings/$t"
  rm -f "$build/fuzz-findings/$t"/*
  dict=""
  [ -f "$src/fuzz/dict/${t%_fuzz}.dict" ] && dict="-dict=$src/fuzz/dict/${t%_fuzz}.dict"
  # stdout and stderr of the programs are closed (-close_fd_mask=3); the
  # fuzzer's own messages and the sanitizer reports still reach the log. The
  # targets cap the size of the files they write and ignore SIGXFSZ
  # (-handle_xfsz=0), so a run that never ends meets a failing write instead.
  "$build/fuzz/$t" -max_total_time="$seconds" -timeout=30 -rss_limit_mb=2048 -max_len=16384 \
    -close_fd_mask=3 -handle_xfsz=0 -print_final_stats=1 $dict \
    -artifact_prefix="$build/fuzz-findings/$t/" \
    "$build/fuzz-corpus/$t" "$src/fuzz/corpus/$t" \
    </dev/null >"$build/fuzz-logs/$t.log" 2>&1 &
  pids="$pids $!"
done
failed=0
set -- $pids
for t in $targets; do
  status=0
  wait "$1" || status=$?
  shift
  runs=$(sed -n 's/^stat::number_of_executed_units: *//p' "$build/fuzz-logs/$t.log")
  # Inputs slower than 10 s are kept as slow-unit-* for a look; they are not findings.
  findings=$(ls "$build/fuzz-findings/$t" | grep -v '^slow-unit-' | wc -l)
  slow=$(ls "$build/fuzz-findings/$t" | grep -c '^slow-unit-' || true)
  if [ "$status" -ne 0 ] || [ "$findings" -gt 0 ] || [ -z "$runs" ]; then
    failed=1
    echo "$t: FINDING, fuzzer exit status $status (see $build/fuzz-logs/$t.log)"
    ls "$build/fuzz-findings/$t" | sed 's/^/  /'
    grep -E 'ERROR|SUMMARY|runtime error|fuzz:' "$build/fuzz-logs/$t.log" | head -5 | sed 's/^/  /'
  else
    note=""
    [ "$slow" -gt 0 ] && note=" ($slow inputs slower than 10 s kept)"
    echo "$t: $runs runs in $seconds s, no finding$note"
  fi
done
exit $failed
