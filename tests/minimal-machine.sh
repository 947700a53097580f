#!/bin/sh
# The README's set-up on a minimal Debian 12: a root file system made by
# debootstrap --variant=minbase bookworm, with nothing but the packages that
# docs/installing.md (the README's page for it) names for a minimal machine
# and for making the packages, installed
# --no-install-recommends as .ci/run installs them. Inside it, a fresh clone of
# this repository (the commit checked out here) runs the README's two commands
# as written, ./examples.sh and ./test.sh (which leaves out, and lists, the
# checks whose tools are not named for a minimal machine), then the cpack line
# of docs/installing.md; the Debian package it makes is installed there, and the
# installed tarvex and an installed example script run.
#
# The prepared root file system (before the clone) is kept as a tar file in
# BUILD_DIR/minimal/ and, where it can be written, in /var/cache/tarvex-velmor/,
# named by the package list, so that a machine pays for debootstrap and the
# packages once: a fresh clone (CI) unpacks the machine's copy. Each run starts
# from that tar file, so nothing of an earlier run is left inside.
#
# Needs root, debootstrap, unshare (util-linux), git, and the network the first
# time. Prints what each part cost.
# Usage: tests/minimal-machine.sh [BUILD_DIR]   (default: build)
set -eu
cd "$(dirname "$0")/.."
top=$(pwd)
build=${1:-build}
case "$build" in /*) ;; *) build=$top/$build ;; esac
fail() { echo "minimal-machine: $*" >&2; exit 1; }
[ "$(id -u)" = 0 ] || fail "needs root (debootstrap, chroot)"
for tool in debootstrap unshare chroot git; do
  command -v "$tool" >/dev/null 2>&1 || fail "needs $tool (Debian: debootstrap, util-linux, git)"
done
git -C "$top" rev-parse HEAD >/dev/null 2>&1 || fail "$top is not a git checkout: nothing to clone"

# The packages as docs/installing.md names them: the line of the minimal
# machine and the line of the packages (each a list in backticks).
named() { sed -n "s/.*$1[^\`]*\`\([^\`]*\)\`.*/\1/p" docs/installing.md | head -n 1; }
minimal=$(named 'a minimal Debian 12 needs')
packaging=$(named 'Making the packages with `cpack` needs')
[ -n "$minimal" ] || fail "docs/installing.md names no packages for a minimal Debian 12"
[ -n "$packaging" ] || fail "docs/installing.md names no packages for cpack"
packages="$minimal $packaging"

elapsed() { echo "$(( $(date +%s) - $1 )) s"; }
start=$(date +%s)
key=$(printf 'bookworm minbase 1 %s\n' "$packages" | cksum | cut -d' ' -f1)
mkdir -p "$build/minimal"
tarball=$build/minimal/bookworm-$key.tar
machine=/var/cache/tarvex-velmor/minimal-bookworm-$key.tar
root=$build/minimal/root
# A root file system is never removed while anything is mounted in it (the
# mounts of a run live in its own mount namespace and end with it).
clear_root() {
  if [ -d "$root" ]; then
    ! grep -q " $root/" /proc/mounts || fail "$root has file systems mounted in it: not removed"
    rm -rf "$root"
  fi
}
clear_root
# The two copies share their blocks where they can (one file system).
copy() { ln -f "$1" "$2" 2>/dev/null || { cp "$1" "$2.tmp" && mv "$2.tmp" "$2"; }; }
if [ ! -f "$tarball" ] && [ -f "$machine" ]; then
  copy "$machine" "$tarball"
fi
if [ -f "$tarball" ]; then
  mkdir "$root"
  tar -C "$root" -xf "$tarball"
  echo "minimal-machine: the root file system from $tarball ($(elapsed "$start"))"
