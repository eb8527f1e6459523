# A web notice whose page costs the program much to show
# (tests/e2e/measured-pages/many-variants-no-font.html: every word in a
# script no installed font has, each in a font of its own) is given up the
# moment the user no longer wants it:
#   - its window closed as soon as it appears, while its page is on its way
#     to the view, the program spends less than 600 ms of processor time (all
#     its threads) in the 8 s after the close;
#   - at a second launch, Ctrl+Q pressed as soon as the notice window
#     appears ends the program within 1 s of the key press.
# Each launch has a home of its own, and meets the page's scripts for the
# first time. Both parts run before the scenario fails, so that it reports
# every figure measured.
page=$(dirname "$E2E_LIB")/measured-pages/many-variants-no-font.html
[ -f "$page" ] || e2e_fail "no page at $page"
artifacts=$E2E_ARTIFACTS
ticks=$(getconf CLK_TCK)
failures=()

mkdir -p "$HOME/site"
{
    printf '<?xml version="1.0" encoding="UTF-8"?>\n<notices><latestnotice><UUID>41</UUID><message><![CDATA['
    cat "$page"
    printf ']]></message></latestnotice></notices>\n'
} >"$HOME/site/webnotices.php"
e2e_serve_folder "$HOME/site" "$artifacts/server-requests.log"

# Milliseconds on a clock that only goes forward.
now_ms() { awk '{ printf "%d\n", $1 * 1000 }' /proc/uptime; }

# The processor time the program has spent, in milliseconds: user and system
# time of all its threads, those that ended included. Fails once it has ended.
cpu_ms()
{
    local stat fields
    stat=$(cat "/proc/$E2E_PID/stat" 2>/dev/null) || return 1
    # The fields after the program's name, which is in parentheses: the
    # state first, then user time 12th and system time 13th, in clock ticks.
    read -r -a fields <<<"${stat##*) }"
    [ "${fields[0]}" != Z ] || return 1
    echo $(((fields[11] + fields[12]) * 1000 / ticks))
}

# Whether the program has ended (an ended child not yet waited for is a zombie).
program_ended() { ! cpu_ms >/dev/null; }

# Launches the program with the home $1, new, and the artifacts folder $2,
# and waits for the notice window: sets `notice` to it, and `appeared` to the
# time it was found (now_ms).
launch_to_notice()
{
    export E2E_ARTIFACTS=$2
    e2e_use_home "$1"
    mkdir -p "$E2E_ARTIFACTS"
    e2e_mark_setup_completed
    e2e_no_update_check_at_startup
    e2e_start_app
    e2e_locate_game
    e2e_wait_for_window 'Daror Editor [(]Daror 1 of' 30 >/dev/null || exit 1
    # It appears at once, its page once it is rebuilt.
    notice=""
    for _ in $(seq 300); do
        notice=$(e2e_notice_window)
        [ -n "$notice" ] && break
        e2e_app_running || e2e_fail "the program ended while waiting for the notice window"
        sleep 0.1
    done
    [ -n "$notice" ] || e2e_fail "no notice window 30 s after the editor window appeared"
    appeared=$(now_ms)
}

# --- The notice closed as soon as it appears.
launch_to_notice "$HOME" "$artifacts/close"
# Escape presses "Remind Me Later", which closes the window.
e2e_keys "$notice" Escape
closed=""
for _ in $(seq 100); do
    if [ -z "$(e2e_notice_window)" ]; then
        closed=$(now_ms)
        break
    fi
    e2e_app_running || e2e_fail "the program ended as the notice window closed"
    sleep 0.05
done
[ -n "$closed" ] || e2e_fail "Escape did not close the notice window in 5 s"
start=$(cpu_ms) || e2e_fail "the program ended as the notice window closed"
e2e_log "the notice window closed $((closed - appeared)) ms after it appeared; the program had used $start ms of processor time since its start"
# Sampled every second, to show where the time went.
samples=()
last=$start
for second in $(seq 8); do
    while [ $(($(now_ms) - closed)) -lt $((second * 1000)) ]; do sleep 0.05; done
    cpu=$(cpu_ms) || e2e_fail "the program ended within 8 s of the notice window's close"
    samples+=("$((cpu - last))")
    last=$cpu
done
used=$((last - start))
e2e_screenshot after-close
e2e_log "in the 8 s after the close the program used $used ms of processor time (by second: ${samples[*]} ms)"
[ "$used" -lt 600 ] ||
    failures+=("closing the notice window left work on its page running: the program used $used ms of processor time in the 8 s after the close (by second: ${samples[*]} ms), not less than 600 ms")
e2e_quit_app 30

# --- Ctrl+Q as soon as the notice window is up.
launch_to_notice "$HOME/second" "$artifacts/quit"
xdotool windowfocus --sync "$notice" 2>/dev/null || true
pressed=$(now_ms)
xdotool key --clearmodifiers ctrl+q
ended=""
while [ $(($(now_ms) - pressed)) -lt 30000 ]; do
    if program_ended; then
        ended=$(now_ms)
        break
    fi
    sleep 0.02
done
if [ -z "$ended" ]; then
    e2e_screenshot quit-pressed
    failures+=("Ctrl+Q did not end the program within 30 s of the notice window's appearing")
else
    took=$((ended - pressed))
    wait "$E2E_PID" && status=0 || status=$?
    E2E_PID=""
    e2e_log "the program ended $took ms after Ctrl+Q, with status $status"
    [ "$took" -le 1000 ] ||
        failures+=("Ctrl+Q as the notice window appeared ended the program $took ms after the key press, not within 1000 ms")
    [ "$status" -eq 0 ] || failures+=("Ctrl+Q ended the program with status $status, not 0")
fi

E2E_ARTIFACTS=$artifacts
for failure in "${failures[@]}"; do
    e2e_log "FAILED: $failure"
done
[ "${#failures[@]}" -eq 0 ] ||
    e2e_fail "${#failures[@]} of the checks failed (above); the program's output is in close/editor.log and quit/editor.log"
e2e_log "the work on the notice's page ended with its window and with the program"
