# The Preferences window opens from the menu, switches panes from its
# toolbar, writes a changed setting at once and, after a quit and a new
# start, still holds the setting and opens on the pane shown last.
# Quiet run time: 12 s
preferences=$XDG_CONFIG_HOME/com.tarvio.KRAXDarorEditor.plist

# First-run setup has been completed before, and debugging mode is on, so that the window offers its Debug pane too.
cat >"$preferences" <<'PLIST'
<?xml version="1.0" encoding="UTF-8"?>
<!DOCTYPE plist PUBLIC "-//Apple//DTD PLIST 1.0//EN" "http://www.apple.com/DTDs/PropertyList-1.0.dtd">
<plist version="1.0">
<dict>
	<key>CompletedInitialSetup</key>
	<true/>
	<key>ShowDebugMenu</key>
	<true/>
</dict>
</plist>
PLIST

# Starts the program up to its editor window, whose id it keeps in $editor.
start_to_editor()
{
    e2e_start_app
    e2e_locate_game
    editor=$(e2e_wait_for_window 'Daror Editor [(]Daror 1 of' 120) || exit 1
}

# Opens Preferences with the menu command's shortcut from the editor window.
open_preferences()
{
    e2e_keys "$1" ctrl+comma
}

# The Preferences window's toolbar items, left to right: the panes it offers.
panes=('General' 'Software Update' 'Debug')

# Prints the centres of the runs of columns in the part $2 (WxH+X+Y) of the
# picture $1 that hold a pixel far from the most common colour of its row,
# left to right; columns less than 4 apart belong to one run, and runs
# narrower than $3 pixels are left out.
ink_runs()
{
    convert "$1" -crop "$2" +repage txt:- | awk -v narrowest="$3" '
        function digit(colour, at) { return index("0123456789ABCDEF", substr(colour, at, 1)) - 1 }
        function channel(colour, i) { return digit(colour, 2 + 2 * i) * 16 + digit(colour, 3 + 2 * i) }
        NR == 1 { next }
        {
            split($1, at, /[,:]/)
            x = at[1]; y = at[2]; colour = toupper($3)
            pixel[x, y] = colour
            if (++seen[y, colour] > most[y]) { most[y] = seen[y, colour]; common[y] = colour }
            if (x > right) right = x
            if (y > bottom) bottom = y
        }
        END {
            for (y = 0; y <= bottom; y++)
                for (x = 0; x <= right; x++)
                    for (i = 0; i < 3; i++) {
                        d = channel(pixel[x, y], i) - channel(common[y], i)
                        if (d > 40 || d < -40) ink[x] = 1
                    }
            first = -1
            for (x = 0; x <= right + 4; x++) {
                if (x <= right && ink[x]) {
                    if (first < 0) first = x
                    last = x
                } else if (first >= 0 && x - last >= 4) {
                    if (last - first + 1 >= narrowest) printf "%d ", (first + last) / 2
                    first = -1
                }
            }
        }'
}

# Whether a capture of the window $1 shows its toolbar's items where the
# capture before showed them; their centres are left in $items. In the band
# of rows 12 to 32 each item's picture is a wide run of columns, and a
# pushed item's frame two narrow ones.
toolbar_shown()
{
    local seen
    import -window "$1" "$E2E_ARTIFACTS/toolbar.png" || return 1
    seen=$(ink_runs "$E2E_ARTIFACTS/toolbar.png" 10000x21+0+12 6)
    if [ "$seen" = "${items_seen:-}" ]; then
        read -r -a items <<<"$seen"
        [ "${#items[@]}" -eq "${#panes[@]}" ] && return 0
    fi
    items_seen=$seen
    return 1
}

# Presses the Preferences window's toolbar item that shows the pane named $2,
# at its centre: the items' places depend on the font, so they are read from
# the window as shown.
choose_pane()
{
    local window=$1 title=$2 index
    for index in "${!panes[@]}"; do [ "${panes[index]}" = "$title" ] && break; done
    [ "${panes[index]}" = "$title" ] || e2e_fail "the window offers no pane '$title'"
    items_seen=""
    e2e_wait_until "the toolbar does not show its ${#panes[@]} items" 120 toolbar_shown "$window"
    xdotool mousemove --window "$window" "${items[index]}" 20 click 1
    e2e_wait_for_window "^$title\$" 120 >/dev/null || exit 1
    e2e_log "pane '$title' chosen at x=${items[index]}"
}

