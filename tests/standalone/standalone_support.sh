# shellcheck shell=bash
# Sourced by the standalone program's tests: a virtual display of the test's own, and waits on what the program
# decides (its window mapped, its first paint, its exit). Each wait ends as soon as its condition holds; its bound is
# one that only a fault reaches, and reaching it fails the test.

fault_bound_s=120
here_support="$(cd "$(dirname "${BASH_SOURCE[0]}")/../support" && pwd)"
. "$here_support/display.sh"

# begin_session <name>: a work folder ($work, /tmp/zuna-<name>-XXXXXX) and a display of its own, both taken down
# when the script exits, with the program in $app_pid if one is still running and the window manager in $wm_pid if
# one was started (tests/support/window_manager.sh).
begin_session() {
    work="$(mktemp -d "/tmp/zuna-$1-XXXXXX")"
    xvfb_pid=""
    app_pid=""
    wm_pid=""
    trap end_session EXIT
    start_display "$work"
}

end_session() {
    [ -n "$app_pid" ] && kill "$app_pid" 2>/dev/null && wait "$app_pid" 2>/dev/null
    [ -n "$wm_pid" ] && kill "$wm_pid" 2>/dev/null && wait "$wm_pid" 2>/dev/null
    [ -n "$xvfb_pid" ] && kill "$xvfb_pid" 2>/dev/null && wait "$xvfb_pid" 2>/dev/null
    rm -rf "$work"
}

# write_settings <home> <theme> <editor width>: the theme and the remembered editor width that the program starts
# with in that HOME.
write_settings() {
    local settings="$1/Documents/Pelmora/ZUNA"
    mkdir -p "$settings"
    printf '%s' "$2" >"$settings/theme.txt"
    printf '%s' "$3" >"$settings/window_ZUNA-ORVEL.txt"
}

# start_themed <theme> <editor width>: starts the program $app with a HOME of its own under $work, holding that theme
# and remembered width, and waits until its window is mapped; sets home, presets (the presets folder in it), log,
# app_pid and the window's wx wy ww wh.
# shellcheck disable=SC2034 # read by the caller
start_themed() {
    home="$work/home-$1"
    presets="$home/Documents/Pelmora/ZUNA-ORVEL/Presets"
    log="$work/app-$1.log"
    write_settings "$home" "$1" "$2"
    start_program "$app" "$home" "$log"
    app_pid=$program_pid
    wait_for_window "$app_pid" "$log" || return 1
    window_geometry
}

# start_program <program> <home> <log>: starts the program in the background with <home> as its HOME and every
# XDG folder inside it; sets program_pid.
start_program() {
    local home="$2"
    mkdir -p "$home"
    HOME="$home" XDG_CONFIG_HOME="$home/.config" XDG_DATA_HOME="$home/.local/share" XDG_CACHE_HOME="$home/.cache" \
        "$1" >"$3" 2>&1 &
    # shellcheck disable=SC2034 # read by the caller
    program_pid=$!
}

# program_gone <pid> <log>: true (and says so) when the program has exited.
program_gone() {
    kill -0 "$1" 2>/dev/null && return 1
    echo "the standalone program exited early:"; cat "$2"
    return 0
}

# shown_window <name>: prints the id of a viewable window of that name, if there is one.
shown_window() {
    local id
    for id in $(xwininfo -root -tree 2>/dev/null | awk -v n="\"$1\": (" 'index($0, n) { print $1 }'); do
        if xwininfo -id "$id" 2>/dev/null | grep -q 'Map State: IsViewable'; then
            echo "$id"; return 0
        fi
    done
    return 1
}

# wait_for_shown <pid> <log> <name>: waits until the program shows a window of that name; sets shown_id.
wait_for_shown() {
    local pid="$1" log="$2" name="$3" end=$((SECONDS + fault_bound_s))
    shown_id=""
    while :; do
        program_gone "$pid" "$log" && return 1
        shown_id="$(shown_window "$name")" && return 0
        if [ "$SECONDS" -ge "$end" ]; then
            echo "no $name window shown within $fault_bound_s s"; xwininfo -root -tree | head -40; return 1
        fi
        sleep 0.1
    done
}

