#!/bin/sh
# instructions.sh <plugin_frames> <plugin> <label:program>... : instructions per stereo frame of
# processReplacing under callgrind, for host blocks of 64 and 512 frames. Each figure is the
# difference of two runs (SHORT and LONG frames), so loading and set-up cancel out.
set -eu
frames_tool=$1
plugin=$2
shift 2
SHORT=${SHORT:-4096}
LONG=${LONG:-69632}
out=$(mktemp -d)
trap 'rm -rf "$out"' EXIT

count() { # program block frames
    valgrind --tool=callgrind --callgrind-out-file="$out/cg" "$frames_tool" "$plugin" "$1" "$2" "$3" >/dev/null 2>&1
    sed -n 's/^summary: *\([0-9]*\).*/\1/p; s/^totals: *\([0-9]*\).*/\1/p' "$out/cg" | head -n 1
}

printf '%-28s %6s %14s\n' "program" "block" "instr/frame"
for case in "$@"; do
    label=${case%:*}
    program=${case##*:}
    for block in 64 512; do
        short=$(count "$program" "$block" "$SHORT")
        long=$(count "$program" "$block" "$LONG")
        awk -v l="$label" -v b="$block" -v s="$short" -v L="$long" -v n=$((LONG - SHORT)) \
            'BEGIN { printf "%-28s %6d %14.1f\n", l, b, (L - s) / n }'
    done
done
