#!/bin/sh
# lv2-like-built.sh <built bundles> <unpacked bundles>
# The LV2 bundles unpacked from a package, found there alone by a host (lilv's lv2apply), render
# a file byte for byte as the built ones do.
set -eu
built=$1 unpacked=$2
scratch=$(mktemp -d)
trap 'rm -rf "$scratch"' EXIT
failed=0

# Two seconds of 16-bit stereo noise at 48 kHz, as a WAV file.
le() { # value, bytes: the value little-endian
    value=$1
    for _ in $(seq "$2"); do
        printf "\\$(printf %03o $((value & 255)))"
        value=$((value >> 8))
    done
}
bytes=$((96000 * 4))
{
    printf RIFF; le $((36 + bytes)) 4; printf 'WAVEfmt '; le 16 4; le 1 2; le 2 2; le 48000 4; le 192000 4
    le 4 2; le 16 2; printf data; le $bytes 4
    head -c $bytes /dev/urandom
} > "$scratch/in.wav"

found=$(LV2_PATH="$unpacked" lv2ls)
[ "$found" = "$(LV2_PATH="$built" lv2ls)" ] || { echo "FAILED: the unpacked bundles hold other plug-ins: $found"; exit 1; }
for uri in $found; do
    LV2_PATH="$built" lv2apply -i "$scratch/in.wav" -o "$scratch/built.wav" "$uri"
    LV2_PATH="$unpacked" lv2apply -i "$scratch/in.wav" -o "$scratch/unpacked.wav" "$uri"
    if cmp -s "$scratch/built.wav" "$scratch/unpacked.wav"; then
        echo "$uri: the unpacked bundle renders as the built one"
    else
        echo "FAILED: $uri from $unpacked renders otherwise"
        failed=1
    fi
done
exit $failed
