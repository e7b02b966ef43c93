#!/bin/sh
# instructions.sh <plugin_frames> <plugin> <label:program>... : instructions per stereo frame of
# processReplacing under callgrind, for each host block of BLOCKS (default 64 and 512). Each
# figure is the difference of two runs (SHORT and LONG frames), so loading and set-up cancel
# out. <plugin> is a plug-in file or peer:<name> (see plugin_frames). With FORMAT=tsv the rows
# are "<plugin name>/<label>/<block><TAB><instructions>", for the baseline check.
set -eu
frames_tool=$1
plugin=$2
shift 2
SHORT=${SHORT:-4096}
LONG=${LONG:-69632}
BLOCKS=${BLOCKS:-64 512}
FORMAT=${FORMAT:-table}
name=$(basename "${plugin#peer:}" .so)
out=$(mktemp -d)
trap 'rm -rf "$out"' EXIT

count() { # program block frames
    valgrind --tool=callgrind --callgrind-out-file="$out/cg" "$frames_tool" "$plugin" "$1" "$2" "$3" >/dev/null 2>&1 ||
        { echo "$frames_tool $plugin $1 $2 $3 failed under callgrind" >&2; exit 1; }
    sed -n 's/^summary: *\([0-9]*\).*/\1/p; s/^totals: *\([0-9]*\).*/\1/p' "$out/cg" | head -n 1
}

[ "$FORMAT" = tsv ] || printf '%-16s %-28s %6s %14s\n' "plug-in" "case" "block" "instr/frame"
for case in "$@"; do
    label=${case%:*}
    program=${case##*:}
    for block in $BLOCKS; do
        short=$(count "$program" "$block" "$SHORT")
        long=$(count "$program" "$block" "$LONG")
        awk -v p="$name" -v l="$label" -v b="$block" -v s="$short" -v L="$long" -v n=$((LONG - SHORT)) -v f="$FORMAT" \
            'BEGIN { v = (L - s) / n; if (f == "tsv") printf "%s/%s/%d\t%.1f\n", p, l, b, v;
                     else printf "%-16s %-28s %6d %14.1f\n", p, l, b, v }'
    done
done
