# A copy of the program missing items of its resource inventory names the
# first missing one and ends once the message is dismissed.
e2e_private_copy
resources=$E2E_RESOURCES
first=$(grep -v '^$' "$resources/ResourceInventory.txt" | sed -n 2p)
second=$(grep -v '^$' "$resources/ResourceInventory.txt" | sed -n 3p)
rm -rf "$resources/$first" "$resources/$second"
e2e_log "removed '$first' and '$second'"
e2e_start_app
box=$(e2e_wait_for_program_window)
e2e_screenshot message
e2e_app_running || e2e_fail "the program ended without waiting for the message to be read"
e2e_keys_until "$box" "e2e_window_gone $box" Return
e2e_expect_exit 0
