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
  before=$status
  status=0
  for file in "$work/linux/$name"/*; do
    base=$(basename "$file")
    win="$work/windows/$name/$base"
    case "$base" in
      *.f7|*.f8|*.f9)
        cmp -s "$file" "$win" || { echo "$name/$base: tapes differ"; status=1; } ;;
      *.in|*.dat) ;;
      *)
        if [ -s "$win" ] && grep -q "$(printf '[^\r]$')" "$win"; then
          echo "$name/$base: a record does not end in CR LF"; status=1
        fi
        tr -d '\r' < "$win" | cmp -s - "$file" || { echo "$name/$base: text differs"; status=1; } ;;
    esac
  done
  [ "$status" -eq 0 ] && echo "$name: same files on Linux and Windows"
  [ "$before" -eq 0 ] || status=1
done
exit "$status"
