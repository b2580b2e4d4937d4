#!/usr/bin/env bash
# Saves presets from the standalone program's save dialog as a user does who types a name the moment the dialog is
# up: the dialog is chosen from the header's preset menu with the keys (Up, Up, Return) and with a click, the name
# typed at once with real keys and saved with Return. Each save must write exactly one new file, named as typed. Once
# more the name is typed in two parts with a click on the editor behind the dialog between them, and both are kept. In
# both themes, on a bare display or under the openbox window manager. A capture of the dialog with a typed name in
# it stays in the output folder for looking at.
# Usage: save_dialog_typing.sh <standalone program> <output folder> <bare | openbox>
set -u
app="$1"
out="$2"
mode="$3"
here="$(cd "$(dirname "$0")" && pwd)"
. "$here/standalone_support.sh"
. "$here/../support/window_manager.sh"
case "$mode" in
    bare | openbox) ;;
    *) echo "mode: bare or openbox, not $mode"; exit 2 ;;
esac
mkdir -p "$out"

# A display of our own: the keys typed go to the window with the input focus, never to one of a test running
# alongside.
begin_session "typing-$mode" || exit 1
if [ "$mode" = openbox ]; then
    start_openbox "$work/wm-home" || exit 1
fi

width=1100
accent=(255 95 162)

# blend <alpha of 255>: the accent at that alpha over the name field's fill, as the program draws it.
blend() {
    local i
    for i in 0 1 2; do
        printf '%d ' $(((field[i] * (255 - $1) + accent[i] * $1 + 127) / 255))
    done
}

# preset_files: the presets folder's files, one "<inode> <name>" a line. A save writes a temporary file and renames
# it to the preset's name, so a file saved anew has a new inode, also where it replaces one of the same name.
preset_files() { find "$presets" -maxdepth 1 -type f -printf '%i %f\n' 2>/dev/null | sort; }

# wait_for_saved <files before>: waits until a preset file has been saved since that listing, new or in place of
# one, leaving aside the temporary file that a save writes first ("<name>_temp<hex>.zunap").
wait_for_saved() {
    local end=$((SECONDS + fault_bound_s))
    until preset_files | comm -13 <(printf '%s\n' "$1") - | grep -vqE '_temp[0-9a-f]+\.zunap$'; do
        program_gone "$app_pid" "$log" && return 1
        if [ "$SECONDS" -ge "$end" ]; then
            echo "  no preset was saved within $fault_bound_s s"; return 1
        fi
        sleep 0.1
    done
}

# choose_save <keys | click> <png>: opens the preset menu with a click on the preset box and chooses "Save preset..."
# that way; waits until the save dialog is shown and painted, leaving that capture in <png>. $shot holds a capture
# of the editor from before. Sets dialog_id, the dialog's wx wy ww wh, the menu's mx my mw mh and its "Save
# preset..." row's middle savey.
choose_save() {
    local way="$1" png="$2" menu="$work/menu.png" chosen="$work/chosen.png" rowx edgex openy
    open_menu_at "$app_pid" "$log" "$shot" "$boxx" "$boxy" "$menu" || { echo "  the preset menu was not painted"; return 1; }
    local seen
    seen=$(date +%s%N)
    mx=$wx my=$wy mw=$ww mh=$wh
    save_rows
    if [ "$way" = keys ]; then
        # No item is highlighted (the pointer rests on the preset box): Up goes to the last item, "Open presets
        # folder", and on to "Save preset...". The menu must show that one highlighted, and the last one not, before
        # Return chooses it.
        xdotool key Up Up
        wait_for_change "$app_pid" "$log" "$menu" "$chosen" "1x1+$edgex+$savey" \
            || { echo "  Up, Up did not highlight Save preset"; return 1; }
        if [ "$(pixels "$chosen" "$edgex" "$openy")" != "$(pixels "$menu" "$edgex" "$openy")" ]; then
            echo "  after Up, Up the menu still shows Open presets folder highlighted"; return 1
        fi
        xdotool key Return
    else
        # The menu ignores a button release within 250 ms of creating its window (juce_PopupMenu.cpp), a bound of
        # the framework's: once more than that has passed since the menu was seen painted, which it was after it
        # was created, the click is taken however slowly the machine answers.
        local left=$((251000000 - ($(date +%s%N) - seen)))
        [ "$left" -gt 0 ] && sleep "$(printf '0.%09d' "$left")"
        xdotool mousemove "$rowx" "$savey" click 1
        cp "$menu" "$chosen"
    fi
    # Where the menu was, and the preset box, which the pointer may have left, can change beneath the dialog before
    # it paints.
    wait_for_save_dialog "$app_pid" "$log" "$chosen" "$png" \
        "$mx" "$my" $((mx + mw - 1)) $((my + mh - 1)) "$boxx0" "$boxy0" "$boxx1" "$boxy1"
}

