# Under an address-space limit of 700 MiB the program starts, shows the
# game's levels and quits when asked. The picture code of Qt's toolbar waits
# for threads of Qt's global pool; a pool thread made only then, when the
# space for its stack and malloc arena was gone, was never made, and the
# program hung in its first paint, deaf to the request to quit.
e2e_mark_setup_completed
e2e_start_app_with_address_limit $((700 * 1024))
e2e_locate_game
e2e_wait_for_window 'Daror Editor [(]Daror 1 of' >/dev/null
sleep 2
e2e_screenshot started
e2e_quit_app
