# The sidebar list box shown in each of its seven background styles, by the
# showcase program built beside the editor; one screenshot per style.
E2E_EDITOR="$(dirname "$E2E_EDITOR")/krax-listbox-showcase"
[ -x "$E2E_EDITOR" ] || e2e_fail "no showcase program at $E2E_EDITOR"
styles=(default striped sources-list dark duranium duranium-rounded striped-bars)
for style in 0 1 2 3 4 5 6; do
    e2e_start_app "$style"
    e2e_wait_for_window "Sidebar list style $style" >/dev/null
    sleep 0.5
    e2e_screenshot "style-$style-${styles[$style]}"
    kill -TERM "$E2E_PID" 2>/dev/null
    wait "$E2E_PID" 2>/dev/null || true
    E2E_PID=""
done
