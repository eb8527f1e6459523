# Run as a user whose tasks are limited (`ulimit -u`, as a container's pids
# limit does too), the program never waits for a thread the system refused.
# Where too few are allowed for the threads it cannot run without (the
# display's event reader, the D-Bus connection, one thread of the picture
# pool), it ends at once and says why; where a few more are allowed, it
# opens its windows. Once Qt's global pool took every task allowed at
# launch, and the program waited for ever in the menu bar's D-Bus connection,
# without a window.
# A user with no process of its own: the limit counts the program's tasks alone.
user=$(awk -F: '{ used[$3] = 1 } END { for (id = 61000; id in used; id++) ; print id }' /etc/passwd)
# Skipped (77) only where the function says so; any other status fails.
e2e_home_for_another_user "$user" || exit
[ -z "$(ps -o pid= -u "$user")" ] || e2e_fail "user $user has processes"
e2e_mark_setup_completed
e2e_level_set_copies 10

# Too few for the threads of start-up: the program ends by itself.
for limit in 1 3; do
    e2e_start_app_as_user_with_task_limit "$user" "$limit" "${E2E_SETS[@]}"
    e2e_expect_exit 1
    grep -q 'cannot run: the system refused it a thread it needs' "$E2E_ARTIFACTS/editor.log" ||
        e2e_fail "the program did not say why it ended under a limit of $limit tasks"
done

# Enough for those, with more or less left for the rest: the program starts
# and opens every file.
for limit in 6 12; do
    e2e_start_app_as_user_with_task_limit "$user" "$limit" "${E2E_SETS[@]}"
    e2e_locate_game
    for index in $(seq -f '%03g' 1 10); do
        e2e_wait_for_window "^Set $index[.]plist [(]Daror 1 of 14[)]\$" >/dev/null
    done
    e2e_screenshot "opened-under-$limit-tasks"
    e2e_quit_app
done