# wait_for_editor <dialog png>: once the dialog has gone, waits until the editor has painted over the places of the
# dialog and of the menu, each left on the screen until then; leaves that capture in $shot for the next menu's
# opening. Left aside: the dialog's name field, which changed as the name was typed, and the menu's "Save preset..."
# row, highlighted as it was chosen.
wait_for_editor() {
    local png="$1"
    wait_for_change "$app_pid" "$log" "$png" "$shot" "${ww}x${wh}+${wx}+${wy}" \
        "$wx" $((wy + wh * 2 / 5)) $((wx + ww - 1)) $((wy + wh * 3 / 5)) \
        || { echo "  the editor did not paint over the dialog's place"; return 1; }
    wait_for_change "$app_pid" "$log" "$work/menu.png" "$shot" "${mw}x${mh}+${mx}+${my}" \
        "$wx" "$wy" $((wx + ww - 1)) $((wy + wh - 1)) "$mx" $((savey - 9)) $((mx + mw - 1)) $((savey + 8)) \
        || { echo "  the editor did not paint over the menu's place"; return 1; }
}

# save_with_return <files before>: presses Return in the dialog and waits until it has gone and a preset is saved;
# sets after to the listing then and added to the names of the files new since <files before>.
save_with_return() {
    xdotool key Return
    wait_for_gone "$app_pid" "$log" "Save preset" || return 1
    wait_for_saved "$1" || return 1
    after="$(preset_files)"
    added="$(comm -13 <(cut -d' ' -f2- <<<"$1" | sort) <(cut -d' ' -f2- <<<"$after" | sort))"
}

# save_case <keys | click> <name>: chooses "Save preset..." that way, types the name as soon as the dialog holds the
# input focus and presses Return: the dialog goes, and the one new file saved bears the name. Fails (returns 1) only
# when it cannot get as far as its checks; counts a failed check in $failures.
save_case() {
    local way="$1" name="$2" png="$work/dialog.png" before after added
    local mx my mw mh savey dialog_id
    before="$(preset_files)"
    choose_save "$way" "$png" || return 1
    wait_for_focus "$app_pid" "$log" "$dialog_id" || return 1
    xdotool type "$name"
    save_with_return "$before" || return 1
    if [ "$added" = "$name.zunap" ]; then
        if grep -q '<ZUNAPRESET' "$presets/$added"; then
            echo "ok   $mode $theme $way: typed \"$name\", saved $added"
        else
            echo "FAIL $mode $theme $way: $added holds no preset"; failures=$((failures + 1))
        fi
    else
        local replaced
        replaced="$(comm -13 <(printf '%s\n' "$before") <(printf '%s\n' "$after") | cut -d' ' -f2- \
            | grep -vxF "$added")"
        [ -n "$replaced" ] && replaced="; saved again: $replaced"
        echo "FAIL $mode $theme $way: typed \"$name\", expected $name.zunap; new files: ${added:-none}$replaced"
        failures=$((failures + 1))
    fi
    wait_for_editor "$png"
}

