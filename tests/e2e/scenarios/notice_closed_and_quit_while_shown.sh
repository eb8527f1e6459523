# A web notice whose page is large (made here, as large as an answer of the
# maker's server may be: a paragraph, then scripts, which the rebuild reads
# through to the end) is given up the moment the user no longer wants it:
#   - its window closed as soon as its page is being rebuilt (or the window
#     is up): the thread that rebuilds it ends, and the program goes on and
#     quits as asked;
#   - at a second launch, Ctrl+Q pressed as soon as the page is being
#     rebuilt (or the notice window is up) ends the program, with status 0.
# Every wait is a limit against a hang alone, far beyond what a slow build
# takes on a loaded machine: nothing here is judged by the clock. Whether
# the rebuild was still running at the close or the key press is logged;
# the unit tests hold a rebuild until it is cancelled, which shows that a
# cancel ends it.
# Quiet run time: 30 s
artifacts=$E2E_ARTIFACTS

mkdir -p "$HOME/site"
{
    printf '<?xml version="1.0" encoding="UTF-8"?>\n<notices><latestnotice><UUID>41</UUID><message><![CDATA['
    printf '<p>Forty new levels for KRAX.</p>'
    # 28 bytes each: under 1 MiB with the envelope.
    for _ in $(seq 37000); do printf '<script>var a = 1;</script>'; done
    printf ']]></message></latestnotice></notices>\n'
} >"$HOME/site/webnotices.php"
e2e_serve_folder "$HOME/site" "$artifacts/server-requests.log"

# Whether the program runs a thread that rebuilds a page (named so).
rebuilding() { grep -qx 'page rebuild' /proc/"$E2E_PID"/task/*/comm 2>/dev/null; }

# Whether the program has ended (an ended child not yet waited for is a zombie).
program_ended()
{
    local stat
    stat=$(cat "/proc/$E2E_PID/stat" 2>/dev/null) || return 0
    [ "$(echo "${stat##*) }" | cut -d' ' -f1)" = Z ]
}

# Launches the program with the home $1, new, and the artifacts folder $2,
# and waits until its notice's page is being rebuilt, or the notice window is
# up, whichever comes first: sets `editor` to the editor's window, and
# `notice` to the notice window, if it is up.
launch_until_rebuilding()
{
    export E2E_ARTIFACTS=$2
    e2e_use_home "$1"
    mkdir -p "$E2E_ARTIFACTS"
    e2e_mark_setup_completed
    e2e_no_update_check_at_startup
    e2e_start_app
    e2e_locate_game
    editor=$(e2e_wait_for_window 'Daror Editor [(]Daror 1 of' 60) || exit 1
    notice=""
    for _ in $(seq 6000); do
        rebuilding && return
        notice=$(e2e_notice_window)
        [ -n "$notice" ] && return
        e2e_app_running || e2e_fail "the program ended while waiting for the notice"
        sleep 0.01
    done
    e2e_fail "no notice 60 s after the editor window appeared"
}

# The notice window, once it is up (it appears at once, its page once it is
# rebuilt): sets `notice`.
wait_for_notice_window()
{
    for _ in $(seq 600); do
        [ -n "$notice" ] && return
        notice=$(e2e_notice_window)
        e2e_app_running || e2e_fail "the program ended while waiting for the notice window"
        sleep 0.1
    done
    e2e_fail "no notice window 60 s after its page was given"
}

# --- The notice closed as soon as its page is being rebuilt.
launch_until_rebuilding "$HOME" "$artifacts/close"
wait_for_notice_window
rebuilding && state="still rebuilt" || state="rebuilt already"
# Escape presses "Remind Me Later", which closes the window.
e2e_keys "$notice" Escape
closed=""
for _ in $(seq 600); do
    if [ -z "$(e2e_notice_window)" ]; then
        closed=yes
        break
    fi
    e2e_app_running || e2e_fail "the program ended as the notice window closed"
    sleep 0.1
done
[ -n "$closed" ] || e2e_fail "Escape did not close the notice window in 60 s"
e2e_log "the notice window closed, its page $state as Escape was pressed"
for _ in $(seq 600); do
    rebuilding || break
    e2e_app_running || e2e_fail "the program ended after the notice window closed"
    sleep 0.1
done
rebuilding && e2e_fail "the page of the notice closed was still rebuilt 60 s after the close"
e2e_app_running || e2e_fail "the program ended after the notice window closed"
e2e_screenshot after-close
e2e_quit_app 60

# --- Ctrl+Q as soon as the page is being rebuilt.
launch_until_rebuilding "$HOME/second" "$artifacts/quit"
rebuilding && state="still rebuilt" || state="rebuilt already"
[ -n "$notice" ] || notice=$(e2e_notice_window)
xdotool windowfocus --sync "${notice:-$editor}" 2>/dev/null || true
xdotool key --clearmodifiers ctrl+q
ended=""
for _ in $(seq 600); do
    if program_ended; then
        ended=yes
        break
    fi
    sleep 0.1
done
if [ -z "$ended" ]; then
    e2e_screenshot quit-pressed
    e2e_fail "Ctrl+Q did not end the program within 60 s of the key press (its page $state then)"
fi
wait "$E2E_PID" && status=0 || status=$?
E2E_PID=""
E2E_ARTIFACTS=$artifacts
e2e_log "Ctrl+Q ended the program, with status $status, its page $state as the key was pressed"
[ "$status" -eq 0 ] || e2e_fail "Ctrl+Q ended the program with status $status, not 0"
