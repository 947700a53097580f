#!/bin/sh
# Benchmark suite. Builds the benchmarks in Release (build-bench, or $BENCH_BUILD),
# runs them and the real programs, and prints one table; every figure is measured
# in this run next to its reference:
#   format engine fields per second      vs snprintf on the same values
#   tarvex time per step and iteration   large case: 20 stations x 10 rows, 3000 steps
#   tarvex sizing of that case           search runs, time, a search run vs an ordinary run
#   velmor time per station and march    100 stations against stream function
#   report bytes written per second      vs fwrite of the same bytes into the same place
#   peak memory of each program          vs a trivial C++ program; and at 10 times the work
#   a batch of 64 tarvex runs            -j cores (at most 16) vs -j 1, and its peak memory
#   the Python module (where built)      64 runs through ThreadPoolExecutor(cores) vs -j cores;
#                                        a discarding run vs the program's run with its files
# Usage: bench/run.sh
set -eu
cd "$(dirname "$0")/.."
top=$(pwd)
build=${BENCH_BUILD:-$top/build-bench}
jobs=$(nproc 2>/dev/null || echo 2)

need=""
command -v cmake >/dev/null 2>&1 || need="$need cmake"
command -v g++ >/dev/null 2>&1 || need="$need g++"
[ -f /usr/include/benchmark/benchmark.h ] || need="$need libbenchmark-dev"
if [ -n "$need" ]; then
  if [ "$(id -u)" -ne 0 ]; then
    echo "bench/run.sh: missing:$need (install them, or run as root)" >&2
    exit 2
  fi
  export DEBIAN_FRONTEND=noninteractive
  apt-get update -qq
  apt-get install -y -qq $need >/dev/null
fi

echo "building in $build ..."
cmake -S . -B "$build" -DCMAKE_BUILD_TYPE=Release -DBUILD_BENCHMARKS=ON -DBUILD_TESTING=OFF >/dev/null
targets="tarvex velmor format_bench tarvex_bench velmor_bench benchtool"
python=""
if cmake --build "$build" --target help 2>/dev/null | grep -q tarvex_python; then
  targets="$targets tarvex_python"
  python=$build/python
fi
cmake --build "$build" -j "$jobs" --target $targets >/dev/null

work=$build/bench-work
rm -rf "$work"
mkdir -p "$work/tmp"
trap 'rm -rf "$work"' EXIT
export TMPDIR="$work/tmp"  # the in-process benchmarks write their run files here
tool=$build/bench/benchtool
"$tool" inputs "$work/inputs"