# wait_for_gone <pid> <log> <name>: waits until the program shows no window of that name.
wait_for_gone() {
    local pid="$1" log="$2" name="$3" end=$((SECONDS + fault_bound_s))
    while shown_window "$name" >/dev/null; do
        program_gone "$pid" "$log" && return 1
        if [ "$SECONDS" -ge "$end" ]; then
            echo "the $name window was still shown $fault_bound_s s later"; return 1
        fi
        sleep 0.1
    done
}

# wait_for_focus <pid> <log> <id>: waits until the window holds the X input focus.
wait_for_focus() {
    local pid="$1" log="$2" want focus="" end=$((SECONDS + fault_bound_s))
    want=$(printf '%d' "$3")
    while :; do
        program_gone "$pid" "$log" && return 1
        focus="$(xdotool getwindowfocus 2>/dev/null)" && [ "$focus" = "$want" ] && return 0
        if [ "$SECONDS" -ge "$end" ]; then
            echo "window $3 did not get the input focus within $fault_bound_s s (focus: ${focus:-none})"; return 1
        fi
        sleep 0.1
    done
}

# wait_for_window <pid> <log>: waits until the program has mapped its window; sets window_id.
wait_for_window() {
    window_id=""
    wait_for_shown "$1" "$2" ZUNA-ORVEL || return 1
    window_id="$shown_id"
}

# window_geometry [<id>]: sets wx wy (screen position), ww wh (size) of the window (by default $window_id).
# shellcheck disable=SC2120 # callers pass an id
window_geometry() {
    local info
    info="$(xwininfo -id "${1:-$window_id}")" || return 1
    wx=$(sed -n 's/.*Absolute upper-left X: *//p' <<<"$info")
    wy=$(sed -n 's/.*Absolute upper-left Y: *//p' <<<"$info")
    ww=$(sed -n 's/^ *Width: *//p' <<<"$info")
    wh=$(sed -n 's/^ *Height: *//p' <<<"$info")
}

