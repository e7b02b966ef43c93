#!/bin/sh
# check-dll-tables.sh <objdump> [--exports="<name> ..."] <dll> ...
# A plug-in DLL exports exactly main and VSTPluginMain (or the names given, sorted), undecorated,
# and imports system DLLs only (no C++ runtime, no thread library). Exits with 77 (skipped) when
# a DLL or the tool is missing.
set -eu
objdump=$1
shift
expected="VSTPluginMain main"
case "${1:-}" in
    --exports=*) expected=${1#--exports=}; shift ;;
esac
if ! command -v "$objdump" >/dev/null 2>&1; then
    echo "$objdump is not installed"
    exit 77
fi
allowed='^(KERNEL32|USER32|GDI32|msvcrt)\.dll$'
status=0
for dll in "$@"; do
    if [ ! -f "$dll" ]; then
        echo "not built: $dll"
        exit 77
    fi
    tables=$("$objdump" -p "$dll")
    # The export table's name list: lines "[ordinal] name" after "[Ordinal/Name Pointer] Table".
    exports=$(printf '%s\n' "$tables" | sed -n '/\[Ordinal\/Name Pointer\] Table/,/^$/p' |
              sed -n 's/^[[:space:]]*\[[[:space:]]*[0-9]*\][[:space:]]*//p' | LC_ALL=C sort | tr '\n' ' ')
    imports=$(printf '%s\n' "$tables" | sed -n 's/^[[:space:]]*DLL Name: //p' | LC_ALL=C sort | tr '\n' ' ')
    echo "$dll"
    echo "  exports: $exports"
    echo "  imports: $imports"
    if [ "$exports" != "$expected " ]; then
        echo "  wrong exports: expected exactly $expected"
        status=1
    fi
    for import in $imports; do
        if ! printf '%s\n' "$import" | grep -Eq "$allowed"; then
            echo "  not a system DLL: $import"
            status=1
        fi
    done
done
exit $status
