# The whole job with an empty home and the sample game: locate the game, go to
# level 2 and change it, add a level, save the set into the home folder, quit,
# open the saved file from the command line, install it into the game and
# restore the game's own levels; a changed window whose close is cancelled
# stays open.
# Quiet run time: 25 s
levels="$E2E_GAME/Contents/Resources/KRAX Levels.plist"
original="$HOME/original-levels.plist"
saved="$HOME/My Levels.plist"
cp "$levels" "$original"

# Places in the editor window (window coordinates): the content area is the
# lowest 554 points of the window, below the menu bar and the toolbar.
content_top()
{
    local height
    height=$(xdotool getwindowgeometry --shell "$1" | sed -n 's/^HEIGHT=//p')
    echo $((height - 554))
}
click_at() { xdotool mousemove --window "$1" "$2" "$3" click 1; sleep 0.3; }
# A toolbar item by its caption: the toolbar runs across the top of the window.
toolbar_x()
{
    case $1 in
        save) echo 47 ;; clear) echo 524 ;; add) echo 830 ;;
        *) e2e_fail "no toolbar place for $1" ;;
    esac
}
press_toolbar() { click_at "$1" "$(toolbar_x "$2")" 42; }
file_menu_from_bottom()
{
    # File menu, then up from its last item: 1 Quit, 2 Close, 3 Install
    # Replacement Levels..., 4 Restore Original Levels.
    e2e_keys "$1" alt+f
    sleep 0.4
    local i
    for ((i = 0; i < $2; i++)); do
        xdotool key Up
        sleep 0.1
    done
    xdotool key Return
}

# Answers the program's message box or question, once it is shown, with the
# keys $2 on, until it is gone: a key sent before it has come up would reach
# the window it blocks, which drops it. $1 names a screenshot of the box.
answer_box()
{
    local name=$1 box
    shift
    box=$(e2e_wait_for_program_named_window) || exit 1
    e2e_screenshot "$name"
    e2e_keys_until "$box" "e2e_window_gone $box" "$@"
}

# First-run setup has been completed before.
e2e_mark_setup_completed
e2e_start_app
e2e_locate_game
editor=$(e2e_wait_for_window 'Daror Editor [(]Daror 1 of 14[)]')
sleep 0.5
top=$(content_top "$editor")

# Level 2 through the level-number field, then empty it with Clear Daror.
click_at "$editor" 72 $((top + 55))
e2e_keys "$editor" ctrl+a
e2e_type "$editor" 2
e2e_keys "$editor" Return
e2e_wait_for_window 'Daror Editor [(]Daror 2 of 14[)]' >/dev/null
press_toolbar "$editor" clear
e2e_screenshot level-2-cleared

# A new level after level 2.
press_toolbar "$editor" add
e2e_wait_for_window 'Daror Editor [(]Daror 3 of 15[)]' >/dev/null

# Save As into the home folder.
e2e_keys "$editor" ctrl+shift+s
panel=$(e2e_wait_for_window 'Save Daror')
sleep 0.3
e2e_keys "$panel" ctrl+a
e2e_type "$panel" "$saved"
e2e_keys_until "$panel" "e2e_window_gone $panel" Return
e2e_wait_for_window 'My Levels.plist [(]Daror 3 of 15[)]' >/dev/null
sleep 0.3
e2e_screenshot saved
e2e_quit_app

# The file as any property-list reader sees it.
python3 - "$original" "$saved" <<'PY' || e2e_fail "the saved file does not hold the edited levels"
import plistlib, sys
original = plistlib.load(open(sys.argv[1], "rb"))["DarorDescription"]
saved = plistlib.load(open(sys.argv[2], "rb"))
levels = saved["DarorDescription"]
keys = ["BGPatternID", "BorderID", "BreakableBlockID", "FixedBlockID", "GridDescString", "Time"]
assert list(saved.keys()) == ["DarorDescription"], saved.keys()
assert len(levels) == len(original) + 1, len(levels)
for level in levels:
    assert list(level.keys()) == keys, level.keys()
default_grid = "X" + "0" * 96 + "A" + "0" * 96 + "Y"
assert levels[1]["GridDescString"] == "0" * 195, "level 2 is not cleared"
assert {k: levels[1][k] for k in keys if k != "GridDescString"} == \
       {k: original[1][k] for k in keys if k != "GridDescString"}, "Clear changed more than the grid"
assert levels[2] == {"BGPatternID": 1, "BorderID": 0, "BreakableBlockID": 0, "FixedBlockID": 0,
                     "GridDescString": default_grid, "Time": 60}, levels[2]
assert [levels[0]] + levels[3:] == [original[0]] + original[2:], "other levels changed"
PY
e2e_log "the saved file holds the edited levels"

# Start again with the saved file on the command line.
e2e_start_app "$saved"
e2e_locate_game
mine=$(e2e_wait_for_window 'My Levels.plist [(]Daror 1 of 15[)]')
sleep 0.5
e2e_screenshot reopened

# Install Replacement Levels with the saved file: the game gets its exact bytes.
file_menu_from_bottom "$mine" 3
panel=$(e2e_wait_for_window 'Choose a Daror Set to Install')
sleep 0.3
e2e_type "$panel" "$saved"
e2e_keys_until "$panel" "e2e_window_gone $panel" Return
answer_box installed Return
e2e_wait_until "the game does not hold the installed file's bytes" 30 cmp -s "$levels" "$saved"
e2e_log "the game holds the installed levels"

# Restore Original Levels: the game's own bytes come back.
mine=$(e2e_wait_for_window 'My Levels.plist [(]Daror 1 of 15[)]')
file_menu_from_bottom "$mine" 4
answer_box restored Return
e2e_wait_until "the game's original levels were not restored" 30 cmp -s "$levels" "$original"
e2e_log "the game holds its original levels again"

# A changed window asked to close, and Cancel chosen: it stays, still changed.
mine=$(e2e_wait_for_window 'My Levels.plist [(]Daror 1 of 15[)]')
press_toolbar "$mine" clear
e2e_keys "$mine" ctrl+w
answer_box save-question Escape
mine=$(e2e_wait_for_window 'My Levels.plist [(]Daror 1 of 15[)]')
e2e_screenshot close-cancelled
before=$(sha256sum "$saved")
# Asked again, Don't Save closes it without writing; opened with a file, the
# program had no other window, so it ends.
e2e_keys "$mine" ctrl+w
answer_box dont-save alt+d
e2e_expect_exit 0
[ "$(sha256sum "$saved")" = "$before" ] || e2e_fail "Don't Save wrote the file"
