#!/bin/sh
# Ardour 7 as the real VST 3 host: its scanner must index every bundle without an error and file
# it under the category the factory gives, and headless Ardour must instantiate each edition beside
# its VST 2 plug-in, list both alike and render alike (render.lua). Everything runs in a private
# home, config and cache under WORK.
# Usage: check.sh VST3_DIR VST2_DIR WORK NAME...
set -eu
vst3Dir=$1 vst2Dir=$2 work=$3
shift 3
ardourLib=/usr/lib/ardour7
if [ ! -x "$ardourLib/ardour-vst3-scanner" ] || ! command -v ardour7-lua >/dev/null; then
    echo "Ardour 7 is not installed (Debian's ardour package): the VST 3 editions cannot be checked" >&2
    exit 1
fi
here=$(cd "$(dirname "$0")" && pwd)

rm -rf "$work"
mkdir -p "$work/home/vst3" "$work/home/vst" "$work/config/ardour7" "$work/cache"
export HOME="$work/home" XDG_CONFIG_HOME="$work/config" XDG_CACHE_HOME="$work/cache"
cat > "$work/config/ardour7/config" <<CONFIG
<?xml version="1.0" encoding="UTF-8"?>
<Ardour>
  <Config>
    <Option name="plugin-path-vst3" value="$HOME/vst3"/>
    <Option name="plugin-path-lxvst" value="$HOME/vst"/>
    <Option name="conceal-vst2-if-vst3-exists" value="0"/>
  </Config>
</Ardour>
CONFIG

for name in "$@"; do
    cp -R "$vst3Dir/karvo-$name.vst3" "$HOME/vst3/"
    cp "$vst2Dir/$name.so" "$HOME/vst/"
done
# Ardour takes a cache only when it is newer than its module, counted in whole seconds.
find "$HOME" -type f -exec touch -d '2020-01-01 00:00' {} +

status=0
for name in "$@"; do
    bundle="$HOME/vst3/karvo-$name.vst3"
    log="$work/scan-$name.log"
    if ! LD_LIBRARY_PATH=$ardourLib "$ardourLib/ardour-vst3-scanner" -v "$bundle" >"$log" 2>&1 ||
        grep -q '\[ERROR\]' "$log"; then
        echo "FAIL: ardour-vst3-scanner could not index $bundle:" >&2
        cat "$log" >&2
        status=1
    elif ! grep -q "<VST3Info .*name=\"$name\" vendor=\"KARVO\" category=\"Fx|" "$log"; then
        echo "FAIL: ardour-vst3-scanner did not file $name under Fx:" >&2
        cat "$log" >&2
        status=1
    fi
    LD_LIBRARY_PATH=$ardourLib "$ardourLib/ardour-vst-scanner" "$HOME/vst/$name.so" >"$work/scan-$name-vst2.log" 2>&1 ||
        { echo "FAIL: ardour-vst-scanner could not index $name.so" >&2; status=1; }
done

KARVO_SESSION="$work/session" KARVO_EDITIONS="$*" ardour7-lua "$here/render.lua" >"$work/render.log" 2>&1 || status=1
grep -v '^MIDI\|^MTC\|^\[WARNING\]: Falling back' "$work/render.log"
grep -qx '1 passed, 0 failed' "$work/render.log" || status=1
exit $status
