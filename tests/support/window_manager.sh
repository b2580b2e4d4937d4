# shellcheck shell=bash
# Sourced by display tests: starts Debian's openbox on $DISPLAY and waits until it manages the screen (it has set the
# root window's _NET_SUPPORTING_WM_CHECK). The caller's cleanup ends it ($wm_pid).

# start_openbox <log file>: fails when openbox exits or has not taken the screen at the fault bound (120 s).
start_openbox() {
    local log="$1" end=$((SECONDS + 120))
    openbox --sm-disable >"$log" 2>&1 &
    wm_pid=$!
    until xprop -root _NET_SUPPORTING_WM_CHECK 2>/dev/null | grep -q 'window id #'; do
        if ! kill -0 "$wm_pid" 2>/dev/null || [ "$SECONDS" -ge "$end" ]; then
            echo "openbox did not take the display"; cat "$log"; return 1
        fi
        sleep 0.1
    done
}
