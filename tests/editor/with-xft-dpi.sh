#!/bin/sh
# with-xft-dpi.sh <dpi> <program> [argument ...]
# Sets the Xft.dpi resource on the X server of $DISPLAY, as a desktop of that density does for
# every program, then runs the program.
set -eu
dpi=$1
shift
echo "Xft.dpi: $dpi" | xrdb -nocpp -merge
exec "$@"
