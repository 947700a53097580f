#!/bin/sh
# The figures of docs/tarvex-physics.md as the given tarvex makes them: every
# line of the table that docs/physics/grid-study.sh prints is a line of the
# document, character for character.
# Usage: tests/physics-doc.sh TARVEX
set -eu
top=$(cd "$(dirname "$0")/.." && pwd)
work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT
sh "$top/docs/physics/grid-study.sh" "$1" "$work/runs" > "$work/table"
[ "$(wc -l < "$work/table")" -eq 10 ] || { cat "$work/table"; echo "physics-doc: the grid study printed no table" >&2; exit 1; }
status=0
while IFS= read -r line; do
  grep -qxF -- "$line" "$top/docs/tarvex-physics.md" ||
    { echo "physics-doc: not in docs/tarvex-physics.md: $line" >&2; status=1; }
done < "$work/table"
exit $status
