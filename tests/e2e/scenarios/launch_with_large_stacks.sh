# A launch of 400 level-set files with a stack limit of 64 MiB, which the C
# library would give every thread as its stack, and 2 GiB of address space:
# the program opens what fits, tells the user how many files it did not open,
# and is still running a minute later, with no crash file written.
# Quiet run time: 70 s
e2e_mark_setup_completed
e2e_level_set_copies 400
e2e_start_app_with_limits $((2 * 1024 * 1024)) 65536 "${E2E_SETS[@]}"
e2e_locate_game
e2e_watch_launch_for_a_minute 400
e2e_quit_app 60
