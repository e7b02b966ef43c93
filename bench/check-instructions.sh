#!/bin/sh
# check-instructions.sh <plugin_frames> <distortion.so> <chorus.so> <baseline> [--write]
# Instructions per stereo frame of a few programs of both plug-ins under callgrind (about two
# seconds of audio per case), compared with the committed baseline: fails when a figure is more
# than 10 % above it. --write records the figures as the new baseline instead.
set -eu
frames_tool=$1
distortion=$2
chorus=$3
baseline=$4
here=$(dirname "$0")
command -v valgrind >/dev/null 2>&1 || { echo "valgrind missing: instruction check skipped"; exit 77; }

measured=$(mktemp)
trap 'rm -f "$measured"' EXIT
export SHORT=2048 LONG=90112 FORMAT=tsv BLOCKS="64 512"
"$here/instructions.sh" "$frames_tool" "$distortion" "clean:0" "hi-gain:3" >>"$measured"
"$here/instructions.sh" "$frames_tool" "$chorus" "mode1:0" "mode2:5" "mode3:1" "mode4:4" >>"$measured"

if [ "${5:-}" = "--write" ]; then
    cp "$measured" "$baseline"
    cat "$baseline"
    exit 0
fi
awk -F '\t' 'NR == FNR { base[$1] = $2; next }
    { limit = base[$1] * 1.10
      if (!($1 in base)) { printf "%-32s %8.1f  (no baseline)\n", $1, $2; next }
      status = $2 > limit ? "RISE" : "ok"
      printf "%-32s %8.1f  baseline %8.1f  %s\n", $1, $2, base[$1], status
      if ($2 > limit) failed = 1 }
    END { exit failed }' "$baseline" "$measured"
