# With an empty home, the first-run setup assistant follows the locate-game
# dialog. Quitting it ends the program and leaves setup to do; walking its
# four steps with consent opens the editor and records setup as completed,
# and the next start goes straight to the editor.
# Quiet run time: 10 s
[ -e "$(e2e_preferences_file)" ] && e2e_fail "the home is not empty"

# Places in the assistant (621 x 418) and in its consent sheet (505 x 178).
continue_x=552 continue_y=390
agree_x=437 agree_y=148

# The screenshots are taken once the program is quiet, so that they show
# the windows painted; nothing else waits for that.

e2e_start_app
e2e_locate_game
setup=$(e2e_wait_for_window '^KRAX Daror Editor Setup$' 120) || exit 1
e2e_wait_until_quiet
e2e_screenshot quit-1-assistant
# Escape asks whether to quit setup; Escape on that question is its Quit.
e2e_keys_until "$setup" "e2e_window_titled '^KRAX Daror Editor\$' | grep -q ." Escape
question=$(e2e_wait_for_window '^KRAX Daror Editor$' 120) || exit 1
e2e_wait_until_quiet
e2e_screenshot quit-2-question
e2e_keys_until "$question" "e2e_window_gone $question" Escape
e2e_expect_exit 0 120
[ "$(e2e_preference CompletedInitialSetup)" = false ] ||
    e2e_fail "quitting setup did not store CompletedInitialSetup as false"

e2e_start_app
e2e_locate_game
setup=$(e2e_wait_for_window '^KRAX Daror Editor Setup$' 120) || exit 1
e2e_wait_until_quiet
e2e_screenshot step-1-introduction
# A click on Continue waits for nothing: clicks are handled in the order
# they are made, each once the one before has changed the step.
e2e_click "$setup" $continue_x $continue_y
e2e_wait_until_quiet
e2e_screenshot step-2-release-notes
e2e_click "$setup" $continue_x $continue_y
e2e_wait_until_quiet
e2e_screenshot step-3-license-agreement
e2e_click "$setup" $continue_x $continue_y
# The consent sheet has no title: it is the program's other window.
e2e_wait_for_window_count 2 120
sheet=$(xdotool search --onlyvisible --pid "$E2E_PID" --classname '.+' | grep -vx "$setup" | tail -n 1)
[ -n "$sheet" ] || e2e_fail "no consent sheet"
e2e_wait_until_quiet
e2e_screenshot step-3-consent-sheet
e2e_click "$sheet" $agree_x $agree_y
# The sheet runs a loop of its own inside the handling of the click on
# Continue that showed it. Its window is destroyed as that loop ends (a
# window only hidden is still listed), and the assistant goes on to its last
# step before it reads another click. A click made while the loop still runs
# could be read by that loop and taken for Continue on the licence step,
# which would leave setup unfinished.
sheet_gone() { ! xdotool search --pid "$E2E_PID" --classname '.+' 2>/dev/null | grep -qx "$sheet"; }
e2e_wait_until "the consent sheet did not close on Agree" 120 sheet_gone
e2e_wait_until_quiet
e2e_screenshot step-4-additional
[ -n "$(e2e_preference CompletedInitialSetup | grep true)" ] && e2e_fail "setup was recorded before it was finished"
e2e_click "$setup" $continue_x $continue_y
editor=$(e2e_wait_for_window 'Daror Editor [(]Daror 1 of' 120) || exit 1
e2e_wait_until_quiet
e2e_screenshot editor-after-setup
preference_is() { [ "$(e2e_preference "$1")" = "$2" ]; }
e2e_wait_until "finishing setup did not record it" 30 preference_is CompletedInitialSetup true
e2e_quit_app

e2e_start_app
e2e_locate_game
e2e_wait_for_window 'Daror Editor [(]Daror 1 of' 120 >/dev/null || exit 1
xdotool search --onlyvisible --name 'Editor Setup' >/dev/null 2>&1 && e2e_fail "the assistant came back"
e2e_wait_until_quiet
e2e_screenshot second-start-editor
e2e_quit_app
