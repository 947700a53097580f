#!/bin/sh
# Benchmark suite. Builds the benchmarks in Release (build-bench, or $BENCH_BUILD),
# runs them and the real programs, and prints one table; every figure is measured
# in this run, next to its reference:
#   format engine, ns per field           vs snprintf on the same values
#   the statements of one tarvex run      replayed into units that edit and drop
#                                         them, vs std::to_chars over the same
#                                         fields and widths, and vs fwrite of the
#                                         same bytes from memory into fresh files
#   tarvex, large case                    20 stations x 10 rows, 3000 steps: the
#                                         ordinary run as a process beside the
#                                         same run on discarding units; the run
#                                         into a directory that holds the files
#                                         of the run before vs a fresh one
#   tarvex sizing of that case            search runs (discarding), the whole sizing
#   velmor, 100 stations                  per station and per march
#   peak memory of each program           vs a trivial C++ program; and at 10 times the work
#   a batch of 64 tarvex runs             -j cores (at most 16) vs -j 1
#   the Python module (where built)       64 runs through ThreadPoolExecutor(cores) vs -j cores;
#                                         a discarding run vs the program's run with its files
#   a margin study (where built)          tarvex.margins.size_distribution of the sizing case,
#                                         MARGIN_SAMPLES samples (1000), vs one deterministic
#                                         per-station sizing of it through tarvex.size
# With BASE, a Release build directory of another commit configured with
# -DTVM_BUILD_BENCHMARKS=ON (-DBUILD_BENCHMARKS=ON before 1.2.0) and built,
# every figure is measured for its binaries too, the two side by side and
# interleaved; figures its benchmarks do not have show "-".
# Usage: bench/run.sh [BASE]
set -eu
cd "$(dirname "$0")/.."
top=$(pwd)
build=${BENCH_BUILD:-$top/build-bench}
jobs=$(nproc 2>/dev/null || echo 2)
base=${1:-}
if [ -n "$base" ]; then
  base=$(cd "$base" && pwd)
  [ -x "$base/tarvex/tarvex" ] && [ -x "$base/bench/tarvex_bench" ] ||
    { echo "bench/run.sh: $base holds no benchmark build" >&2; exit 2; }
fi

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
cmake -S . -B "$build" -DCMAKE_BUILD_TYPE=Release -DTVM_BUILD_BENCHMARKS=ON -DBUILD_TESTING=OFF >/dev/null
targets="tarvex velmor format_bench tarvex_bench velmor_bench replay_bench benchtool"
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

# The builds measured: "new" (this tree), and "old" (BASE) when given.
t1_old='' r1_old='' v1_old='' t10_old='' v10_old='' bn_old='' b1_old='' rep_old=''
tags="new"
[ -n "$base" ] && tags="new old"
dir_of() { if [ "$1" = new ]; then echo "$build"; else echo "$base"; fi; }

