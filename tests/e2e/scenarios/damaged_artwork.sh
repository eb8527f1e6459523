# A game whose coin sheet is damaged: start-up logs which sheet it could not
# read, tells the user that the images could not be loaded and ends once the
# message is dismissed.
coin="$E2E_GAME/Contents/Resources/KRAX Graphics/Coin.png"
size=$(stat -c %s "$coin")
truncate -s $((size / 2)) "$coin"
e2e_start_app
e2e_locate_game
# The message box bears the program's name; what the program could not read
# is logged before the box is shown.
box=$(e2e_wait_for_program_named_window) || exit 1
e2e_screenshot message
e2e_app_running || e2e_fail "the program ended without waiting for the message to be read"
grep -q 'Required image not a PNG: KRAX Graphics/Coin.png' "$E2E_ARTIFACTS/editor.log" ||
    e2e_fail "the log does not name the damaged sheet"
e2e_keys_until "$box" "e2e_window_gone $box" Return
e2e_expect_exit 0
grep -q 'Failed to load all required images from KRAX.app' "$E2E_ARTIFACTS/editor.log" ||
    e2e_fail "the failure was not logged"
