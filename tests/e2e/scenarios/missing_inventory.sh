# A copy of the program without its resource inventory says so at start and
# ends once the message is dismissed, before anything else happens.
e2e_private_copy
resources=$E2E_RESOURCES
rm "$resources/ResourceInventory.txt"
e2e_start_app
box=$(e2e_wait_for_program_window)
e2e_screenshot message
xdotool search --onlyvisible --name 'Locate KRAX' >/dev/null 2>&1 && e2e_fail "the game was asked for despite the damaged copy"
e2e_app_running || e2e_fail "the program ended without waiting for the message to be read"
e2e_keys_until "$box" "e2e_window_gone $box" Return
e2e_expect_exit 0
