# The Preferences window opens from the menu, switches panes from its
# toolbar, writes a changed setting at once and, after a quit and a new
# start, still holds the setting and opens on the pane shown last.
# Quiet run time: 30 s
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
    editor=$(e2e_wait_for_window 'Daror Editor [(]Daror 1 of' 20)
}

# Opens Preferences with the menu command's shortcut from the editor window.
open_preferences()
{
    e2e_keys "$1" ctrl+comma
}

# Presses the Preferences window's toolbar item that shows the pane named $2:
# the items' places depend on the font, so the toolbar is tried from the left
# until the window carries the pane's name.
choose_pane()
{
    local window=$1 title=$2 x
    for x in $(seq 12 12 420); do
        xdotool mousemove --window "$window" "$x" 20 click 1
        sleep 0.4
        if xdotool search --onlyvisible --name "^$title\$" >/dev/null 2>&1; then
            e2e_log "pane '$title' chosen at x=$x"
            return 0
        fi
    done
    e2e_fail "no toolbar item shows the pane '$title'"
}

# Quits from the editor window's File menu (its last item).
quit_from_menu()
{
    e2e_keys "$1" alt+f
    e2e_wait_for_window_count 3
    sleep 0.3
    xdotool key Up
    sleep 0.5
    xdotool key Return
    e2e_expect_exit 0 10
}

# The value after <key>$1</key> in the preferences file, on one line.
stored()
{
    grep -A1 "<key>$1</key>" "$preferences" | tail -n 1 | tr -d '[:space:]'
}
stored_is() { [ "$(stored "$1")" = "$2" ]; }

start_to_editor
open_preferences "$editor"
window=$(e2e_wait_for_window '^General$' 10)
sleep 0.5
e2e_screenshot pane-general

choose_pane "$window" 'Debug'
sleep 0.5
e2e_screenshot pane-debug

choose_pane "$window" 'Software Update'
sleep 0.5
e2e_screenshot pane-software-update

# "Check for updates on launch" (checked while nothing is stored) lies 137
# pixels above the window's bottom edge, whatever the toolbar's height.
height=$(xdotool getwindowgeometry --shell "$window" | sed -n 's/^HEIGHT=//p')
xdotool mousemove --window "$window" 27 $((height - 137)) click 1
# Stored as the box is unchecked, before the window closes.
e2e_wait_until "the unchecked box was not stored at once" 30 stored_is CheckUpdatesAtStartup "<false/>"
e2e_screenshot setting-changed

quit_from_menu "$editor"
[ "$(stored CheckUpdatesAtStartup)" = "<false/>" ] || e2e_fail "the setting was lost on quitting"
[ "$(stored LastPanel)" = "<integer>1</integer>" ] || e2e_fail "the pane shown last was not stored"

start_to_editor
open_preferences "$editor"
e2e_wait_for_window '^Software Update$' 10 >/dev/null
sleep 0.5
e2e_screenshot reopened-on-software-update
[ "$(stored CheckUpdatesAtStartup)" = "<false/>" ] || e2e_fail "the setting changed on opening"
quit_from_menu "$editor"
