#!/bin/sh
# Fails when a C++ file of the project differs from what clang-format makes of it under the
# root's .clang-format; `cmake/check-format.sh --fix` rewrites them in place.
set -eu
cd "$(dirname "$0")/.."
files=$(git ls-files '*.cpp' '*.h' 2>/dev/null || find . -path ./build -prune -o \( -name '*.cpp' -o -name '*.h' \) -print)
if [ "${1:-}" = "--fix" ]; then
    clang-format -i $files
    exit 0
fi
clang-format --dry-run -Werror $files