# wait_for_active_again <spy log> <dialog id>: waits until the window manager has changed the active window since the
# spy started and the dialog is the active one. The log (xprop -spy _NET_ACTIVE_WINDOW) has a line for the start and
# one for each change, each holding the value when xprop got to it: a change away and straight back can show as the
# dialog twice.
wait_for_active_again() {
    local want end=$((SECONDS + fault_bound_s)) ids
    want=$(printf '%d' "$2")
    while :; do
        program_gone "$app_pid" "$log" && return 1
        ids="$(sed -n 's/.*window id # \(0x[0-9a-f]*\).*/\1/p' "$1" | while read -r id; do printf '%d\n' "$id"; done)"
        if [ "$(grep -c . <<<"$ids")" -gt 1 ] && [ "$(tail -n1 <<<"$ids")" = "$want" ]; then
            return 0
        fi
        if [ "$SECONDS" -ge "$end" ]; then
            echo "  the dialog was not made active again within $fault_bound_s s (active: $(tr '\n' ' ' <<<"$ids"))"
            return 1
        fi
        sleep 0.1
    done
}

# refocus_case <first> <second>: opens the dialog with the keys, types <first>, clicks the S-zone display behind the
# dialog (clear of it; the program keeps the click from the editor), types <second> once the dialog holds the input
# focus again and presses Return: the one new file saved is named <first><second>. Under openbox the click makes the
# editor's window active and the program has the dialog made active again; the typing goes on after that.
refocus_case() {
    local first="$1" second="$2" png="$work/dialog.png" spy_log="$work/active.log" spy_pid="" before after added
    local mx my mw mh savey dialog_id
    before="$(preset_files)"
    choose_save keys "$png" || return 1
    wait_for_focus "$app_pid" "$log" "$dialog_id" || return 1
    xdotool type "$first"
    if [ "$mode" = openbox ]; then
        xprop -root -spy _NET_ACTIVE_WINDOW >"$spy_log" 2>/dev/null &
        spy_pid=$!
        # Its first line is the active window when it started: it watches from then on.
        local end=$((SECONDS + fault_bound_s))
        until [ -s "$spy_log" ]; do
            [ "$SECONDS" -ge "$end" ] && { echo "  xprop -spy wrote nothing"; kill "$spy_pid"; return 1; }
            sleep 0.1
        done
    fi
    click "$(at "$ox" $((31 + 698 / 2)) "$s")" "$(at "$oy" $((119 + 318 / 2)) "$s")"
    if [ -n "$spy_pid" ]; then
        wait_for_active_again "$spy_log" "$dialog_id"
        local active=$?
        kill "$spy_pid" 2>/dev/null; wait "$spy_pid" 2>/dev/null
        [ "$active" -eq 0 ] || return 1
    fi
    wait_for_focus "$app_pid" "$log" "$dialog_id" || return 1
    xdotool type "$second"
    save_with_return "$before" || return 1
    if [ "$added" = "$first$second.zunap" ]; then
        echo "ok   $mode $theme: typed \"$first\", clicked the editor, typed \"$second\", saved $added"
    else
        echo "FAIL $mode $theme: typed \"$first\", clicked the editor, typed \"$second\", expected" \
            "$first$second.zunap; new files: ${added:-none}"
        failures=$((failures + 1))
    fi
    wait_for_editor "$png"
}

