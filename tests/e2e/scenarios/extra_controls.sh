# The drawn controls of the control library, shown by the showcase program
# built beside the editor: a screenshot of them all, one of a textured button
# and one of a button-bar segment held down by the mouse, then the clicks
# that each raises, the move a dragged resizer handle asks for and a date
# field worked with the keyboard.
E2E_EDITOR="$(dirname "$E2E_EDITOR")/krax-extra-controls-showcase"
[ -x "$E2E_EDITOR" ] || e2e_fail "no showcase program at $E2E_EDITOR"
e2e_start_app
window=$(e2e_wait_for_window 'Extra controls' 120) || exit 1
# There is no window manager to activate the window; the controls are drawn
# live only in the active window.
xdotool windowfocus --sync "$window" 2>/dev/null || true
e2e_wait_until_quiet
e2e_screenshot extra-controls

# Whether the showcase has said the line (a pattern of grep's) in its log.
said() { grep -q "$1" "$E2E_ARTIFACTS/editor.log"; }

# Sets x and y to where a named control's centre lies in the window. The
# showcase tells the places once the window is shown, a turn of its event
# loop after the window appears.
where()
{
    local line
    e2e_wait_until "the showcase did not place '$1'" 120 said "^at $1 "
    line=$(grep -m 1 "^at $1 " "$E2E_ARTIFACTS/editor.log")
    read -r x y <<<"${line#"at $1 "}"
}

# Holds the mouse down on a control for a screenshot, then lets go there.
press_for_screenshot()
{
    local name=$1 shot=$2 x y
    where "$name"
    xdotool mousemove --sync --window "$window" "$x" "$y" mousedown 1
    sleep 0.4
    e2e_screenshot "$shot"
    xdotool mouseup 1
    e2e_wait_until "releasing '$name' raised no action" 30 said "^action $name\$"
}

press_for_screenshot light-normal textured-button-pressed
press_for_screenshot dark-small dark-small-button-pressed
press_for_screenshot add button-bar-segment-pressed

# A press dragged off a segment and released outside raises nothing.
where centred
xdotool mousemove --sync --window "$window" "$x" "$y" mousedown 1
xdotool mousemove --sync --window "$window" "$x" $((y + 200))
xdotool mouseup 1

# The pop-up segment takes no press of its own: its owner hears the press.
where popup
e2e_click "$window" "$x" "$y"
e2e_wait_until "the pop-up segment's press was not heard" 30 said '^pop-up pressed$'
# The release outside the other segment was handled before this press.
said '^action centred$' && e2e_fail "a release outside the segment raised an action"

# Dragging the resizer handle 40 pixels to the right asks to move it there.
where resizer
xdotool mousemove --sync --window "$window" "$x" "$y" mousedown 1
for step in 10 20 30 40; do
    xdotool mousemove --sync --window "$window" $((x + step)) "$y"
    sleep 0.1
done
xdotool mouseup 1
e2e_wait_until "dragging the resizer asked for no move" 30 said '^move resizer '
sleep 0.4
e2e_screenshot resizer-dragged

# A click on a date field's day selects the day; Up steps it, typed digits
# replace it, and Tab moves on to the next part.
# The field's text is right-aligned: the day of "12/25/2013" lies about 25
# pixels right of the field's centre.
where us-date
e2e_click "$window" $((x + 25)) "$y"
sleep 0.3
xdotool key --window "$window" Up
e2e_wait_until "Up on the day of 12/25/2013 did not give 12/26/2013" 30 said '^date us-date 2013-12-26$'
xdotool key --window "$window" Tab 0 7
e2e_wait_until "Tab and typing 0 7 into the year did not give 12/26/2007" 30 said '^date us-date 2007-12-26$'
e2e_screenshot date-field-year-selected
kill -TERM "$E2E_PID" 2>/dev/null
wait "$E2E_PID" 2>/dev/null || true
E2E_PID=""
