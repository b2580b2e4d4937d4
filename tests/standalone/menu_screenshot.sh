#!/usr/bin/env bash
# Starts the standalone program on a virtual display of its own in both themes, opens the header's preset menu, its
# editor menu and the save dialog with the mouse as a user does, captures the screen with each one open and checks
# that they are drawn in the editor's look: the body colour and the pink edge. The screenshots stay in the output
# folder (build output) for looking at.
# Usage: menu_screenshot.sh <standalone program> <output folder>
set -u
app="$1"
out="$2"
here="$(cd "$(dirname "$0")" && pwd)"
. "$here/standalone_support.sh"
mkdir -p "$out"

# A display of our own, so that windows of tests running alongside never show in the capture.
begin_session menus || exit 1

width=1100
accent=(255 95 162)
# The framework's own menu and dialog bodies.
old_bodies=("50 62 68" "38 50 56")

# check_body <png> <what> <x> <y> <r> <g> <b>: the body colour, and not one of the framework's.
check_body() {
    local got old ok=0
    got="$(pixels "$1" "$3" "$4")"
    for old in "${old_bodies[@]}"; do
        if [ "$got" = "$old" ]; then
            echo "  $2 at ($3, $4) is the framework's default $got"; ok=1
        fi
    done
    check "$@" 3 || ok=1
    return "$ok"
}

# Half the accent over the body, as the edge is drawn.
half_accent() {
    local i
    for i in 0 1 2; do
        printf '%d ' $(((body[i] * 127 + accent[i] * 128 + 127) / 255))
    done
}

# check_menu <png> <what>: the body just inside the top edge and the right edge, and the edge beside each, of the
# menu at $wx $wy $ww $wh.
check_menu() {
    local png="$1" what="$2" ok=1 midx=$((wx + ww / 2)) midy=$((wy + wh / 2))
    local -a edge
    read -r -a edge <<<"$(half_accent)"
    check_body "$png" "$what body below the top edge" "$midx" $((wy + 2)) "${body[@]}" || ok=0
    check_body "$png" "$what body left of the right edge" $((wx + ww - 3)) "$midy" "${body[@]}" || ok=0
    check "$png" "$what top edge" "$midx" "$wy" "${edge[@]}" 3 || ok=0
    check "$png" "$what right edge" $((wx + ww - 1)) "$midy" "${edge[@]}" 3 || ok=0
    [ "$ok" -eq 1 ]
}

# open_menu <what> <x> <y> <png>: clicks there, waits until the program shows its menu and has painted it, and
# leaves the capture in <png>; sets the menu's wx wy ww wh. $shot holds a capture from before the click.
open_menu() {
    open_menu_at "$app_pid" "$log" "$shot" "$2" "$3" "$4" || { echo "  the $1 was not painted"; return 1; }
}

# close_menu <png>: Escape, then waits until the menu has gone and the editor has painted over its place; the new
# capture is left in $shot.
close_menu() {
    xdotool key Escape
    wait_for_gone "$app_pid" "$log" menu || return 1
    wait_for_change "$app_pid" "$log" "$1" "$shot" "${ww}x${wh}+${wx}+${wy}"
}

run_case() {
    local theme="$1"
    # Palette: the menus' and dialog's body.
    if [ "$theme" = dark ]; then body=(11 16 24); else body=(255 255 255); fi

    shot="$work/shot-$theme.png"
    start_themed "$theme" "$width" || return 1

    # The header's preset box and menu button.
    local s border ox oy
    editor_origin "$width"
    local boxx boxy gearx boxx0 boxy0 boxx1 boxy1
    header_points

    wait_for_paint "$app_pid" "$log" "$shot" "$boxx" "$boxy" "$gearx" "$boxy" || return 1

    local ok=1 png

    # The preset menu.
    png="$out/menu-preset-$theme.png"
    open_menu "preset menu" "$boxx" "$boxy" "$png" || return 1
    check_menu "$png" "preset menu" || ok=0
    close_menu "$png" || return 1

    # The editor menu.
    png="$out/menu-editor-$theme.png"
    open_menu "editor menu" "$gearx" "$boxy" "$png" || return 1
    check_menu "$png" "editor menu" || ok=0
    close_menu "$png" || return 1

    # The save dialog, from the preset menu's "Save preset..." item. Pointing at it highlights it; Return then
    # chooses it. (A click would be dropped while the menu is less than 250 ms old, which depends on how fast the
    # machine answers.)
    local menu="$work/menu-$theme.png" hover="$work/hover-$theme.png"
    open_menu "preset menu" "$boxx" "$boxy" "$menu" || return 1
    # shellcheck disable=SC2034 # set by save_rows
    local mx=$wx my=$wy mw=$ww mh=$wh rowx edgex savey openy
    save_rows
    xdotool mousemove "$rowx" "$savey"
    wait_for_change "$app_pid" "$log" "$menu" "$hover" "1x1+$edgex+$savey" \
        || { echo "  the Save preset item was not highlighted"; return 1; }
    xdotool key Return
    # Where the menu was, and the preset box, which may still be catching up with the pointer that left it, can
    # change beneath the dialog before it paints.
    local dialog_id
    png="$out/dialog-$theme.png"
    wait_for_save_dialog "$app_pid" "$log" "$hover" "$png" \
        "$mx" "$my" $((mx + mw - 1)) $((my + mh - 1)) "$boxx0" "$boxy0" "$boxx1" "$boxy1" || return 1

    # Bare body half-way down, clear of the name field on the left and on the right; the outline at the left edge
    # and the top edge.
    local midx=$((wx + ww / 2)) midy=$((wy + wh / 2))
    check_body "$png" "dialog body on the left" $((wx + 15)) "$midy" "${body[@]}" || ok=0
    check_body "$png" "dialog body on the right" $((wx + ww - 15)) "$midy" "${body[@]}" || ok=0
    check "$png" "dialog outline on the left" "$wx" "$midy" "${accent[@]}" 3 || ok=0
    check "$png" "dialog outline at the top" "$midx" "$wy" "${accent[@]}" 3 || ok=0

    # Escape cancels: the dialog goes and, once the program has ended, no preset was written.
    xdotool key Escape
    wait_for_gone "$app_pid" "$log" "Save preset" || return 1
    end_program || ok=0
    local written
    written="$(find "$presets" -type f 2>/dev/null)"
    if [ -n "$written" ]; then
        echo "  cancelling the save dialog wrote: $written"; ok=0
    fi

    if [ "$ok" -eq 1 ]; then
        echo "ok   $theme (preset menu, editor menu, save dialog): $out/menu-preset-$theme.png," \
            "$out/menu-editor-$theme.png, $out/dialog-$theme.png"
    else
        echo "FAIL $theme"
        failures=$((failures + 1))
    fi
}

run_themes run_case
