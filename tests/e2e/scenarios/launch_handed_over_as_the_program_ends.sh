# A later launch with a level set, answered by the running program just as
# it ends: after its event loop has run for the last time, before it stops
# taking launches in (held there by krax-hold-ending-start, loaded into the
# program). The launch was told its set was taken, and ends; the program
# that took it, asked to quit, ends with status 0 and hands the set on to a
# copy of its own, which opens it. Were the set not handed on, or handed to
# an event loop that no longer runs, it would be lost: the later launch had
# its answer, and nothing would open what the user had opened. The runtime
# folder, where the program listens, lies 200 characters deep, as in a deep
# home: the socket's path is longer than a socket address holds.
letters=$(printf 'r%.0s' {1..49})
runtime=$HOME/run
[ "${#runtime}" -le 190 ] || e2e_fail "the home's path leaves no room for the runtime folder"
while [ "${#runtime}" -lt 200 ]; do
    # Letters that fit after one more slash; none of the folders is left empty.
    room=$((200 - ${#runtime} - 1))
    [ "$room" -gt 49 ] && room=$((room - 49 < 2 ? room - 2 : 49))
    runtime=$runtime/${letters:0:room}
done
mkdir -p "$runtime"
chmod 700 "$runtime"
export XDG_RUNTIME_DIR=$runtime
e2e_level_set_copies 1
e2e_mark_setup_completed
held=$HOME/ending-held
e2e_hold_ending_start "$held" "$HOME/ending-released"
e2e_start_app
first=$E2E_PID
e2e_wait_for_program_window >/dev/null
kill -TERM "$first"
e2e_wait_until "the program did not begin to end" 120 test -e "$held"

# Its own ending is not held.
"$E2E_EDITOR" "${E2E_SETS[0]}" >"$E2E_ARTIFACTS/later.log" 2>&1 &
E2E_PID=$!
e2e_expect_exit 0
e2e_log "the later launch handed its set over"
: >"$HOME/ending-released"
E2E_PID=$first
e2e_expect_exit 0
if grep -q 'Could not start a copy' "$E2E_ARTIFACTS/editor.log"; then
    e2e_fail "the program could not start a copy"
fi

# The copy runs on its own: it asks for the game, then opens the set.
# Two minutes, a limit against a hang alone.
locate=""
for ((began = SECONDS; SECONDS - began < 120; )); do
    locate=$(e2e_window_titled 'Locate KRAX')
    [ -n "$locate" ] && break
    sleep 0.1
done
[ -n "$locate" ] || e2e_fail "no copy of the program came up for the set handed over"
E2E_PID=$(xdotool getwindowpid "$locate")
[ "$E2E_PID" != "$first" ] || e2e_fail "the window is the first program's"
e2e_log "a copy of the program came up (pid $E2E_PID)"
e2e_locate_game
e2e_wait_for_window 'Set 001.plist [(]Daror 1 of' >/dev/null
e2e_screenshot handed-over

# Not this shell's child: it is asked to quit, and seen to end (or left a
# zombie for its new parent to reap).
copy_gone() { ! kill -0 "$E2E_PID" 2>/dev/null || grep -q '^[^)]*) Z' "/proc/$E2E_PID/stat" 2>/dev/null; }
kill -TERM "$E2E_PID"
e2e_wait_until "the copy did not quit" 120 copy_gone
E2E_PID=""
