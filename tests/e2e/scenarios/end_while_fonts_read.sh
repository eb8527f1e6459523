# The program reads the installed fonts on a thread of their own from its
# launch on, and however it ends it waits for that read first, for a while
# at most: here the read is held (by krax-hold-font-read, loaded into the
# program) far longer, as a font file on a network file system that no
# longer answers would hold it. Asked to quit (SIGTERM, as at a session's
# end), the program waits for the read, then ends at the bound with status 0,
# destroying nothing the read uses; a second SIGTERM during that wait ends it
# at once; when its connection to the display breaks, Qt's X11 plugin calls
# exit(1), and it ends as it does after a quit, with status 1. No launch
# leaves a crash file. A later launch with a level set to open, made while
# the program waits, is not taken by the program that ends: it runs on its
# own and opens the set itself.
e2e_hold_font_read 600
reports="$XDG_STATE_HOME/com.tarvio.KRAXDarorEditor/DiagnosticReports"
log="$E2E_ARTIFACTS/editor.log"

# Checks what the launch that ended logged and left: it waited for the read
# of the fonts, which main started ($1 "bound": and gave up at the bound; $1
# "signal": and did not), and wrote no crash file.
expect_ended_after_waiting()
{
    grep -q 'Waiting up to .* seconds for threads still running before ending: InstalledFonts' "$log" ||
        e2e_fail "the program did not wait for its read of the fonts"
    if [ "$1" = bound ]; then
        grep -q 'Ending at once, destroying nothing, as threads still run after .*InstalledFonts' "$log" ||
            e2e_fail "the program did not end at the bound"
    elif grep -q 'Ending at once' "$log"; then
        e2e_fail "the program waited on after the signal"
    fi
    if [ -d "$reports" ] && [ -n "$(ls -A "$reports")" ]; then
        e2e_fail "a crash file was written: $(ls "$reports")"
    fi
}

# Returns once the program has begun to wait for its threads.
await_the_wait()
{
    for _ in $(seq 300); do
        grep -q 'Waiting up to' "$log" && return
        e2e_app_running || break
        sleep 0.1
    done
    e2e_fail "the program did not begin to wait for its threads"
}

e2e_start_app
e2e_wait_for_program_window 30 >/dev/null
kill -TERM "$E2E_PID"
e2e_expect_exit 0 60
expect_ended_after_waiting bound

# A second SIGTERM during the wait. The program's main thread is held once
# it has said that it waits (KRAX_HOLD_ENDING_WAIT, krax-hold-font-read), so
# that the signal reaches it during the wait however long this took to see
# it, never after the bound; the signal ends it there.
export KRAX_HOLD_ENDING_WAIT=1
e2e_start_app
e2e_wait_for_program_window >/dev/null
kill -TERM "$E2E_PID"
await_the_wait
kill -TERM "$E2E_PID"
e2e_expect_exit $((128 + 15))
expect_ended_after_waiting signal
unset KRAX_HOLD_ENDING_WAIT

e2e_start_app
window=$(e2e_wait_for_program_window 30)
# Closes the program's connection to the X server, as the server going away does.
xdotool windowkill "$window"
e2e_expect_exit 1 60
grep -q 'The X11 connection broke' "$log" || e2e_fail "the program's connection to the display did not break"
expect_ended_after_waiting bound

# --- A later launch while the program waits for its read, with a level set.
e2e_level_set_copies 1
e2e_mark_setup_completed
e2e_start_app
e2e_wait_for_program_window 30 >/dev/null
first=$E2E_PID
kill -TERM "$first"
await_the_wait
artifacts=$E2E_ARTIFACTS
export E2E_ARTIFACTS=$artifacts/later
mkdir -p "$E2E_ARTIFACTS"
# Its own read of the fonts is not held.
E2E_PRELOAD="" e2e_start_app "${E2E_SETS[0]}"
later=$E2E_PID
kill -0 "$first" 2>/dev/null && state="still waiting" || state="ended already"
e2e_log "the first program was $state as the later launch started"
# Told of no running program, the later launch runs on its own: it asks
# for the game, then opens its set.
e2e_locate_game
e2e_wait_for_window 'Set 001.plist [(]Daror 1 of' 60 >/dev/null
E2E_PID=$first
E2E_ARTIFACTS=$artifacts
e2e_expect_exit 0 60
expect_ended_after_waiting bound
E2E_PID=$later
E2E_ARTIFACTS=$artifacts/later
e2e_quit_app 60
