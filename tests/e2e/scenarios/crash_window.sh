# An error that escapes an event handler shows the crash window; closing it
# with "Quit Now" ends the process with status 1.
E2E_EDITOR="$(dirname "$E2E_EDITOR")/krax-crash-showcase"
[ -x "$E2E_EDITOR" ] || e2e_fail "no crash showcase program at $E2E_EDITOR"
e2e_start_app
crash=$(e2e_wait_for_window 'KRAX Daror Editor has crashed!')
sleep 0.5
e2e_screenshot crash-window
# "Quit Now" spans 96 to 191 across, 40 to 20 pixels above the window's
# bottom (texts that need more lines make the window taller above it).
height=$(xdotool getwindowgeometry --shell "$crash" | sed -n 's/^HEIGHT=//p')
xdotool mousemove --window "$crash" 140 $((height - 30)) click 1
e2e_expect_exit 1
grep -q 'Exception Type: std::runtime_error' "$E2E_ARTIFACTS/editor.log" ||
    e2e_fail "the crash was not logged"
