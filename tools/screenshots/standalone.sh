#!/bin/sh
# standalone.sh <build folder> <output folder>
# The standalone programs' windows as a desktop shows them, title bar and all, for the README:
# on the X server of DISPLAY under a window manager of their own (openbox), each program on a
# private JACK server (the dummy driver) with settings of its own; one playing through the first
# physical ports, one with nothing connected yet.
set -eu
build=$1 folder=$2
scratch=$(mktemp -d)
server=karvo-screenshots-$$
jackd -n "$server" -d dummy -r 48000 -p 256 > /dev/null 2>&1 &
jackd=$!
openbox > /dev/null 2>&1 &
manager=$!
program=
trap 'kill $program $manager $jackd 2> /dev/null; wait 2> /dev/null; rm -rf "$scratch"' EXIT
export JACK_DEFAULT_SERVER="$server" JACK_NO_START_SERVER=1 XDG_CONFIG_HOME="$scratch"
sleep 1

# shoot <effect> <file> <option>...
shoot() {
    effect=$1 file=$2
    shift 2
    "$build/standalone/karvo-$effect" "$@" 2> /dev/null &
    program=$!
    sleep 2
    "$build/tools/screenshots/window_shot" $program "$folder/$file"
    kill $program
    wait $program
    program=
}
shoot distortion standalone-distortion.png -p 3 --connect
shoot chorus standalone-chorus-not-connected.png -p 5
echo "standalone screenshots written to $folder"
