# Under an address-space limit of 1 GiB a launch naming one level-set file
# opens it: an editor window takes a few MiB once painted, and the program
# keeps nothing in reserve that it will not use.
e2e_mark_setup_completed
e2e_level_set_copies 1
e2e_start_app_with_address_limit $((1024 * 1024)) "${E2E_SETS[@]}"
e2e_locate_game
e2e_wait_for_window '^Set 001[.]plist [(]Daror 1 of 14[)]$' >/dev/null
sleep 2
e2e_app_running || e2e_fail "the program ended after opening the file"
! grep -q 'not opened' "$E2E_ARTIFACTS/editor.log" || e2e_fail "the program did not open the file"
e2e_screenshot opened
e2e_quit_app
