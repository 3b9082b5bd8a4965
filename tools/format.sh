#!/usr/bin/env bash
# Formats every C++ file of ours (what git tracks, the fuzz corpora aside) with
# Debian's clang-format and the root .clang-format.
#
#   tools/format.sh           rewrites the files in place
#   tools/format.sh --check   changes nothing; lists each file that differs, exits 1
set -euo pipefail
cd "$(dirname "$0")/.."
mapfile -t files < <(git ls-files '*.cpp' '*.h' | grep -v '^tests/fuzz/corpus/')

if [ "${1:-}" = "--check" ]; then
    clang-format --style=file --dry-run --Werror "${files[@]}"
else
    clang-format --style=file -i "${files[@]}"
fi
