#!/bin/sh
# Runs the tests that need a process bound by file permissions (an input that
# cannot be read, a working directory that cannot be written, a run file that may
# not be replaced, a run directory that cannot be locked) as an unprivileged
# user, with CI set, so that they fail rather than skip when they find themselves
# privileged all the same. As root it creates the system user fio-tests when it is
# missing and drops to it with setpriv; as any other user it runs them as that
# user. The tests make their scratch directories under a directory of that user's
# own (TMPDIR); the build tree and the sources (the test data) only need to be
# readable by it. Usage: tests/unprivileged.sh [build dir]; with --ctest-regex it
# prints the ctest regular expression of these tests (for ctest -E) and ends.
set -eu
cd "$(dirname "$0")/.."
# The tests of each test binary.
format_tests="TarvexFiles.UnreadableInputFileIsAskedForAgain TarvexFiles.UnwritableWorkingDirectoryEndsTheRunAtTheDebugLog
VelmorFiles.UnreadableDeckIsFatal VelmorFiles.UnwritableWorkingDirectoryIsFatal"
cli_tests="Touched.AWriteProtectedRunFileIsNeitherReplacedNorRemoved Lines.ADirectoryThatCannotBeLockedNamesTheInput"
tests="$format_tests $cli_tests"
if [ "${1:-}" = --ctest-regex ]; then
  echo "^($(echo $tests | tr ' ' '|'))\$"
  exit 0
fi
build=$(cd "${1:-build}" && pwd)
user=fio-tests

work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT
set --
if [ "$(id -u)" = 0 ]; then
  if ! id "$user" >/dev/null 2>&1; then
    useradd --system --no-create-home --home-dir /nonexistent --shell /usr/sbin/nologin "$user"
  fi
  chown "$user:" "$work"
  set -- setpriv --reuid="$(id -u "$user")" --regid="$(id -g "$user")" --clear-groups --no-new-privs --
  if ! "$@" test -x "$build/tests/format_tests" -a -r "$(pwd)/tests/data/velmor-decks/chained-decks/deck/second.dat"; then
    echo "$user cannot run $build/tests/format_tests or read the test data: the build tree and the sources" \
      "must be readable and searchable by other users" >&2
    exit 1
  fi
fi
for binary in format_tests cli_tests; do
  eval "these=\$$binary"
  filter=$(echo $these | tr ' ' ':')
  count=$(echo $these | wc -w)
  status=0
  "$@" env CI=1 TMPDIR="$work" HOME="$work" "$build/tests/$binary" --gtest_filter="$filter" >"$work/log" 2>&1 ||
    status=$?
  if [ "$status" -ne 0 ] || ! grep -q "^\[  PASSED  \] $count tests\.$" "$work/log"; then
    cat "$work/log"
    echo "the $count tests of $binary did not all pass as $("$@" id -un)" >&2
    exit 1
  fi
done
echo "$(echo $tests | wc -w) tests passed as $("$@" id -un) (uid $("$@" id -u)):" $tests
