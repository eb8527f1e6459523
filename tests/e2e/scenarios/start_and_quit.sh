# The program starts on a desktop, stays up, and quits cleanly when the
# session asks it to. It is asked once its first window is up: before that
# (a loaded machine, the sanitizers) it may not yet watch for the request.
e2e_start_app
e2e_wait_for_program_window 60 >/dev/null
sleep 1
e2e_app_running || e2e_fail "the program ended on its own right after starting"
e2e_screenshot started
e2e_quit_app
