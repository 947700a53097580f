#!/bin/sh
# Makes the packages of the Linux build (cpack: .tar.gz and .deb) and checks
# them: both hold the same files; the programs of the unpacked Debian package
# run an example from the installed examples with arguments and give the same
# files as the build's own programs; the installed plot tool finds its gnuplot
# scripts; the installed example scripts run without a build tree; the
# installed Python modules (where the build has them) import and run an
# installed example into the files of the build's program.
# Usage: tests/packages.sh [BUILD_DIR]   (default: build)
set -eu
cd "$(dirname "$0")/.."
top=$(pwd)
build=${1:-build}
case "$build" in /*) ;; *) build=$top/$build ;; esac
cmake -S . -B "$build" >/dev/null
targets="tarvex velmor"
# The Python modules are installed too where the build makes them.
if cmake --build "$build" --target help 2>/dev/null | grep -q tarvex_python; then targets="$targets tarvex_python velmor_python"; fi
cmake --build "$build" -j "$(nproc 2>/dev/null || echo 2)" --target $targets >/dev/null
work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT
(cd "$build" && cpack -B "$work/packages" >"$work/cpack.log" 2>&1) || { cat "$work/cpack.log" >&2; exit 1; }
deb=$(ls "$work"/packages/*.deb)
tgz=$(ls "$work"/packages/*.tar.gz)
fail() { echo "packages: $*" >&2; exit 1; }

dpkg-deb -x "$deb" "$work/root"
mkdir "$work/tgz"
tar -xzf "$tgz" -C "$work/tgz"
(cd "$work/root/usr" && find . -type f | sort) > "$work/deb.list"
(cd "$work/tgz"/*/ && find . -type f | sort) > "$work/tgz.list"
# The same files, the Python packages where each package's Python reads them:
# Debian's lib/python3/dist-packages, the .tar.gz's lib/python3.X/site-packages
# (the user site, unpacked into ~/.local).
python_dirs() { sed 's#^\./lib/python3[.0-9]*/\(dist\|site\)-packages/#./PYTHON/#' "$1" | sort; }
python_dirs "$work/deb.list" > "$work/deb.python"
python_dirs "$work/tgz.list" > "$work/tgz.python"
cmp -s "$work/deb.python" "$work/tgz.python" || fail "the .deb and the .tar.gz hold different files"
for f in bin/tarvex bin/velmor bin/plot-tarvex bin/plot-velmor share/tarvex-velmor/tools/plot-tarvex.sh \
         share/tarvex-velmor/tools/tarvex-plots.gp share/doc/tarvex-velmor/README.md \
         share/doc/tarvex-velmor/docs/tarvex-input.md share/doc/tarvex-velmor/examples/tarvex-plot/spherecone.in; do
  grep -qx "./$f" "$work/deb.list" || fail "$f is not in the package"
done
# The plot tools it installs run gnuplot: the package recommends it.
dpkg-deb -f "$deb" Recommends | grep -q 'gnuplot-nox' || fail "the .deb does not recommend gnuplot-nox: $(dpkg-deb -f "$deb" Recommends)"
bin=$work/root/usr/bin
[ "$("$bin/tarvex" --version)" = "tarvex $(sed -n 's/^project(tarvex_velmor VERSION \([0-9.]*\).*/\1/p' CMakeLists.txt)" ] ||
  fail "the installed tarvex gives another version"

