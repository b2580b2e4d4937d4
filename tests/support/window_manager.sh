# shellcheck shell=bash
# Sourced by display tests: starts Debian's openbox on $DISPLAY, with a HOME of its own, and waits until it manages
# the screen (it has set the root window's _NET_SUPPORTING_WM_CHECK). The caller's cleanup ends it ($wm_pid) and
# removes <folder>.

# start_openbox <folder>: openbox's HOME, settings, cache and log go there. Fails when openbox exits or has not taken
# the screen at the fault bound (120 s).
start_openbox() {
    local home="$1" end=$((SECONDS + 120))
    mkdir -p "$home"
    HOME="$home" XDG_CONFIG_HOME="$home/.config" XDG_DATA_HOME="$home/.local/share" XDG_CACHE_HOME="$home/.cache" \
        openbox --sm-disable >"$home/openbox.log" 2>&1 &
    wm_pid=$!
    until xprop -root _NET_SUPPORTING_WM_CHECK 2>/dev/null | grep -q 'window id #'; do
        if ! kill -0 "$wm_pid" 2>/dev/null || [ "$SECONDS" -ge "$end" ]; then
            echo "openbox did not take the display"; cat "$home/openbox.log"; return 1
        fi
        sleep 0.1
    done
}
