#!/bin/sh
# check-release-modules.sh <source> <build> <module>...
# Release modules as packages carry them: stripped (no debugging sections) and holding no path of
# the build machine's source or build tree.
set -eu
source=$1 build=$2
shift 2
failed=0
for module in "$@"; do
    if grep -q -a -F .debug_info "$module"; then
        echo "FAILED: $module carries debugging information"
        failed=1
    fi
    for tree in "$source" "$build"; do
        if grep -q -a -F "$tree" "$module"; then
            echo "FAILED: $module holds the path $tree"
            failed=1
        fi
    done
done
exit $failed
