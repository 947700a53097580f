#!/bin/sh
# Cross-builds both programs for Windows with MinGW-w64, runs every example under
# wine and checks that the Windows build writes the same files as the Linux build
# in build/: every text record ends in CR LF and the text is the same once the CR
# is removed; the tapes are identical byte for byte.
set -eu
cd "$(dirname "$0")/.."
top=$(pwd)
jobs=$(nproc 2>/dev/null || echo 2)
cmake -S . -B build >/dev/null
cmake --build build -j "$jobs" --target tarvex velmor >/dev/null
cmake -S . -B build-win -DCMAKE_TOOLCHAIN_FILE=cmake/mingw-w64.cmake -DBUILD_TESTING=OFF >/dev/null
cmake --build build-win -j "$jobs" --target tarvex velmor >/dev/null

work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT
export WINEDEBUG=-all WINEPREFIX="$work/wineprefix"
# A build directory whose programs are the Windows executables run under wine.
for prog in tarvex velmor; do
  mkdir -p "$work/shim/$prog"
  printf '#!/bin/sh\nexec wine "%s/build-win/%s/%s.exe" "$@"\n' "$top" "$prog" "$prog" > "$work/shim/$prog/$prog"
  chmod +x "$work/shim/$prog/$prog"
done

# Set up the wine prefix once, so that its messages stay out of the runs.
wineboot -i >/dev/null 2>&1 || true

# Every file of a Linux run against the file of the same name of a Windows run:
# tapes byte for byte, text with CR LF record ends and otherwise the same.
# Prints "<label>: ..." for each difference; false when there is one.
same() {
  ok=0
  for file in "$1"/*; do
    [ -f "$file" ] || continue
    base=$(basename "$file")
    win="$2/$base"
    case "$base" in
      console.txt) ;;
      *.f7|*.f8|*.f9)
        cmp -s "$file" "$win" || { echo "$3/$base: tapes differ"; ok=1; } ;;
      *.in|*.dat) ;;
      *)
        if [ -s "$win" ] && grep -q "$(printf '[^\r]$')" "$win"; then
          echo "$3/$base: a record does not end in CR LF"; ok=1
        fi
        tr -d '\r' < "$win" | cmp -s - "$file" || { echo "$3/$base: text differs"; ok=1; } ;;
    esac
  done
  return $ok
}

status=0
for dir in examples/*/; do
  name=$(basename "$dir")
  [ -f "$dir/run" ] || continue
  for side in linux windows; do
    build="$top/build"
    [ "$side" = windows ] && build="$work/shim"
    mkdir -p "$work/$side/$name"
    (cd "$work/$side/$name" && sh "$top/$dir/run" "$build" "$top/$dir" > console.txt 2>&1)
  done
  if same "$work/linux/$name" "$work/windows/$name" "$name"; then
    echo "$name: same files on Linux and Windows"
  else
    status=1
  fi
done

# The command line of the Windows build: an input argument, -o, and a batch of
# two runs at once; every run gives the files of the prompted Linux run.
cli=$work/cli
mkdir -p "$cli"
cp examples/tarvex-plot/spherecone.in examples/tarvex-blunt/blunt.in examples/tarvex-twocases/arcjet.in \
   examples/velmor-compressor/stage1.dat examples/velmor-compressor/stage2.dat "$cli/"
check() {  # label, status, Linux directory, Windows directory
  if [ "$2" -ne 0 ]; then
    echo "$1: exit status $2"; cat "$cli/stderr.txt"; status=1
  elif same "$3" "$4" "$1"; then
    echo "$1: same files as the prompted Linux run"
  else
    status=1
  fi
}
rc=0; (cd "$cli" && wine "$top/build-win/tarvex/tarvex.exe" --csv spherecone.in >/dev/null 2>"$cli/stderr.txt") || rc=$?
mkdir -p "$cli/here" && mv "$cli"/tarvex.* "$cli"/tarvex-*.csv "$cli/here/" 2>/dev/null || true
check "tarvex INPUT" "$rc" "$work/linux/tarvex-plot" "$cli/here"
rc=0; (cd "$cli" && wine "$top/build-win/tarvex/tarvex.exe" -q --csv -o runs/one spherecone.in >/dev/null 2>"$cli/stderr.txt") || rc=$?
check "tarvex -o DIR INPUT" "$rc" "$work/linux/tarvex-plot" "$cli/runs/one"
rc=0; (cd "$cli" && wine "$top/build-win/tarvex/tarvex.exe" -q --csv -j 2 -o batch blunt.in arcjet.in >/dev/null 2>"$cli/stderr.txt") || rc=$?
check "tarvex -j 2 (blunt)" "$rc" "$work/linux/tarvex-blunt" "$cli/batch/blunt"
check "tarvex -j 2 (arcjet)" "$rc" "$work/linux/tarvex-twocases" "$cli/batch/arcjet"
rc=0; (cd "$cli" && wine "$top/build-win/velmor/velmor.exe" -q --csv -o deck stage1.dat >/dev/null 2>"$cli/stderr.txt") || rc=$?
check "velmor -o DIR DECK" "$rc" "$work/linux/velmor-compressor" "$cli/deck"

# Ctrl-C reaches the Windows build as a console control event (wine delivers a
# SIGINT of its process that way): the run stops at its next time step, keeps
# its files as .partial files and ends with status 130.
long=$cli/interrupt
mkdir -p "$long"
sed -e 's/ tauo = 0.0, deltau = 0.5, dtmax = 0.5, endtau = 400.0/ tauo = 0.0, deltau = 0.0005, dtmax = 0.0005, endtau = 40000.0/' \
    -e 's/prfreq = 50.0/prfreq = 0.5/' examples/tarvex-sizing/panel.in > "$long/long.in"
(cd "$long" && exec wine "$top/build-win/tarvex/tarvex.exe" -q --no-debug-log -o r long.in >/dev/null 2>stderr.txt) &
waited=0
while [ ! -s "$long/r/.tarvex.out."*.tmp ] 2>/dev/null && [ "$waited" -lt 300 ]; do sleep 0.1; waited=$((waited + 1)); done
pid=$(pgrep -f "tarvex.exe -q --no-debug-log -o r long.in" | head -n 1)
rc=0
if [ -n "$pid" ]; then kill -INT "$pid"; fi
wait $! || rc=$?
if [ "$rc" -eq 130 ] && [ -s "$long/r/tarvex.out.partial" ] && [ ! -e "$long/r/tarvex.out" ] &&
   grep -q '^tarvex: long.in: interrupted at case 1, tau ' "$long/stderr.txt"; then
  echo "tarvex interrupted by Ctrl-C: status 130, the files kept as .partial files"
else
  echo "tarvex interrupted by Ctrl-C: status $rc"; cat "$long/stderr.txt"; ls -a "$long/r"; status=1
fi

# The .zip of the Windows build holds both programs.
if (cd build-win && cpack -G ZIP -B "$work/zip" >"$work/cpack.log" 2>&1); then
  zip=$(ls "$work"/zip/*.zip)
  for f in bin/tarvex.exe bin/velmor.exe; do
    python3 -m zipfile -l "$zip" | grep -q "/$f " || { echo "$(basename "$zip"): $f missing"; status=1; }
  done
  echo "$(basename "$zip"): both programs"
else
  cat "$work/cpack.log"; status=1
fi
exit "$status"
