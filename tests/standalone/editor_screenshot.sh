#!/usr/bin/env bash
# Starts the standalone program on a virtual display of its own, in both themes and at two window widths, captures
# the screen and checks pixels that the editor's layout fixes: the bare window background, a card and the header's
# accent line. The screenshots stay in the output folder (build output) for looking at.
# Usage: editor_screenshot.sh <standalone program> <output folder>
set -u
app="$1"
out="$2"
mkdir -p "$out"

work="$(mktemp -d /tmp/zuna-screenshot-XXXXXX)"
xvfb_pid=""
app_pid=""
cleanup() {
    [ -n "$app_pid" ] && kill "$app_pid" 2>/dev/null && wait "$app_pid" 2>/dev/null
    [ -n "$xvfb_pid" ] && kill "$xvfb_pid" 2>/dev/null && wait "$xvfb_pid" 2>/dev/null
    rm -rf "$work"
}
trap cleanup EXIT

# A display of our own, so that windows of tests running alongside never show in the capture.
Xvfb -displayfd 3 -screen 0 1920x1200x24 -nolisten tcp 3>"$work/display" >"$work/xvfb.log" 2>&1 &
xvfb_pid=$!
for _ in $(seq 1 100); do [ -s "$work/display" ] && break; sleep 0.1; done
[ -s "$work/display" ] || { echo "Xvfb did not start"; cat "$work/xvfb.log"; exit 1; }
export DISPLAY=":$(head -n1 "$work/display")"

failures=0

# pixel <png> <x> <y> -> "r g b"
pixel() {
    convert "$1" -format "%[fx:int(255*p{$2,$3}.r+0.5)] %[fx:int(255*p{$2,$3}.g+0.5)] %[fx:int(255*p{$2,$3}.b+0.5)]" info:
}

# check <png> <what> <x> <y> <r> <g> <b> <tolerance>
check() {
    local got r g b
    got="$(pixel "$1" "$3" "$4")"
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

# Screen position of a design point (design units of the 1100 x 700 editor) in the captured window.
at() { awk -v o="$1" -v v="$2" -v s="$3" 'BEGIN { printf "%d", o + int(v * s) }'; }

run_case() {
    local theme="$1" width="$2"
    local png="$out/editor-$theme-$width.png"
    local home="$work/home-$theme-$width"
    local settings="$home/Documents/Pelmora/ZUNA"
    mkdir -p "$settings"
    printf '%s' "$theme" >"$settings/theme.txt"
    printf '%s' "$width" >"$settings/window_ZUNA-ORVEL.txt"

    HOME="$home" XDG_CONFIG_HOME="$home/.config" "$app" >"$work/app-$theme-$width.log" 2>&1 &
    app_pid=$!

    local info=""
    for _ in $(seq 1 300); do
        if ! kill -0 "$app_pid" 2>/dev/null; then
            echo "standalone program exited early:"; cat "$work/app-$theme-$width.log"; return 1
        fi
        local id
        id="$(xwininfo -root -tree 2>/dev/null | awk '/"ZUNA-ORVEL"/ { print $1; exit }')"
        [ -n "$id" ] && info="$(xwininfo -id "$id" 2>/dev/null)" && break
        sleep 0.1
    done
    [ -n "$info" ] || { echo "no ZUNA-ORVEL window within 30 s"; return 1; }

    local wx wy ww wh
    wx=$(sed -n 's/.*Absolute upper-left X: *//p' <<<"$info")
    wy=$(sed -n 's/.*Absolute upper-left Y: *//p' <<<"$info")
    ww=$(sed -n 's/^ *Width: *//p' <<<"$info")
    wh=$(sed -n 's/^ *Height: *//p' <<<"$info")

    # The editor sits at the bottom of the window inside the shell's resize border, which is as wide at the sides
    # and the bottom; above it are the shell's title and notification bars.
    local eh s border ox oy
    eh=$(awk -v w="$width" 'BEGIN { printf "%d", w * 700 / 1100 + 0.5 }')
    s=$(awk -v w="$width" 'BEGIN { printf "%.6f", w / 1100 }')
    border=$(((ww - width) / 2))
    ox=$((wx + border))
    oy=$((wy + wh - border - eh))

    local ok=1
    if [ "$border" -lt 0 ] || [ "$border" -gt 10 ]; then
        echo "  window is $ww wide, expected the remembered editor width $width and a thin border"; ok=0
    fi

    # Palette values: dark background 070A10, cards 10151F..0A0D14; light E7EBF3, FFFFFF..F5F7FC.
    local bg card
    if [ "$theme" = dark ]; then bg="7 10 16"; card="13 17 25"; else bg="231 235 243"; card="250 251 254"; fi

    # The first frames may not be painted yet: capture until the checks hold, for a few seconds at most.
    local attempt result
    for attempt in $(seq 1 20); do
        sleep 0.5
        import -window root "$png" 2>/dev/null || continue
        result="$(
            # Bare background left of the footer, out of reach of both accent glows.
            check "$png" "window background" "$(at "$ox" 10 "$s")" "$(at "$oy" 690 "$s")" $bg 3
            # Half-way down the bottom card, where no control covers it.
            check "$png" "card" "$(at "$ox" 632 "$s")" "$(at "$oy" 556 "$s")" $card 3
            # The middle of the header's accent line: half main accent FF5FA2, half second B46BFF.
            check "$png" "header accent line" "$(at "$ox" 550 "$s")" "$(at "$oy" 91 "$s")" 218 101 208 16
            # Just above the accent line the header is no longer pink.
            check "$png" "above the accent line" "$(at "$ox" 550 "$s")" "$(at "$oy" 86 "$s")" $bg 40
        )"
        [ -z "$result" ] && break
    done

    kill "$app_pid" 2>/dev/null
    wait "$app_pid" 2>/dev/null
    app_pid=""

    if [ -n "$result" ]; then
        echo "$result"; ok=0
    fi
    if [ "$ok" -eq 1 ]; then
        echo "ok   $theme $width (window $ww x $wh at $wx,$wy, editor at $ox,$oy): $png"
    else
        echo "FAIL $theme $width: $png"
        failures=$((failures + 1))
    fi
}

for theme in dark light; do
    for width in 1100 1540; do
        run_case "$theme" "$width" || failures=$((failures + 1))
    done
done

[ "$failures" -eq 0 ]
