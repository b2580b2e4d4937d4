#!/usr/bin/env bash
# Runs a command on a virtual X display of its own (display.sh), which is ended afterwards: no window, input focus or
# pointer of a test running alongside reaches it. Usage: with_display.sh <command> [<argument>]...
set -u
here="$(cd "$(dirname "$0")" && pwd)"
. "$here/display.sh"
work="$(mktemp -d /tmp/zuna-display-XXXXXX)"
xvfb_pid=""
trap '[ -n "$xvfb_pid" ] && kill "$xvfb_pid" 2>/dev/null && wait "$xvfb_pid" 2>/dev/null; rm -rf "$work"' EXIT
start_display "$work" || exit 1
"$@"
