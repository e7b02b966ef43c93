#!/bin/sh
# Sets up the Wine prefix $WINEPREFIX once: no desktop integration, no display needed (message
# boxes and windows go to Wine's null graphics driver, or to $KARVO_WINE_GRAPHICS, x11 for the
# prefix the editor tests use on a private X server), the screen at $KARVO_WINE_DPI dots per inch
# when that is set (Windows' own setting of the display's density). Safe to call from parallel
# tests.
set -eu
: "${WINEPREFIX:?WINEPREFIX must name the prefix to set up}"
export WINEPREFIX
export WINEDEBUG="${WINEDEBUG:--all}"
graphics="${KARVO_WINE_GRAPHICS:-null}"
mkdir -p "$(dirname "$WINEPREFIX")"
(
    flock 9
    if [ ! -f "$WINEPREFIX/.karvo-ready" ]; then
        rm -rf "$WINEPREFIX"
        # No menu entries or file associations on the developer's desktop, no Mono or Gecko
        # download prompts.
        WINEDLLOVERRIDES="winemenubuilder.exe,mscoree,mshtml=d" DISPLAY= wineboot -i
        DISPLAY= wine reg add 'HKCU\Software\Wine\Drivers' /v Graphics /d "$graphics" /f >/dev/null
        if [ -n "${KARVO_WINE_DPI:-}" ]; then
            DISPLAY= wine reg add 'HKCU\Control Panel\Desktop' /v LogPixels /t REG_DWORD /d "$KARVO_WINE_DPI" /f >/dev/null
        fi
        wineserver -w
        touch "$WINEPREFIX/.karvo-ready"
    fi
) 9>"$WINEPREFIX.lock"
