#!/bin/sh
# jalv-toolkit-scale.sh <LV2 bundles folder>
# Runs Debian's jalv.gtk3 on each plug-in of the bundles, on an X server and a JACK server of its
# own, once as a normal
# desktop has it and once under GDK_SCALE=2, where GTK takes every size a UI asks for in pixels
# twice as large. Each time the plug-in's panel must fill the window jalv embeds it in: at
# GDK_SCALE=2 the panel twice its normal size, and the window no larger. Exits 77 (skipped)
# without jalv.gtk3, jackd or Xvfb.
set -eu
bundles=$1
for tool in jalv.gtk3 jackd jack_lsp Xvfb xwininfo; do
    command -v "$tool" >/dev/null 2>&1 || { echo "no $tool"; exit 77; }
done
if [ -z "${KARVO_ON_XVFB:-}" ]; then
    KARVO_ON_XVFB=1 exec "$(dirname "$0")/../support/on-xvfb.sh" "-screen 0 1600x1280x24" "$0" "$bundles"
fi

server=karvo-toolkit-$$
export JACK_DEFAULT_SERVER=$server JACK_NO_START_SERVER=1 LV2_PATH=$bundles
jackd -n "$server" -d dummy -r 48000 -p 256 >/dev/null 2>&1 &
jack=$!
trap 'kill $jack 2>/dev/null || true' EXIT
for attempt in $(seq 1 50); do
    jack_lsp >/dev/null 2>&1 && break
    sleep 0.1
done

# "<width>x<height>" of the panel's window and of the window jalv embeds it in (its parent's
# parent: the UI's own window holds the panel's), once the panel shows.
sizes() {
    for attempt in $(seq 1 100); do
        tree=$(xwininfo -root -tree 2>/dev/null)
        # The deepest window of jalv's, the panel, is the last of its tree indented furthest.
        found=$(echo "$tree" | awk '
            /jalv.gtk3/ { inside = 1 }
            inside && match($0, /[0-9]+x[0-9]+\+/) {
                size = substr($0, RSTART, RLENGTH - 1)
                line[++n] = match($0, /[^ ]/) " " size
            }
            END {
                best = 0
                for (i = 1; i <= n; ++i) { split(line[i], f, " "); if (f[1] + 0 > best) { best = f[1] + 0; deepest = i } }
                if (deepest < 3) exit
                split(line[deepest], panel, " ")
                split(line[deepest - 2], embedding, " ")
                print panel[2], embedding[2]
            }')
        if [ -n "$found" ]; then
            echo "$found"
            return 0
        fi
        sleep 0.1
    done
    return 1
}

run() {
    GDK_SCALE=$1 jalv.gtk3 "$2" >/dev/null 2>&1 &
    host=$!
    sleep 2
    shown=$(sizes) || shown=""
    kill $host 2>/dev/null || true
    wait $host 2>/dev/null || true
    echo "$shown"
}

# The plug-ins the bundles' manifests name.
uris=$(cat "$bundles"/*/manifest.ttl | awk '/^<.*>$/ { subject = substr($0, 2, length($0) - 2) }
                                            /a lv2:Plugin/ { print subject }')
status=0
for uri in $uris; do
    normal=$(run 1 "$uri")
    doubled=$(run 2 "$uri")
    echo "$uri: panel and window at GDK_SCALE=1: $normal, at GDK_SCALE=2: $doubled"
    normalPanel=${normal% *} normalWindow=${normal#* }
    doubledPanel=${doubled% *} doubledWindow=${doubled#* }
    width=${normalPanel%x*} height=${normalPanel#*x}
    if [ -z "$normal" ] || [ -z "$doubled" ] || [ "$normalWindow" != "$normalPanel" ] ||
        [ "$doubledPanel" != "$((2 * width))x$((2 * height))" ] || [ "$doubledWindow" != "$doubledPanel" ]; then
        echo "FAILED: $uri"
        status=1
    fi
done
exit $status
