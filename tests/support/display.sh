# shellcheck shell=bash
# Sourced by display tests: a virtual X display of the test's own. Xvfb takes a display number that no other server
# holds and says which once it takes connections (-displayfd), so tests started at the same moment never race for
# one number. By default an X server resets when its last client leaves, and a client connecting meanwhile is turned
# away: a test's first client (a window manager, the program) may connect just as a look at the display (xprop,
# xwininfo) leaves, so the server never resets (-noreset).

screen_width=1920
screen_height=1200

# start_display <work folder>: starts Xvfb on a free display number and exports DISPLAY once the server takes
# connections. Fails when Xvfb exits first or has not answered at the fault bound (120 s). The caller's cleanup ends
# the server ($xvfb_pid).
start_display() {
    local work="$1" end=$((SECONDS + 120))
    Xvfb -displayfd 3 -screen 0 "${screen_width}x${screen_height}x24" -nolisten tcp -noreset 3>"$work/display" \
        >"$work/xvfb.log" 2>&1 &
    xvfb_pid=$!
    until [ -s "$work/display" ]; do
        if ! kill -0 "$xvfb_pid" 2>/dev/null || [ "$SECONDS" -ge "$end" ]; then
            echo "Xvfb did not start"; cat "$work/xvfb.log"; return 1
        fi
        sleep 0.1
    done
    DISPLAY=":$(head -n1 "$work/display")"
    export DISPLAY
}
