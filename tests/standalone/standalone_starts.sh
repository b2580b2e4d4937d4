#!/usr/bin/env bash
# Starts the standalone program on a virtual display of its own with a private HOME, waits until it has shown and
# painted its window, then asks it to quit: it must still be running then and close normally.
# The machine has no sound card: the program must still come up (the framework opens without an audio device).
set -u
app="$1"
here="$(cd "$(dirname "$0")" && pwd)"
. "$here/standalone_support.sh"

work="$(mktemp -d /tmp/zuna-standalone-XXXXXX)"
pid=""
xvfb_pid=""
cleanup() {
    [ -n "$pid" ] && kill -KILL "$pid" 2>/dev/null && wait "$pid" 2>/dev/null
    [ -n "$xvfb_pid" ] && kill "$xvfb_pid" 2>/dev/null && wait "$xvfb_pid" 2>/dev/null
    rm -rf "$work"
}
trap cleanup EXIT

# A display of its own: the window it shows never takes the focus from windows of tests running alongside.
start_display "$work" || exit 1

start_program "$app" "$work/home" "$work/out.log"
pid=$program_pid

wait_for_window "$pid" "$work/out.log" || exit 1
wait_for_paint "$pid" "$work/out.log" "$work/screen.png" || exit 1
echo "window shown and painted ($ww x $wh at $wx,$wy)"

quit_program "$pid"
status=$?
[ "$status" -ne 124 ] && pid=""
if [ "$status" -ne 0 ]; then
    echo "the standalone program did not close normally (exit status $status):"; cat "$work/out.log"; exit 1
fi
echo "closed normally"
