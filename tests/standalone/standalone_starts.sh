#!/usr/bin/env bash
# Starts the standalone program on the current X display with a private HOME, waits for its window, then closes it.
# The machine has no sound card: the program must still come up (the framework opens without an audio device).
set -u
app="$1"
: "${DISPLAY:?needs an X display (run under xvfb-run)}"

home="$(mktemp -d /tmp/zuna-standalone-home-XXXXXX)"
trap 'kill "$pid" 2>/dev/null; wait "$pid" 2>/dev/null; rm -rf "$home"' EXIT

HOME="$home" XDG_CONFIG_HOME="$home/.config" "$app" >"$home/out.log" 2>&1 &
pid=$!

for _ in $(seq 1 100); do
    if ! kill -0 "$pid" 2>/dev/null; then
        echo "standalone program exited early:"; cat "$home/out.log"; exit 1
    fi
    if xwininfo -root -tree 2>/dev/null | grep -q '"ZUNA-ORVEL"'; then
        sleep 1
        if kill -0 "$pid" 2>/dev/null; then
            echo "window shown"; exit 0
        fi
    fi
    sleep 0.2
done
echo "no ZUNA-ORVEL window within 20 s"; xwininfo -root -tree | head -40; exit 1
