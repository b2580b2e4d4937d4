#!/usr/bin/env bash
# Starts the standalone program on a virtual display of its own, in both themes and at two window widths, captures
# the screen and checks pixels that the editor's layout fixes: the bare window background, a card and the header's
# accent line. The screenshots stay in the output folder (build output) for looking at.
# Usage: editor_screenshot.sh <standalone program> <output folder>
set -u
app="$1"
out="$2"
here="$(cd "$(dirname "$0")" && pwd)"
. "$here/standalone_support.sh"
mkdir -p "$out"

# A display of our own, so that windows of tests running alongside never show in the capture.
begin_session screenshot || exit 1

failures=0

run_case() {
    local theme="$1" width="$2"
    local png="$out/editor-$theme-$width.png"
    local home="$work/home-$theme-$width"
    write_settings "$home" "$theme" "$width"

    local log="$work/app-$theme-$width.log"
    start_program "$app" "$home" "$log"
    app_pid=$program_pid

    wait_for_window "$app_pid" "$log" || return 1
    window_geometry || return 1
    local shown="$ww x $wh at $wx,$wy"

    local s border ox oy
    editor_origin "$width"

    # Bare background left of the footer, out of reach of both accent glows; half-way down the bottom card, where
    # no control covers it; the middle of the header's accent line, and just above it.
    local bgx bgy cardx cardy linex liney abovey
    bgx=$(at "$ox" 10 "$s") bgy=$(at "$oy" 690 "$s")
    cardx=$(at "$ox" 632 "$s") cardy=$(at "$oy" 556 "$s")
    linex=$(at "$ox" 550 "$s") liney=$(at "$oy" 91 "$s") abovey=$(at "$oy" 86 "$s")

    # The checks read the first capture in which the program has painted its window and every point checked.
    wait_for_paint "$app_pid" "$log" "$png" \
        "$bgx" "$bgy" "$cardx" "$cardy" "$linex" "$liney" "$linex" "$abovey" || return 1

    local ok=1
    if [ "$ww x $wh at $wx,$wy" != "$shown" ]; then
        echo "  the window was shown as $shown, then became $ww x $wh at $wx,$wy"; ok=0
    fi
    if [ "$border" -lt 0 ] || [ "$border" -gt 10 ]; then
        echo "  window is $ww wide, expected the remembered editor width $width and a thin border"; ok=0
    fi

    # Palette values: dark background 070A10, cards 10151F..0A0D14; light E7EBF3, FFFFFF..F5F7FC.
    local -a bg card
    if [ "$theme" = dark ]; then bg=(7 10 16) card=(13 17 25); else bg=(231 235 243) card=(250 251 254); fi

    check "$png" "window background" "$bgx" "$bgy" "${bg[@]}" 3 || ok=0
    check "$png" "card" "$cardx" "$cardy" "${card[@]}" 3 || ok=0
    # Half main accent FF5FA2, half second B46BFF.
    check "$png" "header accent line" "$linex" "$liney" 218 101 208 16 || ok=0
    # The header is no longer pink there.
    check "$png" "above the accent line" "$linex" "$abovey" "${bg[@]}" 40 || ok=0

    kill "$app_pid" 2>/dev/null
    wait "$app_pid" 2>/dev/null
    app_pid=""

    if [ "$ok" -eq 1 ]; then
        echo "ok   $theme $width (window $ww x $wh at $wx,$wy, editor at $ox,$oy): $png"
    else
        echo "FAIL $theme $width: $png"
        failures=$((failures + 1))
    fi
}

# A case that cannot get as far as its checks (the program exited, or a wait reached its fault bound) ends the run.
for theme in dark light; do
    for width in 1100 1540; do
        run_case "$theme" "$width" || { echo "FAIL $theme $width"; exit 1; }
    done
done

[ "$failures" -eq 0 ]
