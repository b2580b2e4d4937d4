#!/usr/bin/env bash
# Runs a command on $DISPLAY under the openbox window manager, which is started first and ended afterwards.
# Usage: with_openbox.sh <command> [<argument>]...
set -u
here="$(cd "$(dirname "$0")" && pwd)"
. "$here/window_manager.sh"
wm_home="$(mktemp -d /tmp/zuna-openbox-XXXXXX)"
wm_pid=""
trap '[ -n "$wm_pid" ] && kill "$wm_pid" 2>/dev/null && wait "$wm_pid" 2>/dev/null; rm -rf "$wm_home"' EXIT
start_openbox "$wm_home" || exit 1
"$@"