else
  log=$build/minimal/debootstrap.log
  debootstrap --variant=minbase bookworm "$root" >"$log" 2>&1 || { tail -n 20 "$log" >&2; fail "debootstrap failed"; }
  cp /etc/resolv.conf "$root/etc/resolv.conf" 2>/dev/null || true
  chroot "$root" /usr/bin/env -i PATH=/usr/sbin:/usr/bin:/sbin:/bin DEBIAN_FRONTEND=noninteractive sh -c "
    apt-get update -qq && apt-get install -y -qq --no-install-recommends $packages && apt-get clean" >>"$log" 2>&1 ||
    { tail -n 20 "$log" >&2; fail "installing $packages failed"; }
  tar -C "$root" -cf "$tarball.tmp" . && mv "$tarball.tmp" "$tarball"
  if mkdir -p "$(dirname "$machine")" 2>/dev/null; then copy "$tarball" "$machine" 2>/dev/null || true; fi
  echo "minimal-machine: debootstrap --variant=minbase bookworm and $packages ($(elapsed "$start"))"
fi

git clone -q "$top" "$root/src"
git -C "$root/src" checkout -q "$(git -C "$top" rev-parse HEAD)"
[ -z "$(git -C "$top" status --porcelain --untracked-files=no 2>/dev/null)" ] ||
  echo "minimal-machine: the clone has the commit $(git -C "$top" rev-parse --short HEAD), not the changes not yet committed"
version=$(sed -n 's/^project(tarvex_velmor VERSION \([0-9.]*\).*/\1/p' CMakeLists.txt)
# The packaging line, as written.
cpack_line=$(sed -n 's/^    \(cmake -S .*cpack)\)$/\1/p' docs/installing.md | head -n 1)
[ -n "$cpack_line" ] || fail "docs/installing.md has no cpack line"

# Inside: the README's commands, one after another, each timed; a clean
# environment (no CI variable: the tests that need an unprivileged user skip
# as root, as they do for a user who runs ./test.sh as root).
inside=$(cat <<END
set -e
cd /src
t=\$(date +%s)
./examples.sh >/tmp/examples.log 2>&1 || { cat /tmp/examples.log; echo "minimal-machine: ./examples.sh failed"; exit 1; }
[ -s out/tarvex-plot/tarvex.out ] && [ -s out/velmor-compressor/velmor.out ] || { echo "minimal-machine: ./examples.sh made no results in out/"; exit 1; }
echo "minimal-machine: ./examples.sh passed (\$((\$(date +%s) - t)) s)"
t=\$(date +%s)
./test.sh >/tmp/test.log 2>&1 || { cat /tmp/test.log; echo "minimal-machine: ./test.sh failed"; exit 1; }
grep -E '^[0-9]+% tests passed' /tmp/test.log | sed 's/^/minimal-machine: .\/test.sh: /'
sed -n '/^test.sh: left out/,\$p' /tmp/test.log
echo "minimal-machine: ./test.sh passed (\$((\$(date +%s) - t)) s)"
t=\$(date +%s)
sh -c '$cpack_line' >/tmp/cpack.log 2>&1 || { cat /tmp/cpack.log; echo "minimal-machine: $cpack_line failed"; exit 1; }
apt-get install -y -qq --no-install-recommends ./build/tarvex-velmor_${version}_amd64.deb >/tmp/install.log 2>&1 ||
  { cat /tmp/install.log; echo "minimal-machine: the .deb does not install"; exit 1; }
[ "\$(tarvex --version)" = "tarvex $version" ] || { echo "minimal-machine: the installed tarvex: \$(tarvex --version)"; exit 1; }
mkdir /tmp/installed && cd /tmp/installed
sh /usr/share/doc/tarvex-velmor/examples/tarvex-plot/run >/dev/null
[ -s tarvex.out ] || { echo "minimal-machine: the installed example made no report"; exit 1; }
echo "minimal-machine: cpack, the .deb installed, its tarvex and example run (\$((\$(date +%s) - t)) s)"
END
)
unshare --mount --fork sh -c '
  mount --rbind /dev "$1/dev" && mount -t proc proc "$1/proc" &&
  exec chroot "$1" /usr/bin/env -i PATH=/usr/local/bin:/usr/sbin:/usr/bin:/sbin:/bin HOME=/root LANG=C.UTF-8 \
    DEBIAN_FRONTEND=noninteractive sh -c "$2"' sh "$root" "$inside" || fail "the README's set-up failed on the minimal machine"
clear_root
echo "minimal-machine: passed in $(elapsed "$start")"
