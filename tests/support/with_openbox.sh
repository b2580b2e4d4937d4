#!/usr/bin/env bash
# Runs a command on $DISPLAY under the openbox window manager, which is started first and ended afterwards.
# Usage: with_openbox.sh <command> [<argument>]...
set -u
here="$(cd "$(dirname "$0")" && pwd)"
. "$here/window_manager.sh"
log="$(mktemp /tmp/zuna-openbox-XXXXXX.log)"
wm_pid=""
trap '[ -n "$wm_pid" ] && kill "$wm_pid" 2>/dev/null && wait "$wm_pid" 2>/dev/null; rm -f "$log"' EXIT
start_openbox "$log" || exit 1
"$@"