# Value of column $3 (a header name) in the row of benchmark $2 of CSV file $1
# (a /min_time or /iterations suffix of the row's name is not part of the name).
csv() {
  awk -F, -v name="$2" -v col="$3" '
    NR == 1 { for (i = 1; i <= NF; i++) { h = $i; gsub(/"/, "", h); at[h] = i }; next }
    { n = $1; gsub(/"/, "", n); sub(/\/[a-z_]+:.*/, "", n) }
    n == name { print $(at[col]); exit }' "$1"
}
# key=value field $2 of the line $1.
field() { printf '%s\n' "$1" | tr ' ' '\n' | sed -n "s/^$2=//p"; }
calc() { awk "BEGIN { printf \"$1\", $2 }"; }

echo "running the benchmarks ..."
"$build/bench/format_bench" --benchmark_format=csv >"$work/format.csv" 2>/dev/null
"$build/bench/tarvex_bench" --benchmark_format=csv --benchmark_filter='BM_TarvexLargeCase' >"$work/tarvex.csv" 2>/dev/null
"$build/bench/tarvex_bench" --benchmark_format=csv --benchmark_filter='BM_TarvexDiscardingRun' >"$work/discard.csv" 2>/dev/null
"$build/bench/tarvex_bench" --benchmark_format=csv --benchmark_filter='BM_TarvexSizing' >"$work/sizing.csv" 2>/dev/null
"$build/bench/velmor_bench" --benchmark_format=csv --benchmark_filter='BM_VelmorDeck' >"$work/deck.csv" 2>/dev/null
"$build/bench/velmor_bench" --benchmark_format=csv --benchmark_filter='BM_VelmorStation' >"$work/station.csv" 2>/dev/null

# A program run in a directory of its own: "name input program" -> the tool's line.
runs=3
process() {
  dir=$work/$1
  best=""
  i=0
  while [ $i -lt "$2" ]; do
    rm -rf "$dir"
    mkdir -p "$dir"
    cp "$work/inputs/$3" "$dir/"
    line=$("$tool" run "$dir" "$3" "$4" ${5:-})
    [ "$(field "$line" status)" = 0 ] || { echo "$1: exit status $(field "$line" status)" >&2; exit 1; }
    if [ -z "$best" ] || [ "$(calc '%d' "$(field "$line" seconds) < $(field "$best" seconds)")" = 1 ]; then
      best=$line
    fi
    i=$((i + 1))
  done
  printf '%s\n' "$best"
}
echo "running the programs ..."
base=$(process baseline "$runs" nosecap.in "$tool" noop)
t1=$(process tarvex "$runs" nosecap.in "$build/tarvex/tarvex")
v1=$(process velmor "$runs" duct.dat "$build/velmor/velmor")
tref=$("$tool" fwrite "$work"/tarvex/tarvex.*)
vref=$("$tool" fwrite "$work/velmor/velmor.out")
t10=$(process tarvex-10x 1 nosecap-10x.in "$build/tarvex/tarvex")
rm -rf "$work/tarvex-10x"/tarvex.*
v10=$(process velmor-10x 1 duct-10x.dat "$build/velmor/velmor")
steps1=$(grep -c '^ Update tau' "$work/tarvex/tarvex.dbg" || true)

# A batch of 64 copies of the tarvex case in one process: all cores, then one run
# at a time.
echo "running a batch of 64 tarvex runs ..."
cores=$jobs
[ "$cores" -gt 16 ] && cores=16
mkdir -p "$work/batch"
i=1
while [ $i -le 64 ]; do
  cp "$work/inputs/nosecap.in" "$work/batch/case$i.in"
  i=$((i + 1))
done
batchrun() {
  rm -rf "$work/batch/out"
  (cd "$work/batch" && "$tool" run "$work/batch" "" "$build/tarvex/tarvex" -q -j "$1" -o out case*.in)
}
bn=$(batchrun "$cores")
b1=$(batchrun 1)
# The files of a batch run are those of the single run (whose debug log names
# another input on its first line).
for f in "$work/batch/out/case64"/*; do
  single=$work/tarvex/$(basename "$f")
  case "$f" in
    *.dbg) tail -n +2 "$f" | cmp -s - "$single.body" 2>/dev/null || { tail -n +2 "$single" > "$single.body"; tail -n +2 "$f" | cmp -s - "$single.body"; } ;;
    *) cmp -s "$f" "$single" ;;
  esac || { echo "batch: $(basename "$f") differs from the single run" >&2; exit 1; }
done

# The Python module over the same 64 inputs, each run with its files, and one
# discarding run of the case.
# Each side twice, in turn, the best of each; the files of the one before are
# removed and flushed first (64 runs write 1.7 GB: the one that comes second
# would otherwise wait for the first one's writes).
if [ -n "$python" ]; then
  echo "running the Python module ..."
  pymod() { PYTHONPATH=$python /usr/bin/python3 "$top/bench/python.py" "$@"; }
  best() { if [ "$(calc '%d' "$(field "$1" seconds) < $(field "$2" seconds)")" = 1 ]; then echo "$1"; else echo "$2"; fi; }
  pool() { rm -rf "$work/batch/py" "$work/batch/out"; sync; (cd "$work/batch" && pymod pool py "$cores" case*.in); }
  cp -R "$work/batch/out/case64" "$work/single"  # a run of the batch, for the module's files
  pn=$(pool)
  for f in "$work/single"/*; do
    cmp -s "$f" "$work/batch/py/case64/$(basename "$f")" || { echo "python: $(basename "$f") differs from the batch" >&2; exit 1; }
  done
  rm -rf "$work/batch/py"; sync
  bp=$(batchrun "$cores")
  pn=$(best "$pn" "$(pool)")
  rm -rf "$work/batch/py"; sync
  bp=$(best "$bp" "$(batchrun "$cores")")
  pd=$(pymod discard "$work/inputs/nosecap.in")
fi

echo
echo "Format engine vs snprintf, the same 4096 values (ratio: engine time / snprintf time, below 1 is faster)"
printf '  %-9s %-9s %11s %13s %11s %13s %7s\n' engine snprintf "engine ns" "engine /s" "snprintf ns" "snprintf /s" ratio
for d in E15_5:%15.5E F8_1:%8.1f ES12_4:%12.4E G16_7:%16.7G list_f64:%25.17G; do
  name=${d%%:*}
  e=$(csv "$work/format.csv" "BM_engine_$name" real_time)
  p=$(csv "$work/format.csv" "BM_printf_$name" real_time)
  label=$(printf '%s' "$name" | tr _ .)
  [ "$name" = list_f64 ] && label="list"
  printf '  %-9s %-9s %11s %13s %11s %13s %7s\n' "$label" "${d#*:}" "$(calc '%.1f' "$e")" "$(calc '%.1fM' "1e3/$e")" \
    "$(calc '%.1f' "$p")" "$(calc '%.1fM' "1e3/$p")" "$(calc '%.2f' "$e/$p")"
done

tms=$(csv "$work/tarvex.csv" BM_TarvexLargeCase real_time)
tsteps=$(csv "$work/tarvex.csv" BM_TarvexLargeCase steps)
titer=$(csv "$work/tarvex.csv" BM_TarvexLargeCase step_iterations)
tprints=$(csv "$work/tarvex.csv" BM_TarvexLargeCase prints)
echo
echo "tarvex: carbon nose cap, l = 20, s = 10, $(calc '%d' "$tsteps") steps, $(calc '%d' "$titer") iterations," \
  "$(calc '%d' "$tprints") prints (every column step), plotting on"
printf '  %-34s %10s\n' "whole case (in process)" "$(calc '%.3f s' "$tms/1e3")"
printf '  %-34s %10s\n' "time per step" "$(calc '%.1f us' "$tms*1e3/$tsteps")"
printf '  %-34s %10s\n' "time per iteration" "$(calc '%.1f us' "$tms*1e3/$titer")"
printf '  %-34s %10s\n' "whole case as a process" "$(calc '%.3f s' "$(field "$t1" seconds)")"
sms=$(csv "$work/tarvex.csv" BM_TarvexLargeCaseStaged real_time)
printf '  %-34s %10s   (%s of the run without them)\n' "with temporary names and the lock" \
  "$(calc '%.3f s' "$sms/1e3")" "$(calc '%.3f' "$sms/$tms")"

dms1=$(csv "$work/discard.csv" BM_TarvexDiscardingRun real_time)
sms=$(csv "$work/sizing.csv" BM_TarvexSizing real_time)
sruns=$(csv "$work/sizing.csv" BM_TarvexSizing search_runs)
echo
echo "tarvex sizing of the same case, per station, for a back face of at most 1000 K (--size-for 1000)"
printf '  %-34s %10s\n' "search runs" "$(calc '%d' "$sruns")"
printf '  %-34s %10s\n' "whole sizing (search + final run)" "$(calc '%.3f s' "$sms/1e3")"
printf '  %-34s %10s\n' "time per search run (no files)" "$(calc '%.1f ms' "($sms-$tms)/$sruns")"
printf '  %-34s %10s\n' "one run on discarding units" "$(calc '%.1f ms' "$dms1")"
printf '  %-34s %10s   (search run / ordinary run %s)\n' "one ordinary run with its files" "$(calc '%.1f ms' "$tms")" \
  "$(calc '%.2f' "$dms1/$tms")"

dms=$(csv "$work/deck.csv" BM_VelmorDeck real_time)
echo
echo "velmor: 100 stations, tables against stream function, every page printed"
printf '  %-34s %10s\n' "whole deck (in process)" "$(calc '%.3f s' "$dms/1e3")"
printf '  %-34s %10s\n' "time per station" "$(calc '%.0f us' "$dms*1e3/100")"
for k in 0 50 99; do
  sus=$(csv "$work/station.csv" "BM_VelmorStation/$k" real_time)
  m=$(csv "$work/station.csv" "BM_VelmorStation/$k" marches)
  printf '  %-34s %10s  (%d marches in %.0f us)\n' "time per march, station $((k + 1))" \
    "$(calc '%.1f us' "$sus/$m")" "$m" "$sus"
done
printf '  %-34s %10s\n' "whole deck as a process" "$(calc '%.3f s' "$(field "$v1" seconds)")"

echo
echo "Report bytes per second: the program's whole run (computing included) vs fwrite of the same bytes"
printf '  %-8s %12s %14s %14s %8s\n' program bytes program fwrite ratio
for p in tarvex velmor; do
  if [ $p = tarvex ]; then line=$t1; ref=$tref; else line=$v1; ref=$vref; fi
  b=$(field "$line" bytes)
  s=$(field "$line" seconds)
  rs=$(field "$ref" seconds)
  printf '  %-8s %12s %12s/s %12s/s %8s\n' $p "$b" "$(calc '%.1fM' "$b/$s/1e6")" "$(calc '%.1fM' "$b/$rs/1e6")" \
    "$(calc '%.3f' "$rs/$s")"
done

echo
echo "tarvex batch: 64 runs of the case in one process"
printf '  %-34s %10s\n' "-j 1" "$(calc '%.2f s' "$(field "$b1" seconds)")"
printf '  %-34s %10s\n' "-j $cores" "$(calc '%.2f s' "$(field "$bn" seconds)")"
printf '  %-34s %10s   (aim: at least %s)\n' "speed-up" "$(calc '%.1f' "$(field "$b1" seconds)/$(field "$bn" seconds)")" \
  "$(calc '%.1f' "0.8*$cores")"
printf '  %-34s %10s   (single run %s, %s a concurrent run above it)\n' "peak memory, -j $cores" \
  "$(calc '%.2f MB' "$(field "$bn" peak_kib)/1024")" "$(calc '%.2f MB' "$(field "$t1" peak_kib)/1024")" \
  "$(calc '%.2f MB' "($(field "$bn" peak_kib)-$(field "$t1" peak_kib))/1024/$cores")"

kib() { calc '%.2f MB' "$1/1024"; }
echo
echo "Peak memory (ru_maxrss of the process): a trivial C++ program $(kib "$(field "$base" peak_kib)")"
printf '  %-8s %-26s %10s   %-28s %10s\n' program work peak "10 times the work" peak
printf '  %-8s %-26s %10s   %-28s %10s\n' tarvex "$steps1 steps" "$(kib "$(field "$t1" peak_kib)")" \
  "$(grep -o '[0-9]* steps' "$work/inputs/nosecap-10x.in" | head -1)" "$(kib "$(field "$t10" peak_kib)")"
printf '  %-8s %-26s %10s   %-28s %10s\n' velmor "100 stations" "$(kib "$(field "$v1" peak_kib)")" \
  "10 cases of 100 (NEXT 2)" "$(kib "$(field "$v10" peak_kib)")"
echo "  (velmor holds its deck in memory whole: $(wc -c <"$work/inputs/duct.dat") and" \
  "$(wc -c <"$work/inputs/duct-10x.dat") bytes)"

if [ -n "$python" ]; then
  echo
  echo "Python module tarvex: the same 64 runs with their files through ThreadPoolExecutor($cores)"
  printf '  %-34s %10s\n' "module, $cores threads" "$(calc '%.2f s' "$(field "$pn" seconds)")"
  printf '  %-34s %10s\n' "command line, -j $cores" "$(calc '%.2f s' "$(field "$bp" seconds)")"
  printf '  %-34s %10s   (aim: at most 1.10)\n' "module / command line" \
    "$(calc '%.3f' "$(field "$pn" seconds)/$(field "$bp" seconds)")"
  printf '  %-34s %10s\n' "one discarding run (no file)" "$(calc '%.3f s' "$(field "$pd" seconds)")"
  printf '  %-34s %10s   (discarding / with files %s)\n' "the program's run with its files" \
    "$(calc '%.3f s' "$(field "$t1" seconds)")" "$(calc '%.2f' "$(field "$pd" seconds)/$(field "$t1" seconds)")"
fi
