# With the sample game's levels open: choose the coin tool and click a cell,
# choose the boss tool and click another; the grid shows both and the window
# is marked as holding unsaved changes. First-run setup has been completed
# before.
e2e_mark_setup_completed
e2e_start_app
e2e_locate_game
editor=$(e2e_wait_for_window 'Daror Editor [(]Daror 1 of' 120) || exit 1
# Once the program is quiet the window is placed and its start-up done.
e2e_wait_until_quiet

# The window's content (956 by 554) lies at its bottom, under the menu bar
# and the toolbar.
eval "$(xdotool getwindowgeometry --shell "$editor")"
top=$((HEIGHT - 554))
[ "$top" -ge 0 ] || e2e_fail "the window is lower than its content ($HEIGHT)"

# Clicks are handled in the order they are made: none waits for the one
# before.
click_at() { e2e_click "$editor" "$1" $((top + $2)); }

# Cell (row, column) of the grid, which stands at (412, 74) in 32-pixel cells.
cell_x() { echo $((412 + 32 * $2 + 16)); }
cell_y() { echo $((74 + 32 * $1 + 16)); }

# Saves the cell as seen on screen as $E2E_ARTIFACTS/<name>.png.
cell_shot()
{
    import -window root -crop "32x32+$((X + 412 + 32 * $3))+$((Y + top + 74 + 32 * $2))" \
        "$E2E_ARTIFACTS/$1.png"
}

# Whether the shots $1 and $2 (names in $E2E_ARTIFACTS) differ in no pixel;
# the number that differ is left in $differing. Shots that cannot be
# compared give neither answer.
same_shots()
{
    local status=0 pixels
    pixels=$(compare -metric AE "$E2E_ARTIFACTS/$1.png" "$E2E_ARTIFACTS/$2.png" null: 2>&1) || status=$?
    [ "$status" -le 1 ] || e2e_fail "the shots $1 and $2 could not be compared: $pixels"
    differing=${pixels%% *}
    [ "$status" -eq 0 ]
}

# Whether the cell (row $2, column $3) is painted: its shot $1 holds more
# than one colour (a window not yet painted shows the black screen beneath)
# and is the same as the shot before, which it then replaces.
cell_painted()
{
    local name=$1 colours
    cell_shot "$name-next" "$2" "$3"
    colours=$(convert "$E2E_ARTIFACTS/$name-next.png" -format %k info:)
    if [ "$colours" -gt 1 ] && [ -f "$E2E_ARTIFACTS/$name.png" ] && same_shots "$name" "$name-next"; then
        rm -f "$E2E_ARTIFACTS/$name-next.png"
        return 0
    fi
    mv "$E2E_ARTIFACTS/$name-next.png" "$E2E_ARTIFACTS/$name.png"
    return 1
}

# The grid before the edits, as painted: otherwise the edits would be seen
# in any change of the cells.
e2e_wait_until "the coin's cell was not painted" 120 cell_painted coin-before 12 1
e2e_wait_until "the boss's cell was not painted" 120 cell_painted boss-before 8 6
e2e_screenshot before
case "$(xdotool getwindowname "$editor")" in
*'*') e2e_fail "the window shows changes before any edit" ;;
esac

click_at 324 104 # the coin tool
click_at "$(cell_x 12 1)" "$(cell_y 12 1)"
click_at 284 384 # the boss tool
click_at "$(cell_x 8 6)" "$(cell_y 8 6)"

# The title is marked as the first edit is handled; each edit shows in the
# grid once it is painted again.
title_marked() { case "$(xdotool getwindowname "$editor")" in *'*') ;; *) return 1 ;; esac; }
e2e_wait_until "the window is not marked changed" 120 title_marked
e2e_log "title: $(xdotool getwindowname "$editor")"

# Whether the cell (row $2, column $3) differs from its shot before the edits.
cell_changed()
{
    cell_shot "$1-after" "$2" "$3"
    same_shots "$1-before" "$1-after" && return 1
    e2e_log "$1 cell: $differing pixels changed"
}
e2e_wait_until "the grid does not show the coin" 120 cell_changed coin 12 1
e2e_wait_until "the grid does not show the boss" 120 cell_changed boss 8 6
e2e_screenshot after-edits
# Quitting now would ask about the unsaved changes; the scenario's end stops
# the program.
