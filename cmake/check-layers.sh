#!/bin/sh
# Fails when a file of the product includes a header of a layer above its own, or of a sibling
# folder of its own layer (one effect another, one format another, the GUI kit the VST 2
# declarations). docs/architecture.md draws the layers; this is the table it draws.
set -eu
cd "$(dirname "$0")/.."

# folder, then its rank: a file may include headers of lower ranks, and of its own folder.
layers='
blocks 0
platform/os 1
platform/vst 2
platform/vst3 2
platform/clap 2
platform/gui 2
frame 3
distortion 4
chorus 4
editor 5
panels 6
formats/hosting 7
formats/vst2 8
formats/lv2 8
formats/vst3 8
formats/clap 8
formats/standalone 8
'

files=$(git ls-files '*.h' '*.cpp' '*.in' 2>/dev/null)
echo "$files" | awk -v layers="$layers" '
function folderOf(path,    best, f) {
    best = ""
    for (f in rank)
        if (index(path, f "/") == 1 && length(f) > length(best))
            best = f
    return best
}
BEGIN {
    n = split(layers, lines, "\n")
    for (i = 1; i <= n; ++i)
        if (split(lines[i], field, " ") == 2)
            rank[field[1]] = field[2]
}
{
    path = $0
    folder = folderOf(path)
    if (folder == "")
        next
    base = path
    sub(/.*\//, "", base)
    # Where each header name lives; a name in two folders is resolved to the includer'"'"'s own.
    if (base ~ /\.h$/) {
        homes[base] = (base in homes) ? homes[base] " " folder : folder
    }
    product[path] = folder
}
END {
    failed = 0
    for (path in product) {
        folder = product[path]
        while ((getline line < path) > 0) {
            if (line !~ /^#include "/)
                continue
            header = line
            sub(/^#include "/, "", header)
            sub(/".*/, "", header)
            sub(/.*\//, "", header)
            if (!(header in homes))
                continue
            split(homes[header], candidates, " ")
            home = candidates[1]
            for (c in candidates)
                if (candidates[c] == folder)
                    home = folder
            if (home == folder)
                continue
            if (rank[home] >= rank[folder]) {
                printf "%s (%s) includes %s of %s\n", path, folder, header, home
                failed = 1
            }
        }
        close(path)
    }
    exit failed
}'
