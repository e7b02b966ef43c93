#!/bin/sh
# check-instructions.sh <plugin_frames> <distortion.so> <chorus.so> <baseline> [--write]
# Instructions per stereo frame of the cases of cases.txt marked counted under callgrind (about
# two seconds of audio per case), compared with the committed baseline: fails when a figure is more
# than 10 % above it. --write records the figures as the new baseline instead.
set -eu
frames_tool=$1
distortion=$2
chorus=$3
baseline=$4
here=$(dirname "$0")
command -v valgrind >/dev/null 2>&1 || { echo "valgrind missing: instruction check skipped"; exit 77; }

# The cases of cases.txt marked counted, as instructions.sh takes them: label:program.
counted() {
    awk -v effect="$1" '$1 == effect { for (i = 4; i <= NF; ++i) if ($i == "counted") print $3 ":" $2 }' \
        "$here/cases.txt"
}

measured=$(mktemp)
trap 'rm -f "$measured"' EXIT
export SHORT=2048 LONG=90112 FORMAT=tsv BLOCKS="64 512"
# Unquoted: one argument per case.
"$here/instructions.sh" "$frames_tool" "$distortion" $(counted distortion) >>"$measured"
"$here/instructions.sh" "$frames_tool" "$chorus" $(counted chorus) >>"$measured"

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
