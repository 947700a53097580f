#!/bin/sh
# The lint stage (the first step of .ci/run): every check of style and
# analysis, each failing the stage on a finding.
#   layers      no #include runs against the layers (tools/check-layers.py)
#   pyflakes    every Python file, the notebook's code cells too
#   clang-tidy  the bugprone and performance families (.clang-tidy) over the
#               sources of the programs, the run layer and the modules, in
#               parallel (about a minute on 15 cores; the tests are left out);
#               with --changed BASE only the sources changed since BASE
#   clang-format the C++ files against .clang-format (portable/constants.h is
#               generated and left out)
# Usage: tools/lint.sh [--changed BASE] [--fix-format]
#   --fix-format  formats the C++ files in place (the same files the check
#                 reads) and exits
set -eu
cd "$(dirname "$0")/.."
top=$(pwd)

# The check of the formatting ("no" leaves it out, for a tree not yet formatted).
check_format=yes

python=/usr/bin/python3
[ -x "$python" ] || python=python3
base=""
fix=no
while [ $# -gt 0 ]; do
  case "$1" in
    --changed) base=$2; shift 2 ;;
    --fix-format) fix=yes; shift ;;
    *) echo "usage: tools/lint.sh [--changed BASE] [--fix-format]" >&2; exit 2 ;;
  esac
done

# The C++ files that clang-format keeps in the house style.
format_files() { git ls-files '*.cpp' '*.h' | grep -v '^portable/constants\.h$'; }

if [ "$fix" = yes ]; then
  format_files | xargs clang-format -i
  echo "lint: formatted $(format_files | wc -l) files"
  exit 0
fi

status=0
step() { echo "lint: $*"; }
failed() { echo "lint: FAILED $*"; status=1; }

step "layers"
"$python" tools/check-layers.py || failed "layers"

step "pyflakes"
work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT
for nb in $(git ls-files '*.ipynb'); do
  out=$work/$(echo "$nb" | tr / _).py
  "$python" -c 'import json, sys
cells = json.load(open(sys.argv[1]))["cells"]
print("\n\n".join("".join(c["source"]) for c in cells if c["cell_type"] == "code"))' "$nb" >"$out"
done
# shellcheck disable=SC2046
"$python" -m pyflakes $(git ls-files '*.py') "$work"/*.py || failed "pyflakes"

step "clang-tidy"
jobs=$(nproc 2>/dev/null || echo 2)
cmake -S . -B build-lint -DCMAKE_BUILD_TYPE=Release -DBUILD_TESTING=OFF -DCMAKE_EXPORT_COMPILE_COMMANDS=ON >/dev/null
sources='^(?!.*/(build[^/]*|tests|bench|fuzz)/).*\.cpp$'
if [ -n "$base" ]; then
  # The changed sources, and every source when a header changed.
  changed=$(git diff --name-only "$base" -- '*.cpp' '*.h' | grep -v '^\(tests\|bench\|fuzz\)/' || true)
  if printf '%s\n' "$changed" | grep -q '\.h$'; then :
  elif [ -z "$changed" ]; then sources=''
  else sources=$(printf '%s\n' "$changed" | sed "s|^|$top/|; s|\.|\\\\.|g" | paste -sd'|' -); sources="^($sources)\$"
  fi
fi
if [ -n "$sources" ]; then
  started=$(date +%s)
  run-clang-tidy -p build-lint -j "$jobs" -quiet "$sources" >"$work/tidy.log" 2>&1 || true
  if grep -q 'error:\|warning:' "$work/tidy.log"; then
    grep -A3 'error:\|warning:' "$work/tidy.log" | grep -v '^--$'
    failed "clang-tidy"
  fi
  step "clang-tidy took $(( $(date +%s) - started )) s on $jobs jobs"
fi

if [ "$check_format" = yes ]; then
  step "clang-format"
  format_files | xargs clang-format --dry-run -Werror || failed "clang-format (tools/lint.sh --fix-format formats the files)"
else
  step "clang-format: not checked yet (check_format in tools/lint.sh)"
fi

[ "$status" -eq 0 ] && step "every check passed"
exit $status
