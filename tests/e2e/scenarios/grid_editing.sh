# With the sample game's levels open: choose the coin tool and click a cell,
# choose the boss tool and click another; the grid shows both and the window
# is marked as holding unsaved changes. First-run setup has been completed
# before.
e2e_mark_setup_completed
e2e_start_app
e2e_locate_game
editor=$(e2e_wait_for_window 'Daror Editor [(]Daror 1 of' 20)
sleep 0.5
case "$(xdotool getwindowname "$editor")" in
*'*') e2e_fail "the window shows changes before any edit" ;;
esac

# The window's content (956 by 554) lies at its bottom, under the menu bar
# and the toolbar.
eval "$(xdotool getwindowgeometry --shell "$editor")"
top=$((HEIGHT - 554))
[ "$top" -ge 0 ] || e2e_fail "the window is lower than its content ($HEIGHT)"

click_at()
{
    xdotool mousemove --window "$editor" "$1" $((top + $2)) click 1
    sleep 0.3
}

# Cell (row, column) of the grid, which stands at (412, 74) in 32-pixel cells.
cell_x() { echo $((412 + 32 * $2 + 16)); }
cell_y() { echo $((74 + 32 * $1 + 16)); }

# Saves the cell as seen on screen as $E2E_ARTIFACTS/<name>.png.
cell_shot()
{
    import -window root -crop "32x32+$((X + 412 + 32 * $3))+$((Y + top + 74 + 32 * $2))" \
        "$E2E_ARTIFACTS/$1.png"
}

cell_shot coin-before 12 1
cell_shot boss-before 8 6
e2e_screenshot before

click_at 324 104 # the coin tool
click_at "$(cell_x 12 1)" "$(cell_y 12 1)"
click_at 284 384 # the boss tool
click_at "$(cell_x 8 6)" "$(cell_y 8 6)"
sleep 0.5
e2e_screenshot after-edits
cell_shot coin-after 12 1
cell_shot boss-after 8 6

for cell in coin boss; do
    changed=$(compare -metric AE "$E2E_ARTIFACTS/$cell-before.png" "$E2E_ARTIFACTS/$cell-after.png" null: 2>&1 || true)
    e2e_log "$cell cell: $changed pixels changed"
    [ "${changed%% *}" != "0" ] || e2e_fail "the grid does not show the $cell"
done

title=$(xdotool getwindowname "$editor")
e2e_log "title: $title"
case "$title" in
*'*') ;;
*) e2e_fail "the window is not marked changed: '$title'" ;;
esac
# Quitting now would ask about the unsaved changes; the scenario's end stops
# the program.