# pixels <png> <x> <y> [<x> <y>]...: one line "r g b" per point.
pixels() {
    local png="$1" format=""
    shift
    while [ $# -ge 2 ]; do
        format+="%[fx:int(255*p{$1,$2}.r+0.5)] %[fx:int(255*p{$1,$2}.g+0.5)] %[fx:int(255*p{$1,$2}.b+0.5)]\n"
        shift 2
    done
    convert "$png" -format "$format" info:
}

# wait_for_paint <pid> <log> <png> [<x> <y>]...: captures the screen into <png> until the program has painted its
# window: the window no longer shows only the bare display's one colour, and no given point (screen coordinates)
# shows that colour either. Uses $window_id; sets wx wy ww wh.
wait_for_paint() {
    local pid="$1" log="$2" png="$3" end=$((SECONDS + fault_bound_s))
    shift 3
    local bare colours painted barex barey
    while :; do
        program_gone "$pid" "$log" && return 1
        painted=0
        if window_geometry && import -window root "$png" 2>/dev/null; then
            # The program's window is the only one on the display: the screen's corner farthest from its middle
            # is bare display, wherever the program or a window manager placed it.
            barex=0 barey=0
            [ $((2 * wx + ww)) -lt "$screen_width" ] && barex=$((screen_width - 1))
            [ $((2 * wy + wh)) -lt "$screen_height" ] && barey=$((screen_height - 1))
            bare="$(pixels "$png" "$barex" "$barey")"
            colours="$(convert "$png" -crop "${ww}x${wh}+${wx}+${wy}" +repage -format %k info:)"
            if [ "${colours:-0}" -gt 1 ] && { [ $# -eq 0 ] || ! pixels "$png" "$@" | grep -qxF "$bare"; }; then
                painted=1
            fi
        fi
        [ "$painted" -eq 1 ] && return 0
        if [ "$SECONDS" -ge "$end" ]; then
            echo "the ZUNA-ORVEL window was not painted within $fault_bound_s s (bare display: $bare)"; return 1
        fi
        sleep 0.1
    done
}

# wait_for_change <pid> <log> <before png> <png> <WxH+X+Y> [<x0> <y0> <x1> <y1>]...: captures the screen into <png>
# until the region (screen coordinates) differs from <before png> outside the given rectangles. A window that the
# program opens over its still main window has painted itself once its region changes: the program's windows have no
# background of their own, so until the first paint the screen keeps what lay beneath.
wait_for_change() {
    local pid="$1" log="$2" before="$3" png="$4" region="$5" end=$((SECONDS + fault_bound_s))
    shift 5
    local masks="" diff
    local -a draw=()
    while [ $# -ge 4 ]; do
        masks+="rectangle $1,$2 $3,$4 "
        shift 4
    done
    [ -n "$masks" ] && draw=(-fill black -draw "$masks")
    while :; do
        program_gone "$pid" "$log" && return 1
        if import -window root "$png" 2>/dev/null; then
            diff="$(convert "$before" "$png" "${draw[@]}" -crop "$region" +repage \
                -compose difference -composite -format '%[max]' info: 2>/dev/null)"
            [ -n "$diff" ] && [ "$diff" != 0 ] && return 0
        fi
        if [ "$SECONDS" -ge "$end" ]; then
            echo "the screen at $region did not change within $fault_bound_s s"; return 1
        fi
        sleep 0.1
    done
}

# quit_program <pid>: asks the program to quit as an interrupt from the terminal does and waits for it to exit;
# returns its exit status (or 124 if it was still running at the bound).
quit_program() {
    local pid="$1" end=$((SECONDS + fault_bound_s))
    kill -INT "$pid" 2>/dev/null
    while kill -0 "$pid" 2>/dev/null; do
        if [ "$SECONDS" -ge "$end" ]; then
            echo "the standalone program was still running $fault_bound_s s after it was asked to quit"; return 124
        fi
        sleep 0.1
    done
    wait "$pid"
}

# end_program: asks the program in $app_pid to quit (quit_program) and clears app_pid once it has exited; false, and
# says so, unless it closed normally.
end_program() {
    quit_program "$app_pid"
    local status=$?
    [ "$status" -ne 124 ] && app_pid=""
    [ "$status" -eq 0 ] && return 0
    echo "  the program did not close normally (exit status $status)"
    return 1
}

# run_themes <function> [<label>]: runs the function for the dark theme and then the light one; a failed check counts
# in $failures, and a theme that cannot get as far as its checks (the program exited, or a wait reached its fault
# bound) ends the run. True when no check failed.
run_themes() {
    failures=0
    local theme
    for theme in dark light; do
        "$1" "$theme" || { echo "FAIL ${2:+$2 }$theme"; exit 1; }
    done
    [ "$failures" -eq 0 ]
}

# check <png> <what> <x> <y> <r> <g> <b> <tolerance>: the pixel's colour within the tolerance on every channel, or
# says what it is.
check() {
    local got r g b
    got="$(pixels "$1" "$3" "$4")"
    read -r r g b <<<"$got"
    local d=0 v
    for v in $((r - $5)) $((g - $6)) $((b - $7)); do
        v=${v#-}
        [ "$v" -gt "$d" ] && d=$v
    done
    if [ "$d" -gt "$8" ]; then
        echo "  $2 at ($3, $4): got $got, expected $5 $6 $7 (+-$8)"
        return 1
    fi
    return 0
}

# editor_origin <editor width>: where the editor of that width lies in the window at $wx $wy $ww $wh. It sits at
# the bottom inside the shell's resize border, which is as wide at the sides and the bottom; above it are the
# shell's title and notification bars. Sets s (design units to pixels), border, and ox oy (the editor's top left).
# shellcheck disable=SC2034 # read by the caller
editor_origin() {
    local width="$1" eh
    eh=$(awk -v w="$width" 'BEGIN { printf "%d", w * 700 / 1100 + 0.5 }')
    s=$(awk -v w="$width" 'BEGIN { printf "%.6f", w / 1100 }')
    border=$(((ww - width) / 2))
    ox=$((wx + border))
    oy=$((wy + wh - border - eh))
}

# at <origin> <design units> <scale>: the screen position of a design point (the 1100 x 700 editor's units).
at() { awk -v o="$1" -v v="$2" -v s="$3" 'BEGIN { printf "%d", o + int(v * s) }'; }

# header_points: the header's preset box (kit/Header.cpp: x = w - 368, 150 wide; y 28, 34 high) and menu button
# (x = w - 56, 34 wide, at the same height) on screen, from the editor's place ($ox $oy $s, editor_origin). Sets
# boxx boxy (the box's middle), boxx0 boxy0 boxx1 boxy1 (its corners) and gearx (the button's middle, at boxy).
# shellcheck disable=SC2034 # read by the caller
header_points() {
    boxx=$(at "$ox" $((1100 - 368 + 150 / 2)) "$s") boxy=$(at "$oy" $((28 + 34 / 2)) "$s")
    gearx=$(at "$ox" $((1100 - 56 + 34 / 2)) "$s")
    boxx0=$(at "$ox" $((1100 - 368)) "$s") boxy0=$(at "$oy" 28 "$s")
    boxx1=$(at "$ox" $((1100 - 368 + 150)) "$s") boxy1=$(at "$oy" $((28 + 34)) "$s")
}

# click <x> <y>: a real press and release of the left button there.
click() { xdotool mousemove "$1" "$2" click 1; }

# open_menu_at <pid> <log> <before png> <x> <y> <png>: clicks there, waits until the program shows its menu and has
# painted it over what <before png> shows there, and leaves that capture in <png>; sets the menu's wx wy ww wh.
open_menu_at() {
    local pid="$1" log="$2" before="$3" png="$6"
    click "$4" "$5"
    wait_for_shown "$pid" "$log" menu || return 1
    window_geometry "$shown_id" || return 1
    wait_for_change "$pid" "$log" "$before" "$png" "${ww}x${wh}+${wx}+${wy}"
}

# save_rows: the preset menu's last two items, "Save preset..." above "Open presets folder", 18 pixel rows above
# the menu's 2 pixel margin at the bottom of the menu at $wx $wy $ww $wh. Sets rowx (a quarter in, on the items'
# text), edgex (just inside the right edge, clear of any text), savey and openy (the rows' middles).
# shellcheck disable=SC2034 # read by the caller
save_rows() {
    rowx=$((wx + ww / 4)) edgex=$((wx + ww - 3))
    openy=$((wy + wh - 2 - 9)) savey=$((wy + wh - 2 - 18 - 9))
}

# wait_for_save_dialog <pid> <log> <before png> <png> [<x0> <y0> <x1> <y1>]...: once "Save preset..." has been
# chosen, waits until the program shows the save dialog, the menu has gone and the dialog has painted itself over
# what <before png> shows there, outside the given rectangles (what may change beneath the dialog before it paints:
# the menu's place, a control the pointer left). Leaves that capture in <png>; sets dialog_id and the dialog's wx wy
# ww wh.
wait_for_save_dialog() {
    local pid="$1" log="$2" before="$3" png="$4"
    shift 4
    wait_for_shown "$pid" "$log" "Save preset" || return 1
    dialog_id="$shown_id"
    wait_for_gone "$pid" "$log" menu || return 1
    window_geometry "$dialog_id" || return 1
    wait_for_change "$pid" "$log" "$before" "$png" "${ww}x${wh}+${wx}+${wy}" "$@" \
        || { echo "  the save dialog was not painted"; return 1; }
}
