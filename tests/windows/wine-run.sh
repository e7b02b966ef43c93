#!/bin/sh
# wine-run.sh <program.exe> [argument ...]
# Runs a cross-built program under Wine in $WINEPREFIX, setting the prefix up on first use.
# Arguments that are absolute paths are handed over as Windows paths (drive Z: is /).
# Exits with 77 (skipped) when the program or Wine is missing.
set -eu
program=$1
shift
if [ ! -f "$program" ]; then
    echo "not built: $program"
    exit 77
fi
if ! command -v wine >/dev/null 2>&1; then
    echo "wine is not installed"
    exit 77
fi
: "${WINEPREFIX:?WINEPREFIX must name the prefix to use}"
export WINEPREFIX
export WINEDEBUG="${WINEDEBUG:--all}"
"$(dirname "$0")/wine-prefix.sh"

windows_path() { printf 'Z:%s' "$1" | tr / '\\'; }

for argument in "$@"; do
    case "$argument" in
        /*) argument=$(windows_path "$argument") ;;
    esac
    set -- "$@" "$argument"
    shift
done
exec wine "$program" "$@"
