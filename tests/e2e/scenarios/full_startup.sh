# With everything in place, start-up asks for the game, opens the game's
# levels in an editor window, and the program quits cleanly from the menu.
# First-run setup has been completed before.
e2e_mark_setup_completed
e2e_start_app
e2e_locate_game locate
editor=$(e2e_wait_for_window 'Daror Editor [(]Daror 1 of')
sleep 0.5
e2e_screenshot editor
# File menu, then its last item (Quit).
e2e_keys "$editor" alt+f
e2e_wait_for_window_count 2
sleep 0.3
e2e_screenshot file-menu
xdotool key Up
sleep 0.5
xdotool key Return
e2e_expect_exit 0
