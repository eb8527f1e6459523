# The session ending (log-out sends SIGTERM) while the first-run assistant is
# up ends the program as the assistant's Quit would: at once, with status 0,
# without its quit / resume question, and with setup left to do. With that
# question already open, the session ending answers it with Quit.
[ -e "$(e2e_preferences_file)" ] && e2e_fail "the home is not empty"

e2e_start_app
e2e_locate_game
e2e_wait_for_window '^KRAX Daror Editor Setup$' >/dev/null
sleep 0.5
kill -TERM "$E2E_PID"
e2e_expect_exit 0
[ "$(e2e_preference CompletedInitialSetup)" = false ] ||
    e2e_fail "the session ending did not leave CompletedInitialSetup stored as false"

e2e_start_app
e2e_locate_game
setup=$(e2e_wait_for_window '^KRAX Daror Editor Setup$')
sleep 0.5
e2e_keys_until "$setup" "e2e_window_titled '^KRAX Daror Editor\$' | grep -q ." Escape
e2e_wait_for_window '^KRAX Daror Editor$' >/dev/null
sleep 0.3
kill -TERM "$E2E_PID"
e2e_expect_exit 0
