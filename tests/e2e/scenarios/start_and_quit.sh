# The program starts on a desktop, stays up, and quits cleanly when the
# session asks it to.
e2e_start_app
sleep 2
e2e_app_running || e2e_fail "the program ended on its own right after starting"
e2e_screenshot started
e2e_quit_app
