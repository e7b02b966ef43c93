#!/bin/sh
# on-xvfb.sh "<X server arguments>" <program> [argument ...]
# Runs the program on an X server of its own and exits with its status. The server chooses a free
# display itself (-displayfd), so tests started at the same moment never share one: two runs of
# xvfb-run -a can find the same number free, and then one test talks to the other's server.
set -eu
server_arguments=$1
shift
dir=$(mktemp -d)
server=
cleanup() {
    [ -z "$server" ] || { kill "$server" 2>/dev/null || true; wait "$server" 2>/dev/null || true; }
    rm -rf "$dir"
}
trap cleanup EXIT
trap 'exit 143' TERM INT
mkfifo "$dir/display"
# Only clients with the cookie may connect, as under xvfb-run; the server takes every cookie of its
# file, whatever display it is listed under.
cookie=$(mcookie)
export XAUTHORITY="$dir/auth"
xauth -q add :0 . "$cookie"
# shellcheck disable=SC2086 # the server's arguments are words
Xvfb -displayfd 3 -nolisten tcp -auth "$XAUTHORITY" $server_arguments 3>"$dir/display" 2>"$dir/log" &
server=$!
if ! read -r number <"$dir/display"; then
    echo "on-xvfb.sh: the X server did not start:" >&2
    cat "$dir/log" >&2
    exit 1
fi
xauth -q add ":$number" . "$cookie"
status=0
DISPLAY=:$number "$@" || status=$?
exit $status
