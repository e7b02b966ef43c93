#!/bin/sh
# render-like-built.sh <render_check> <built plug-ins> <unpacked plug-ins>
# Each plug-in unpacked from a package, loaded from there through the host library, renders every
# program sample for sample as the built one does.
set -eu
render_check=$1 built=$2 unpacked=$3
scratch=$(mktemp -d)
trap 'rm -rf "$scratch"' EXIT
failed=0
for plugin in "$built"/*.so; do
    name=$(basename "$plugin")
    "$render_check" render "$plugin" "$scratch/$name.raw" > /dev/null
    "$render_check" compare "$unpacked/$name" "$scratch/$name.raw" | tee "$scratch/compare"
    grep -q " 0 differ" "$scratch/compare" || { echo "FAILED: $unpacked/$name renders otherwise"; failed=1; }
done
exit $failed