# Value of column $3 (a header name) in the row of benchmark $2 of CSV file $1
# (a /min_time or /iterations suffix of the row's name is not part of the name);
# NA when the file, the row or the column is missing.
csv() {
  if [ ! -f "$1" ]; then echo NA; return 0; fi
  awk -F, -v name="$2" -v col="$3" '
    NR == 1 { for (i = 1; i <= NF; i++) { h = $i; gsub(/"/, "", h); at[h] = i }; next }
    { n = $1; gsub(/"/, "", n); sub(/\/[a-z_]+:.*/, "", n) }
    n == name && (col in at) && $(at[col]) != "" { print $(at[col]); found = 1; exit }
    END { if (!found) print "NA" }' "$1"
}
# key=value field $2 of the line $1; NA when it is not there.
field() {
  v=$(printf '%s\n' "$1" | tr ' ' '\n' | sed -n "s/^$2=//p")
  if [ -n "$v" ]; then echo "$v"; else echo NA; fi
}
# awk arithmetic: calc FORMAT EXPRESSION; "-" when an operand is missing (NA)
# or the arithmetic fails.
calc() {
  case "$2" in *NA*|"") echo "-"; return ;; esac
  awk "BEGIN { printf \"$1\", $2 }" 2>/dev/null || echo "-"
}

# Benchmark binary $2 of build $1 with filter $3 into CSV $4 (nothing when the
# build has no such benchmark).
bench() {
  b=$(dir_of "$1")/bench/$2
  [ -x "$b" ] || return 0
  "$b" --benchmark_format=csv --benchmark_filter="$3" >"$4" 2>/dev/null || rm -f "$4"
}

echo "running the benchmarks ..."
for t in $tags; do bench "$t" format_bench . "$work/$t-format.csv"; done
for f in BM_TarvexLargeCase BM_TarvexDiscardingRun BM_TarvexSizing; do
  for t in $tags; do bench "$t" tarvex_bench "$f" "$work/$t-$f.csv"; done
done
for f in BM_VelmorDeck BM_VelmorStation; do
  for t in $tags; do bench "$t" velmor_bench "$f" "$work/$t-$f.csv"; done
done
for t in $tags; do bench "$t" replay_bench . "$work/$t-replay.csv"; done

# A program run in a directory of its own, the fastest of $runs: "name input
# program [args]" -> the tool's line.
runs=5
process() {
  d=$work/$1
  rm -rf "$d"
  mkdir -p "$d"
  cp "$work/inputs/$2" "$d/"
  line=$("$tool" run "$d" "$2" "$3" ${4:-})
  [ "$(field "$line" status)" = 0 ] || { echo "$1: exit status $(field "$line" status)" >&2; exit 1; }
  printf '%s\n' "$line"
}
faster() {  # the line of $1 and $2 with the smaller seconds
  if [ -z "$1" ] || [ "$(calc '%d' "$(field "$2" seconds) < $(field "$1" seconds)")" = 1 ]; then
    printf '%s\n' "$2"
  else
    printf '%s\n' "$1"
  fi
}
# The same tarvex run into a directory that holds the complete set of files
# of the run before it (which it replaces): "name program" -> the tool's line.
again() {
  d=$work/$1
  line=$("$tool" run "$d" nosecap.in "$2")
  [ "$(field "$line" status)" = 0 ] || { echo "$1: exit status $(field "$line" status)" >&2; exit 1; }
  printf '%s\n' "$line"
}
echo "running the programs ..."
base_line=$(process baseline nosecap.in "$tool" noop)
for t in $tags; do
  eval "t1_$t=''; v1_$t=''; r1_$t=''"
  process tarvex-again-$t nosecap.in "$(dir_of "$t")/tarvex/tarvex" >/dev/null  # the earlier set
done
i=0
while [ $i -lt $runs ]; do
  for t in $tags; do
    d=$(dir_of "$t")
    eval "t1_$t=\$(faster \"\$t1_$t\" \"\$(process tarvex-$t nosecap.in $d/tarvex/tarvex)\")"
    eval "r1_$t=\$(faster \"\$r1_$t\" \"\$(again tarvex-again-$t $d/tarvex/tarvex)\")"
    eval "v1_$t=\$(faster \"\$v1_$t\" \"\$(process velmor-$t duct.dat $d/velmor/velmor)\")"
  done
  i=$((i + 1))
done
# The reference for the bytes of a run: fwrite of the same bytes (the files of
# the last tarvex run of this tree) from memory into fresh files.
tref=$("$tool" fwrite "$work"/tarvex-new/tarvex.*)
for t in $tags; do
  d=$(dir_of "$t")
  eval "t10_$t=\$(process tarvex10-$t nosecap-10x.in $d/tarvex/tarvex)"
  rm -rf "$work/tarvex10-$t"/tarvex.*
  eval "v10_$t=\$(process velmor10-$t duct-10x.dat $d/velmor/velmor)"
done
steps1=$(grep -c '^ Update tau' "$work/tarvex-new/tarvex.dbg" || true)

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
  sync  # the writes of the batch before are not this one's to wait for
  (cd "$work/batch" && "$tool" run "$work/batch" "" "$1/tarvex/tarvex" -q -j "$2" -o out case*.in)
}
for t in $tags; do
  d=$(dir_of "$t")
  eval "bn_$t=\$(batchrun $d $cores)"
  eval "b1_$t=\$(batchrun $d 1)"
done
# The files of a batch run are those of the single run (whose debug log names
# another input on its first line).
for f in "$work/batch/out/case64"/*; do
  single=$work/tarvex-new/$(basename "$f")
  case "$f" in
    *.dbg) tail -n +2 "$single" >"$single.body"; tail -n +2 "$f" | cmp -s - "$single.body" ;;
    *) cmp -s "$f" "$single" ;;
  esac || { echo "batch: $(basename "$f") differs from the single run" >&2; exit 1; }
done

# The Python module over the same 64 inputs, each run with its files, and one
# discarding run of the case (this tree only).
# Each side twice, in turn, the best of each; the files of the one before are
# removed and flushed first (64 runs write 1.7 GB: the one that comes second
# would otherwise wait for the first one's writes).
if [ -n "$python" ]; then
  echo "running the Python module ..."
  pymod() { PYTHONPATH=$python /usr/bin/python3 "$top/bench/python.py" "$@"; }
  pool() { rm -rf "$work/batch/py" "$work/batch/out"; sync; (cd "$work/batch" && pymod pool py "$cores" case*.in); }
  cp -R "$work/batch/out/case64" "$work/single"  # a run of the batch, for the module's files
  pn=$(pool)
  for f in "$work/single"/*; do
    cmp -s "$f" "$work/batch/py/case64/$(basename "$f")" || { echo "python: $(basename "$f") differs from the batch" >&2; exit 1; }
  done
  rm -rf "$work/batch/py"; sync
  bp=$(batchrun "$build" "$cores")
  pn=$(faster "$pn" "$(pool)")
  rm -rf "$work/batch/py"; sync
  bp=$(faster "$bp" "$(batchrun "$build" "$cores")")
  pd=$(pymod discard "$work/inputs/nosecap.in")
  echo "running a margin study of ${MARGIN_SAMPLES:-1000} samples ..."
  pm=$(PYTHONPATH=$python /usr/bin/python3 "$top/bench/margins.py" "$work/inputs/nosecap.in" 1000 "${MARGIN_SAMPLES:-1000}")
fi

# ---------------------------------------------------------------- the table

# row LABEL FORMAT NEW OLD: the figure of both builds and their ratio.
row() {
  n=$(calc "$2" "$3")
  if [ -n "$base" ]; then
    o=$(calc "$2" "$4")
    printf '  %-46s %12s %12s %8s\n' "$1" "$o" "$n" "$(calc '%.2f' "($3)/($4)")"
  else
    printf '  %-46s %12s\n' "$1" "$n"
  fi
}
heading() {
  echo
  echo "$1"
  if [ -n "$base" ]; then printf '  %-46s %12s %12s %8s\n' "" before after ratio; fi
}
of() { eval "printf '%s' \"\$$1_$2\""; }              # of NAME TAG: the line NAME_TAG (empty: not run)
sec() { field "$(of "$1" "$2")" seconds; }
kib() { field "$(of "$1" "$2")" peak_kib; }
val() { csv "$work/$1-$2.csv" "$3" "$4"; }            # val TAG FILE BENCHMARK COLUMN

heading "Format engine, ns per field, the same 4096 values"
for d in E15_5 F8_1 ES12_4 G16_7 list_f64; do
  label=$(printf '%s' "$d" | tr _ .)
  [ "$d" = list_f64 ] && label="list"
  row "$label (snprintf $(calc '%.0f' "$(val new format BM_printf_$d real_time)") ns)" '%.1f' \
    "$(val new format BM_engine_$d real_time)" "$(val old format BM_engine_$d real_time 2>/dev/null)"
done
for d in E15_5 F8_1 ES12_4 G16_7 list_f64; do
  label=$(printf '%s' "$d" | tr _ .)
  [ "$d" = list_f64 ] && label="list"
  row "  $label in statements, 8 a record" '%.1f' \
    "$(val new format BM_statement_$d real_time)/$(val new format BM_statement_$d fields)" \
    "$(val old format BM_statement_$d real_time)/$(val old format BM_statement_$d fields)"
done

heading "The statements of one tarvex run (the case below), replayed into units that edit and drop them"
rbytes=$(val new replay BM_ReplayStatements bytes)
rfields=$(val new replay BM_ReplayStatements fields)
row "replay, ms ($(calc '%.1f' "$rbytes/1e6") MB, $(calc '%.2f' "$rfields/1e6") M fields)" '%.1f' \
  "$(val new replay BM_ReplayStatements real_time)" "$(val old replay BM_ReplayStatements real_time)"
row "std::to_chars over the same fields and widths, ms" '%.1f' \
  "$(val new replay BM_ToCharsFields real_time)" "$(val old replay BM_ToCharsFields real_time)"
row "  std::to_chars time / replay time (aim: 3)" '%.2f' \
  "$(val new replay BM_ToCharsFields real_time)/$(val new replay BM_ReplayStatements real_time)" \
  "$(val old replay BM_ToCharsFields real_time)/$(val old replay BM_ReplayStatements real_time)"
fw=$(calc '%.1f' "$(field "$tref" bytes)/$(field "$tref" seconds)/1e6")
row "replay, MB/s (fwrite into fresh files: $fw MB/s)" '%.1f' \
  "$rbytes/$(val new replay BM_ReplayStatements real_time)/1e3" \
  "$(val old replay BM_ReplayStatements bytes)/$(val old replay BM_ReplayStatements real_time)/1e3"
row "  replay rate / fwrite rate (aim: 0.3)" '%.3f' \
  "$rbytes/$(val new replay BM_ReplayStatements real_time)/1e3/$fw" \
  "$(val old replay BM_ReplayStatements bytes)/$(val old replay BM_ReplayStatements real_time)/1e3/$fw"

tsteps=$(val new BM_TarvexLargeCase BM_TarvexLargeCase steps)
titer=$(val new BM_TarvexLargeCase BM_TarvexLargeCase step_iterations)
heading "tarvex: carbon nose cap, l = 20, s = 10, $(calc '%d' "$tsteps") steps, $(calc '%d' "$titer") iterations, plotting on"
row "ordinary run as a process, s ($(calc '%.1f' "$(field "$t1_new" bytes)/1e6") MB)" '%.3f' \
  "$(sec t1 new)" "$(sec t1 old 2>/dev/null)"
row "the same run on discarding units (in process), s" '%.3f' \
  "$(val new BM_TarvexDiscardingRun BM_TarvexDiscardingRun real_time)/1e3" \
  "$(val old BM_TarvexDiscardingRun BM_TarvexDiscardingRun real_time)/1e3"
row "  ordinary run / discarding run (aim: 1.8)" '%.2f' \
  "$(sec t1 new)*1e3/$(val new BM_TarvexDiscardingRun BM_TarvexDiscardingRun real_time)" \
  "$(sec t1 old 2>/dev/null)*1e3/$(val old BM_TarvexDiscardingRun BM_TarvexDiscardingRun real_time)"
row "  into a directory that holds the run's earlier files, s" '%.3f' "$(sec r1 new)" "$(sec r1 old 2>/dev/null)"
row "    that / the run into a fresh directory" '%.2f' "$(sec r1 new)/$(sec t1 new)" \
  "$(sec r1 old 2>/dev/null)/$(sec t1 old 2>/dev/null)"
row "ordinary run in process, s" '%.3f' \
  "$(val new BM_TarvexLargeCase BM_TarvexLargeCase real_time)/1e3" \
  "$(val old BM_TarvexLargeCase BM_TarvexLargeCase real_time)/1e3"
row "  as the command line runs it (temporary names, the lock), s" '%.3f' \
  "$(val new BM_TarvexLargeCase BM_TarvexLargeCaseStaged real_time)/1e3" \
  "$(val old BM_TarvexLargeCase BM_TarvexLargeCaseStaged real_time)/1e3"
row "    that / the run without them (aim: under 1.01)" '%.3f' \
  "$(val new BM_TarvexLargeCase BM_TarvexLargeCaseStaged real_time)/$(val new BM_TarvexLargeCase BM_TarvexLargeCase real_time)" \
  "$(val old BM_TarvexLargeCase BM_TarvexLargeCaseStaged real_time)/$(val old BM_TarvexLargeCase BM_TarvexLargeCase real_time)"
row "time per step (in process), us" '%.1f' \
  "$(val new BM_TarvexLargeCase BM_TarvexLargeCase real_time)*1e3/$tsteps" \
  "$(val old BM_TarvexLargeCase BM_TarvexLargeCase real_time)*1e3/$tsteps"
row "report bytes per second of the whole run, MB/s" '%.1f' \
  "$(field "$t1_new" bytes)/$(sec t1 new)/1e6" "$(field "$t1_new" bytes)/$(sec t1 old 2>/dev/null)/1e6"

sruns=$(val new BM_TarvexSizing BM_TarvexSizing search_runs)
heading "tarvex sizing of the same case, per station (--size-for 1000): $(calc '%d' "$sruns") search runs"
row "whole sizing (search + final run), s" '%.3f' \
  "$(val new BM_TarvexSizing BM_TarvexSizing real_time)/1e3" "$(val old BM_TarvexSizing BM_TarvexSizing real_time)/1e3"
row "time per search run (discarding), ms" '%.1f' \
  "($(val new BM_TarvexSizing BM_TarvexSizing real_time)-$(val new BM_TarvexLargeCase BM_TarvexLargeCase real_time))/$sruns" \
  "($(val old BM_TarvexSizing BM_TarvexSizing real_time)-$(val old BM_TarvexLargeCase BM_TarvexLargeCase real_time))/$sruns"
[ -n "$base" ] && printf '  %-46s %12s %12s %8s\n' "  (aim: a search run at most 0.8 of the one before)" "" "" ""

heading "velmor: 100 stations, tables against stream function, every page printed"
row "whole deck (in process), ms" '%.2f' \
  "$(val new BM_VelmorDeck BM_VelmorDeck real_time)" "$(val old BM_VelmorDeck BM_VelmorDeck real_time)"
for k in 0 50 99; do
  m=$(val new BM_VelmorStation "BM_VelmorStation/$k" marches)
  row "time per march, station $((k + 1)) ($(calc '%d' "$m") marches), us" '%.2f' \
    "$(val new BM_VelmorStation "BM_VelmorStation/$k" real_time)/$m" \
    "$(val old BM_VelmorStation "BM_VelmorStation/$k" real_time)/$m"
done
row "whole deck as a process, ms" '%.2f' "$(sec v1 new)*1e3" "$(sec v1 old 2>/dev/null)*1e3"

heading "Peak memory, MB (a trivial C++ program: $(calc '%.2f' "$(field "$base_line" peak_kib)/1024") MB)"
row "tarvex, $steps1 steps" '%.2f' "$(kib t1 new)/1024" "$(kib t1 old 2>/dev/null)/1024"
row "tarvex, $(grep -o '[0-9]* steps' "$work/inputs/nosecap-10x.in" | head -1)" '%.2f' \
  "$(kib t10 new)/1024" "$(kib t10 old 2>/dev/null)/1024"
row "velmor, 100 stations" '%.2f' "$(kib v1 new)/1024" "$(kib v1 old 2>/dev/null)/1024"
row "velmor, 10 cases of 100 (NEXT 2)" '%.2f' "$(kib v10 new)/1024" "$(kib v10 old 2>/dev/null)/1024"
row "tarvex batch of 64, -j $cores" '%.2f' "$(kib bn new)/1024" "$(kib bn old 2>/dev/null)/1024"

heading "tarvex batch: 64 runs of the case in one process"
row "-j 1, s" '%.2f' "$(sec b1 new)" "$(sec b1 old 2>/dev/null)"
row "-j $cores, s" '%.2f' "$(sec bn new)" "$(sec bn old 2>/dev/null)"
row "  speed-up (aim: at least $(calc '%.1f' "0.8*$cores"))" '%.1f' "$(sec b1 new)/$(sec bn new)" \
  "$(sec b1 old 2>/dev/null)/$(sec bn old 2>/dev/null)"

if [ -n "$python" ]; then
  echo
  echo "Python module tarvex: the same 64 runs with their files through ThreadPoolExecutor($cores)"
  printf '  %-46s %12s\n' "module, $cores threads, s" "$(calc '%.2f' "$(field "$pn" seconds)")"
  printf '  %-46s %12s\n' "command line, -j $cores, s" "$(calc '%.2f' "$(field "$bp" seconds)")"
  printf '  %-46s %12s   (aim: at most 1.20)\n' "  module / command line" \
    "$(calc '%.3f' "$(field "$pn" seconds)/$(field "$bp" seconds)")"
  printf '  %-46s %12s\n' "page faults, module (its results kept)" "$(field "$pn" faults)"
  printf '  %-46s %12s\n' "page faults, command line" "$(field "$bp" faults)"
  printf '  %-46s %12s\n' "one discarding run through the module (no file), s" "$(calc '%.3f' "$(field "$pd" seconds)")"
  printf '  %-46s %12s\n' "  discarding / the program's run with its files" \
    "$(calc '%.2f' "$(field "$pd" seconds)/$(sec t1 new)")"
  echo
  echo "Margin study of the sizing case (tarvex.margins, $(field "$pm" samples) samples, $cores cores): this tree"
  printf '  %-46s %12s\n' "one per-station sizing (tarvex.size), s" "$(calc '%.3f' "$(field "$pm" sizing)")"
  printf '  %-46s %12s\n' "  its search runs" "$(field "$pm" sizing_runs)"
  printf '  %-46s %12s\n' "the study (with its $(field "$pm" one_at_a_time) one-at-a-time sizings), s" \
    "$(calc '%.2f' "$(field "$pm" study)")"
  printf '  %-46s %12s   (aim: at most 25)\n' "  study / one sizing" \
    "$(calc '%.1f' "$(field "$pm" study)/$(field "$pm" sizing)")"
  printf '  %-46s %12s\n' "mean search runs per sample" "$(field "$pm" mean_runs)"
  printf '  %-46s %12s\n' "  the nominal sizing's, from the input's profile" "$(field "$pm" nominal_runs)"
  printf '  %-46s %12s\n' "samples not sized" "$(field "$pm" failed)"
fi
