#!/bin/sh
# check-windows-archive.sh <archive> <expected files> <x64 DLL folder> <x86 DLL folder> <version>
#                          <x64 CLAP folder> <x86 CLAP folder> <source> <build>
# The Windows archive: exactly the expected files; the modules (VST 2 DLLs, VST 3 modules, CLAP
# files) release modules, the DLLs and CLAP files with the entries of those the Windows builds
# made; and a text for Windows users of this version that names the VST 3 and CLAP folders. Skipped (77)
# without those builds.
set -eu
archive=$1 expected=$2 x64=$3 x86=$4 version=$5 x64_clap=$6 x86_clap=$7 source=$8 build=$9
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
for pair in "x64 $x64_clap" "x86 $x86_clap"; do
    set -- $pair
    for file in "$scratch/$top/clap/$1"/*.clap; do
        [ "$(exports "$file")" = "$(exports "$2/$(basename "$file")")" ] ||
            fail "clap/$1/$(basename "$file") has other entries than the file the build made"
    done
done
"$(dirname "$0")/check-release-modules.sh" "$source" "$build" \
    $(find "$scratch/$top" -type f \( -name '*.dll' -o -name '*.vst3' -o -name '*.clap' \)) ||
    fail "modules that are not release modules"
grep -q "$version" "$scratch/$top/README.txt" || fail "README.txt does not name version $version"
grep -q -F 'C:\Program Files\Common Files\CLAP' "$scratch/$top/README.txt" || fail "README.txt does not name the CLAP folder"
grep -q -F 'C:\Program Files\Common Files\VST3' "$scratch/$top/README.txt" || fail "README.txt does not name the VST 3 folder"
exit $failed