# wait_for_selection <png>: with a name typed into the dialog at $wx $wy $ww $wh and its last character selected
# (Shift+Left), captures the screen into <png> until the field shows that selection: the selection's colour in the
# field's band (the middle fifth of the dialog's height), and nowhere in the band's first quarter, where a whole
# selected name would begin. Only then has the program taken every key typed before.
wait_for_selection() {
    local png="$1" end=$((SECONDS + fault_bound_s)) found="" count left
    local -a selection
    read -r -a selection <<<"$(blend 0x59)"
    local band="$((ww - 20))x$((wh / 5))+$((wx + 10))+$((wy + wh * 2 / 5))" start=$((ww / 4 - 10))
    while :; do
        program_gone "$app_pid" "$log" && return 1
        if import -window root "$png" 2>/dev/null; then
            # "<count> <leftmost x>" of the pixels within 3 of the selection's colour on every channel.
            found="$(convert "$png" -crop "$band" +repage -depth 8 txt:- | awk -v r="${selection[0]}" \
                -v g="${selection[1]}" -v b="${selection[2]}" -F'[,:() ]+' '
                function off(a, b) { return a > b ? a - b : b - a }
                NR > 1 && off($3, r) <= 3 && off($4, g) <= 3 && off($5, b) <= 3 {
                    n++; if (left == "" || $1 < left) left = $1 }
                END { print n + 0, left }')"
            read -r count left <<<"$found"
            [ "$count" -ge 20 ] && [ "$left" -ge "$start" ] && return 0
        fi
        if [ "$SECONDS" -ge "$end" ]; then
            echo "  the dialog did not show the typed name's last character selected within $fault_bound_s s" \
                "(selection's colour: $found)"; return 1
        fi
        sleep 0.1
    done
}

# look_case <name>: opens the dialog again, types the name and selects its last character, and keeps a capture of
# the dialog showing it; Escape then closes the dialog, which saves nothing.
look_case() {
    local name="$1" png="$out/dialog-typed-$mode-$theme.png"
    local mx my mw mh savey dialog_id
    choose_save keys "$work/dialog.png" || return 1
    wait_for_focus "$app_pid" "$log" "$dialog_id" || return 1
    xdotool type "$name"
    xdotool key shift+Left
    wait_for_selection "$png" || return 1
    echo "ok   $mode $theme: the dialog with \"$name\" typed: $png"
    xdotool key Escape
    wait_for_gone "$app_pid" "$log" "Save preset"
}

run_theme() {
    theme="$1"
    # Palette: the name field's fill (the dialog's body in the dark theme).
    if [ "$theme" = dark ]; then field=(11 16 24); else field=(238 241 247); fi

    shot="$work/shot.png"
    start_themed "$theme" "$width" || return 1
    local shown="$ww x $wh at $wx,$wy"

    # The window's own title bar and border, drawn by the program, under openbox too: it asks for no frame.
    # shellcheck disable=SC2034 # set by header_points
    local s border ox oy boxx boxy gearx boxx0 boxy0 boxx1 boxy1
    editor_origin "$width"
    header_points
    wait_for_paint "$app_pid" "$log" "$shot" "$boxx" "$boxy" || return 1
    if [ "$ww x $wh at $wx,$wy" != "$shown" ]; then
        echo "  the window was shown as $shown, then became $ww x $wh at $wx,$wy"; return 1
    fi
    if [ "$border" -lt 0 ] || [ "$border" -gt 10 ]; then
        echo "  window is $ww wide, expected the remembered editor width $width and a thin border"; return 1
    fi

    local failed=$failures
    save_case keys "Typed $theme keys 1" || return 1
    save_case click "Typed $theme click 2" || return 1
    refocus_case "Hello" " World" || return 1
    local kept
    kept="$(preset_files)"
    if [ "$failures" -eq "$failed" ]; then
        look_case "Typed $theme look 3" || return 1
    else
        echo "  (no capture of the dialog with a name typed: a save above failed)"
    fi

    if ! end_program; then
        echo "FAIL $mode $theme"; failures=$((failures + 1))
    fi
    if [ "$(preset_files)" != "$kept" ]; then
        echo "FAIL $mode $theme: the dialog closed with Escape saved: $(preset_files)"
        failures=$((failures + 1))
    fi
}

run_themes run_theme "$mode"
