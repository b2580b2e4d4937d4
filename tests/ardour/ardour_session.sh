#!/usr/bin/env bash
# A real DAW: Ardour 7 (Debian's package), headless through its Lua session tool on the dummy audio backend, scans
# the built ZUNA-ORVEL.vst3, plays it on a stereo track, saves and reloads the session (session_roundtrip.lua).
# Everything Ardour writes goes to a fresh temporary home.
set -euo pipefail
bundle="$1"
here="$(cd "$(dirname "$0")" && pwd)"
ardour_lib=/usr/lib/ardour7

if ! command -v ardour7-lua >/dev/null || [ ! -x "$ardour_lib/ardour-vst3-scanner" ]; then
    echo "ardour_session: Ardour 7 is not installed (scripts/setup.sh installs the package ardour)" >&2
    exit 1
fi

work="$(mktemp -d /tmp/zuna-ardour-XXXXXX)"
trap '[ -n "${ZUNA_KEEP:-}" ] || rm -rf "$work"' EXIT
export HOME="$work/home"
export XDG_CONFIG_HOME="$HOME/.config" XDG_CACHE_HOME="$HOME/.cache" XDG_DATA_HOME="$HOME/.local/share"
mkdir -p "$XDG_CONFIG_HOME/ardour7" "$work/vst3"
cp -r "$bundle" "$work/vst3/"
# Ardour takes a cache entry written in the same second as the module for outdated; date the copy back a little.
find "$work/vst3" -exec touch -d "1 minute ago" {} +

cat >"$XDG_CONFIG_HOME/ardour7/config" <<CONFIG
<?xml version="1.0" encoding="UTF-8"?>
<Ardour>
  <Config>
    <Option name="hide-dummy-backend" value="0"/>
    <Option name="plugin-path-vst3" value="$work/vst3"/>
  </Config>
</Ardour>
CONFIG

# The scanner writes the plug-in cache that the session tool reads; it needs Ardour's own libraries.
LD_LIBRARY_PATH="$ardour_lib" "$ardour_lib/ardour-vst3-scanner" -f -q "$work/vst3/$(basename "$bundle")"

# The session tool's own chatter (engine and MIDI set-up messages) is left out of the log.
session_tool() {
    set +e
    ardour7-lua "$here/session_roundtrip.lua" "$work/session" "$1" 2>&1 |
        grep -v -e "^MIDI Clock in" -e "^MTC in" -e "Falling back to Reasonable Synth" -e "call-slot" \
            -e "call slot" -e "^Butler drops"
    local status="${PIPESTATUS[0]}"
    set -e
    return "$status"
}

session_tool save

# Ardour keeps its own copy of the parameter values next to the plug-in's state. Drop those and scramble the
# controls, so that what the load finds can only have come back through the plug-in's own state.
session_file="$work/session/zuna.ardour"
grep -q "<chunk>" "$session_file" || { echo "ardour_session: no plug-in state in the saved session" >&2; exit 1; }
sed -i -e '/<Port id="[0-9]*" value="[^"]*"\/>/d' \
    -e 's/\(<Controllable name="[^"]*" id="[0-9]*" flags="[^"]*" value="\)[^"]*\(" parameter="[0-9]*"\)/\10.123\2/' \
    "$session_file"

session_tool load
