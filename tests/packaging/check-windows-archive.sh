#!/bin/sh
# check-windows-archive.sh <archive> <expected files> <x64 DLL folder> <x86 DLL folder> <version>
#                          <source> <build>
# The Windows archive: exactly the expected files; the modules (VST 2 DLLs, VST 3 modules) release
# modules, the DLLs with the entries of those the Windows builds made; and a text for Windows users
# of this version. Skipped (77) without those builds.
set -eu
archive=$1 expected=$2 x64=$3 x86=$4 version=$5 source=$6 build=$7
if [ ! -f "$archive" ]; then
    echo "no Windows archive (the Windows builds are missing)"
    exit 77
fi
scratch=$(mktemp -d)
trap 'rm -rf "$scratch"' EXIT
failed=0
fail() { echo "FAILED: $*"; failed=1; }

unzip -Z1 "$archive" | grep -v '/$' | sort > "$scratch/files"
diff -u "$expected" "$scratch/files" || fail "the archive holds other files than expected (- expected, + archived)"
unzip -q "$archive" -d "$scratch"
top=$(head -1 "$expected" | cut -d/ -f1)
exports() { x86_64-w64-mingw32-objdump -p "$1" | sed -n '/Ordinal\/Name Pointer/,/^$/p'; }
for pair in "x64 $x64" "x86 $x86"; do
    set -- $pair
    for dll in "$scratch/$top/$1"/*.dll; do
        [ "$(exports "$dll")" = "$(exports "$2/$(basename "$dll")")" ] ||
            fail "$1/$(basename "$dll") has other entries than the DLL the build made"
    done
done
"$(dirname "$0")/check-release-modules.sh" "$source" "$build" \
    $(find "$scratch/$top" -type f \( -name '*.dll' -o -name '*.vst3' \))  ||
    fail "modules that are not release modules"
grep -q "$version" "$scratch/$top/README.txt" || fail "README.txt does not name version $version"
exit $failed
