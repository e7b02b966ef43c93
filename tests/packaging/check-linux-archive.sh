#!/bin/sh
# check-linux-archive.sh <archive> <expected files> <render_check> <built plug-ins> <built LV2 bundles>
#                        <source> <build>
# The Linux archive: exactly the expected files, readable by all; unpacked, plug-ins and LV2
# bundles that render what the built ones render, and release modules all.
set -eu
archive=$1 expected=$2 render_check=$3 built=$4 built_lv2=$5 source=$6 build=$7
scratch=$(mktemp -d)
trap 'rm -rf "$scratch"' EXIT
failed=0
fail() { echo "FAILED: $*"; failed=1; }

tar -tzvf "$archive" > "$scratch/listing"
awk '$1 !~ /^d/ { print $6 }' "$scratch/listing" | sort > "$scratch/files"
diff -u "$expected" "$scratch/files" || fail "the archive holds other files than expected (- expected, + archived)"
! awk '$1 !~ /^d/ && $1 != "-rw-r--r--"' "$scratch/listing" | grep . || fail "files that are not 644"

tar -xzf "$archive" -C "$scratch"
top=$(head -1 "$expected" | cut -d/ -f1)
"$(dirname "$0")/render-like-built.sh" "$render_check" "$built" "$scratch/$top/vst" || fail "archived plug-ins"
"$(dirname "$0")/lv2-like-built.sh" "$built_lv2" "$scratch/$top/lv2" || fail "archived LV2 bundles"
"$(dirname "$0")/check-release-modules.sh" "$source" "$build" $(find "$scratch/$top" -type f -name '*.so') ||
    fail "modules that are not release modules"
exit $failed