# The window's height, as the window system has it now.
window_height() { xdotool getwindowgeometry --shell "$1" | sed -n 's/^HEIGHT=//p'; }

# Whether the window $1 has the height it had when this was asked before;
# the height is left in $height.
height_kept()
{
    local before=${height:-}
    height=$(window_height "$1")
    [ -n "$height" ] && [ "$height" = "$before" ]
}

# Waits until the switch to the pane just chosen in the window $1 has ended,
# as far as can be seen from outside, and leaves the window's height in
# $height. The window takes the pane's name as the switch begins; a switch
# between panes of different heights then resizes the window in steps,
# showing a blank page, and shows the pane only once the last step is made.
# The program tells nothing as it ends, so the switch is taken as ended once
# the program is quiet and two reads of the height agree (a program held off
# the processors that long would look the same).
wait_for_pane()
{
    height=""
    e2e_wait_until_quiet
    e2e_wait_until "the window's height did not settle" 120 height_kept "$1"
}

# Quits from the editor window's File menu (its last item).
quit_from_menu()
{
    e2e_keys "$1" alt+f
    e2e_wait_for_window_count 3 120
    sleep 0.3
    xdotool key Up
    sleep 0.5
    xdotool key Return
    e2e_expect_exit 0 120
}

# The value after <key>$1</key> in the preferences file, on one line.
stored()
{
    grep -A1 "<key>$1</key>" "$preferences" | tail -n 1 | tr -d '[:space:]'
}
stored_is() { [ "$(stored "$1")" = "$2" ]; }

start_to_editor
open_preferences "$editor"
window=$(e2e_wait_for_window '^General$' 120) || exit 1
wait_for_pane "$window"
e2e_screenshot pane-general

choose_pane "$window" 'Debug'
wait_for_pane "$window"
e2e_screenshot pane-debug

choose_pane "$window" 'Software Update'
wait_for_pane "$window"

# "Check for updates on launch" (checked while nothing is stored) lies 137
# pixels above the window's bottom edge, whatever the toolbar's height, its
# box centred 27 pixels from the left edge. Whether a capture of the window
# $1 shows the box there: a mark as wide as the box, where the blank page of
# a switch under way is bare and the Debug pane shows a frame's thin line.
# The window's height, the capture's, is left in $height.
box_shown()
{
    local centre
    import -window "$1" "$E2E_ARTIFACTS/software-update.png" || return 1
    height=$(identify -format %h "$E2E_ARTIFACTS/software-update.png")
    for centre in $(ink_runs "$E2E_ARTIFACTS/software-update.png" "10000x15+0+$((height - 144))" 8); do
        [ "$centre" -ge 21 ] && [ "$centre" -le 33 ] && return 0
    done
    return 1
}
e2e_wait_until "the Software Update pane does not show its box" 120 box_shown "$window"
e2e_screenshot pane-software-update
xdotool mousemove --window "$window" 27 $((height - 137)) click 1
# Stored as the box is unchecked, before the window closes.
e2e_wait_until "the unchecked box was not stored at once" 30 stored_is CheckUpdatesAtStartup "<false/>"
e2e_screenshot setting-changed

quit_from_menu "$editor"
[ "$(stored CheckUpdatesAtStartup)" = "<false/>" ] || e2e_fail "the setting was lost on quitting"
[ "$(stored LastPanel)" = "<integer>1</integer>" ] || e2e_fail "the pane shown last was not stored"

start_to_editor
open_preferences "$editor"
window=$(e2e_wait_for_window '^Software Update$' 120) || exit 1
wait_for_pane "$window"
e2e_screenshot reopened-on-software-update
[ "$(stored CheckUpdatesAtStartup)" = "<false/>" ] || e2e_fail "the setting changed on opening"
quit_from_menu "$editor"