examples=$work/root/usr/share/doc/tarvex-velmor/examples
mkdir "$work/installed" "$work/built"
cp "$examples/tarvex-plot/spherecone.in" "$work/installed/"
cp "$examples/tarvex-plot/spherecone.in" "$work/built/"
(cd "$work/installed" && "$bin/tarvex" -q --csv -o run spherecone.in >/dev/null)
(cd "$work/built" && "$build/tarvex/tarvex" -q --csv -o run spherecone.in >/dev/null)
for f in "$work/built/run"/*; do
  cmp -s "$f" "$work/installed/run/$(basename "$f")" || fail "$(basename "$f") differs between installed and built tarvex"
done
# The installed example scripts without a build tree: run where they are
# installed they find the programs of their own installation (nothing on
# PATH), a copy elsewhere finds them on PATH; each gives the files that the
# same script gives with the build's programs.
same_dirs() {
  (cd "$1" && find . -type f | sort) > "$work/a.list"
  (cd "$2" && find . -type f | sort) > "$work/b.list"
  cmp -s "$work/a.list" "$work/b.list" || fail "$3: other files than with the build's programs"
  while read -r f; do cmp -s "$1/$f" "$2/$f" || fail "$3: $f differs from the run with the build's programs"; done <"$work/a.list"
}
for example in tarvex-plot velmor-compressor; do
  mkdir "$work/script-$example" "$work/built-$example" "$work/path-$example"
  (cd "$work/built-$example" && sh "$top/examples/$example/run" "$build" "$top/examples/$example" >/dev/null 2>&1) ||
    fail "examples/$example/run failed with the build's programs"
  (cd "$work/script-$example" && PATH=/usr/bin:/bin sh "$examples/$example/run" >/dev/null 2>&1) ||
    fail "the installed $example/run failed"
  same_dirs "$work/script-$example" "$work/built-$example" "the installed $example/run"
  cp -R "$examples/$example" "$work/copy-$example"
  (cd "$work/path-$example" && PATH=$bin:/usr/bin:/bin sh "$work/copy-$example/run" >/dev/null 2>&1) ||
    fail "a copy of the installed $example/run failed with the programs on PATH"
  same_dirs "$work/path-$example" "$work/built-$example" "a copy of the installed $example/run"
done
if command -v gnuplot >/dev/null 2>&1; then
  "$bin/plot-tarvex" "$work/installed/run" "$work/images" >/dev/null || fail "the installed plot tool failed"
  [ -s "$work/images/tarvex-contours.png" ] && [ -s "$work/images/tarvex-history-tsurf.png" ] ||
    fail "the installed plot tool made no picture"
  # Through a symlink to the entry point, as a user's own bin/ would hold it.
  mkdir -p "$work/mybin"
  ln -s "$bin/plot-tarvex" "$work/mybin/plot-tarvex"
  "$work/mybin/plot-tarvex" --help | grep -q "^Usage: plot-tarvex.sh" || fail "plot-tarvex --help through a symlink"
  "$work/mybin/plot-tarvex" -o "$work/linked" "$work/installed/run" >/dev/null ||
    fail "the installed plot tool failed through a symlink"
  [ -s "$work/linked/tarvex-history-tsurf.png" ] || fail "the plot tool made no picture through a symlink"
fi
case "$targets" in
  *tarvex_python*)
    modules=lib/python3/dist-packages
    site=$(cd "$work/tgz"/*/ && ls -d lib/python3.*/site-packages)
    for m in tarvex velmor; do
      ls "$work/root/usr/$modules/$m"/_core.cpython-*.so >/dev/null 2>&1 || fail "the Python package $m is not in the .deb"
      [ -f "$work/root/usr/$modules/$m"-*.dist-info/METADATA ] || fail "the .deb has no metadata of the Python package $m"
      [ -f "$(echo "$work/tgz"/*/)$site/$m/__init__.py" ] || fail "the .tar.gz has no Python package $m in $site"
    done
    mkdir "$work/python"
    cp "$examples/tarvex-plot/spherecone.in" "$work/python/"
    (cd "$work/python" && PYTHONPATH="$work/root/usr/$modules" /usr/bin/python3 -c '
import sys, tarvex, velmor
assert tarvex.__file__.startswith(sys.argv[1]) and velmor.__file__.startswith(sys.argv[1])
r = tarvex.run("spherecone.in", output_dir="run", csv=True)
assert r.status == 0 and len(r.field) > 0, r
v = velmor.run(sys.argv[2])
assert v.status == 0 and len(v.stations) > 0, v
' "$work/root/usr/$modules" "$examples/velmor-exhaust-diffuser/diffuser.dat") || fail "the installed Python modules do not run"
    for f in "$work/built/run"/*; do
      cmp -s "$f" "$work/python/run/$(basename "$f")" || fail "$(basename "$f") differs between the installed module and built tarvex"
    done
    [ "$(ls "$work/python/run" | wc -l)" = "$(ls "$work/built/run" | wc -l)" ] || fail "the installed module wrote other files"
    ;;
esac
echo "packages: $(basename "$deb") and $(basename "$tgz"): $(wc -l <"$work/deb.list") files each, installed programs run"
