#!/bin/sh
# compare-renders.sh <render_check.exe> <native render_check> <folder> <dll> <so> [<dll> <so> ...]
# Renders the fixed input through each DLL under Wine (one Wine start for all), then through the
# matching native plug-in, and compares. Exits with 77 (skipped) when the Windows build is missing.
set -eu
here=$(dirname "$0")
windows=$1
native=$2
folder=$3
shift 3
mkdir -p "$folder"
render="" compare=""
while [ $# -ge 2 ]; do
    if [ ! -f "$1" ]; then
        echo "not built: $1"
        exit 77
    fi
    output="$folder/$(basename "$1" .dll).raw"
    rm -f "$output"
    render="$render $1 $output"
    compare="$compare $2 $output"
    shift 2
done
# Paths here have no spaces: they are the build tree's own.
# shellcheck disable=SC2086
"$here/wine-run.sh" "$windows" render $render
# shellcheck disable=SC2086
"$native" compare $compare
