# Functions for end-to-end scenarios; run-scenario sources this file inside
# Xvfb with DISPLAY set and E2E_EDITOR, E2E_GAME and E2E_ARTIFACTS exported.

E2E_PID=""
# The idle note (krax-idle-note), beside the program, loaded into every
# launch e2e_start_app and its kin make: it tells a key step when the program
# has gone idle (e2e_wait_until_idle).
E2E_IDLE_NOTE_HELPER=$(dirname "$E2E_EDITOR")/krax-idle-note.so

e2e_log() { printf 'e2e: %s\n' "$*" >&2; }

e2e_fail()
{
    e2e_log "FAILED: $*"
    e2e_screenshot failure || true
    if [ -f "$E2E_ARTIFACTS/editor.log" ]; then
        e2e_log "program output:"
        sed 's/^/  | /' "$E2E_ARTIFACTS/editor.log" >&2
    fi
    [ -n "$E2E_PID" ] && kill -KILL "$E2E_PID" 2>/dev/null
    exit 1
}

# Prints the libraries to load into the program ahead of its own: the idle
# note, then those of E2E_PRELOAD, where set; and in front of all the
# sanitizers' runtime, where the program was built with it, which must be
# loaded first.
e2e_preload_list()
{
    local sanitizer
    sanitizer=$(ldd "$E2E_EDITOR" 2>/dev/null | awk '$1 ~ /^libasan\./ { print $3; exit }')
    echo "${sanitizer:+$sanitizer:}$E2E_IDLE_NOTE_HELPER${E2E_PRELOAD:+:$E2E_PRELOAD}"
}

# Has the idle note of the program started next written into a folder of the
# home, made here.
e2e_idle_notes_in_home()
{
    [ -f "$E2E_IDLE_NOTE_HELPER" ] || e2e_fail "no idle note at $E2E_IDLE_NOTE_HELPER"
    export KRAX_IDLE_NOTES=$HOME/.idle-notes
    # What the program's own children are to load: the scenario's libraries
    # alone, as before the note (IdleNote.cpp).
    export KRAX_IDLE_NOTE_CHILD_PRELOAD=${E2E_PRELOAD:-}
    mkdir -p "$KRAX_IDLE_NOTES"
}

# Starts the editor in the background with any extra arguments (and the
# libraries of e2e_preload_list loaded first).
e2e_start_app()
{
    local preload
    e2e_idle_notes_in_home
    preload=$(e2e_preload_list)
    LD_PRELOAD=$preload "$E2E_EDITOR" "$@" >"$E2E_ARTIFACTS/editor.log" 2>&1 &
    E2E_PID=$!
    e2e_log "started $E2E_EDITOR (pid $E2E_PID)"
}

# Starts the editor as e2e_start_app does, its address space limited to $1
# kilobytes as `ulimit -v` limits it.
e2e_start_app_with_address_limit()
{
    local limit=$1
    shift
    e2e_start_app_with_limits "$limit" "" "$@"
}

# Starts the editor as e2e_start_app does, its address space limited to $1
# kilobytes (`ulimit -v`) and, unless $2 is empty, its stack to $2 kilobytes
# (`ulimit -s`, which the C library also takes as the stack size of every
# further thread).
e2e_start_app_with_limits()
{
    local limit=$1 stack=$2 preload
    shift 2
    e2e_idle_notes_in_home
    preload=$(e2e_preload_list)
    (ulimit -v "$limit" && { [ -z "$stack" ] || ulimit -s "$stack"; } && LD_PRELOAD=$preload exec "$E2E_EDITOR" "$@") \
        >"$E2E_ARTIFACTS/editor.log" 2>&1 &
    E2E_PID=$!
    e2e_log "started $E2E_EDITOR (pid $E2E_PID) with ${limit} kB of address space${stack:+, stacks of ${stack} kB}"
}

# Gives the scenario a second home, for the user $1 (a number): HOME and the
# XDG folders point into a new folder with a copy of the game, at E2E_GAME, so
# that what the scenario writes there (preferences, level sets) is found by
# the program run as that user, and a copy of the program, at E2E_EDITOR, and
# a temporary folder, at TMPDIR, that the user can reach: the build and the
# scenario's own TMPDIR need not be (a checkout in root's home, a TMPDIR that
# `mktemp -d` made, both of mode 0700). The folder is made where the user may
# pass through every folder on the way. Answers 77, the code of a skipped
# scenario, where this process cannot start the program as another user: not
# root, or without setpriv.
e2e_home_for_another_user()
{
    local user=$1 root="" candidate home
    [ "$(id -u)" -eq 0 ] && command -v setpriv >/dev/null || return 77
    for candidate in "${TMPDIR:-/tmp}" /tmp /var/tmp; do
        if setpriv --reuid="$user" --regid="$user" --clear-groups test -x "$candidate"; then
            root=$candidate
            break
        fi
    done
    [ -n "$root" ] || e2e_fail "no temporary folder lets user $user through"
    home=$(mktemp -d "$root/krax-e2e-user.XXXXXX")
    trap '[ -n "$E2E_PID" ] && kill -KILL "$E2E_PID" 2>/dev/null; rm -rf "'"$home"'"' EXIT
    chmod 755 "$home"
    e2e_use_home "$home"
    mkdir -p "$home/Applications" "$home/.tmp"
    cp -a "$E2E_GAME" "$home/Applications/"
    E2E_GAME=$home/Applications/$(basename "$E2E_GAME")
    e2e_private_copy
    export TMPDIR=$home/.tmp
}

# Starts the editor as e2e_start_app does, but as the user $1 (a number:
# best one with no process, whose tasks the limit then counts alone) under a
# limit of $2 tasks (`ulimit -u`), in the home e2e_home_for_another_user
# made, which the user is given first.
e2e_start_app_as_user_with_task_limit()
{
    local user=$1 limit=$2 preload
    shift 2
    e2e_idle_notes_in_home
    preload=$(e2e_preload_list)
    chown -R "$user:$user" "$HOME"
    setpriv --reuid="$user" --regid="$user" --clear-groups \
        bash -c 'ulimit -u "$1" && export LD_PRELOAD=$2 && shift 2 && exec "$@"' e2e "$limit" "$preload" \
        "$E2E_EDITOR" "$@" >"$E2E_ARTIFACTS/editor.log" 2>&1 &
    E2E_PID=$!
    e2e_log "started $E2E_EDITOR (pid $E2E_PID) as user $user under a limit of $limit tasks"
}

# Makes $1 copies of the game's level-set file in $HOME/sets, "Set 001.plist"
# on, and lists their paths in the array E2E_SETS.
e2e_level_set_copies()
{
    local levels="$E2E_GAME/Contents/Resources/KRAX Levels.plist" index
    mkdir -p "$HOME/sets"
    E2E_SETS=()
    for index in $(seq -f '%03g' 1 "$1"); do
        cp "$levels" "$HOME/sets/Set $index.plist"
        E2E_SETS+=("$HOME/sets/Set $index.plist")
    done
}

# Watches a launch of $1 level-set copies for a minute from its start: the
# program keeps running, tells the user how many files it did not open, shows
# an editor window for each file it opened, and writes no crash file. Then
# the message box is answered. With $2 "memory" the program must have run
# short of memory, which it also logs: the number not opened is read from the
# log. Otherwise a launch that did not run short opens the launch's limit of
# 200 files and says so in its message box alone. What the launch shows is
# counted once it has shown it: on a loaded machine it may still be opening
# windows at the minute's end, and is waited for (two minutes more at most,
# a limit against a hang alone).
e2e_watch_launch_for_a_minute()
{
    local count=$1 shortage=${2:-} started=$SECONDS told="" not_opened windows=0 box="" id name tries
    local reports="$XDG_STATE_HOME/com.tarvio.KRAXDarorEditor/DiagnosticReports"
    # The program's message, once it has logged it.
    said_not_opened()
    {
        [ -z "$told" ] || return 0
        grep -q 'not opened' "$E2E_ARTIFACTS/editor.log" || return 1
        told=$(grep -o '[0-9,]* files\{0,1\} w[a-z]* not opened\. There was not enough memory[^.]*\.' \
            "$E2E_ARTIFACTS/editor.log" | head -n 1)
        [ -n "$told" ] || e2e_fail "the program gave another reason for the files it did not open"
        e2e_log "the program says: $told"
        sleep 2
        e2e_screenshot told
    }
    while [ $((SECONDS - started)) -lt 60 ]; do
        e2e_app_running || e2e_fail "the program ended during the launch"
        said_not_opened || true
        sleep 1
    done
    e2e_app_running || e2e_fail "the program ended within a minute of its launch"
    if [ "$shortage" = memory ]; then
        for ((tries = 0; tries < 1200; tries++)); do
            said_not_opened && break
            e2e_app_running || e2e_fail "the program ended during the launch"
            sleep 0.1
        done
        [ -n "$told" ] || e2e_fail "the program did not say which files it did not open"
    fi
    if [ -n "$told" ]; then
        not_opened=${told%% *}
        not_opened=${not_opened//,/}
    else
        not_opened=$((count - 200))
    fi
    # The editor windows by their titles, and the message box, which bears
    # the program's name, once they are all shown.
    for ((tries = 0; ; tries++)); do
        windows=0
        box=""
        for id in $(e2e_program_windows); do
            name=$(xdotool getwindowname "$id" 2>/dev/null)
            case $name in
                "Set "[0-9][0-9][0-9].plist" (Daror 1 of 14)") windows=$((windows + 1)) ;;
                "KRAX Daror Editor") box=$id ;;
            esac
        done
        [ "$windows" -eq $((count - not_opened)) ] && [ -n "$box" ] && break
        e2e_app_running || e2e_fail "the program ended during the launch"
        if [ "$tries" -ge 1200 ]; then
            [ -n "$box" ] || e2e_fail "the message box is not shown"
            e2e_fail "$windows editor windows are shown for $((count - not_opened)) files opened"
        fi
        sleep 0.1
    done
    if [ -d "$reports" ] && [ -n "$(ls -A "$reports")" ]; then
        e2e_fail "a crash file was written: $(ls "$reports")"
    fi
    e2e_screenshot a-minute-later
    e2e_log "a minute later the program runs with $windows windows, and no crash file"
    e2e_keys "$box" Return
    sleep 1
}

e2e_app_running() { [ -n "$E2E_PID" ] && kill -0 "$E2E_PID" 2>/dev/null; }

# Runs the command given after $2 until it succeeds, a tenth of a second
# between tries, and fails with the message $1 when it has not in $2 * 10
# tries. What the program did is the verdict; the tries are a limit against a
# hang alone, far beyond what a loaded machine takes to get there.
e2e_wait_until()
{
    local message=$1 limit=$2 tries
    shift 2
    for ((tries = 0; tries < limit * 10; tries++)); do
        "$@" && return 0
        sleep 0.1
    done
    e2e_fail "$message"
}

# Runs the command given after $2 until it prints something, and prints
# that: a window shown, say. Fails where the program ends first, or after $2
# seconds, a limit against a hang alone; $1 names what is waited for.
e2e_wait_for_output()
{
    local what=$1 timeout=$2 waited output
    shift 2
    for ((waited = 0; waited < timeout * 10; waited++)); do
        output=$("$@")
        if [ -n "$output" ]; then
            echo "$output"
            return 0
        fi
        e2e_app_running || e2e_fail "the program ended while waiting for a $what"
        sleep 0.1
    done
    e2e_fail "no $what after ${timeout}s"
}

# Prints the visible windows of the program, one a line.
e2e_program_windows() { xdotool search --onlyvisible --pid "$E2E_PID" --classname '.+' 2>/dev/null; }

# Prints the first visible window whose title matches $1, if one is shown.
e2e_window_titled() { xdotool search --onlyvisible --name "$1" 2>/dev/null | head -n 1; }

# Waits up to $2 seconds (default 120) for a visible window whose title
# matches $1, and prints it.
e2e_wait_for_window()
{
    e2e_wait_for_output "window '$1'" "${2:-120}" e2e_window_titled "$1"
}

# Waits up to $1 seconds (default 120) for any visible window of the
# program, and prints it.
e2e_wait_for_program_window()
{
    e2e_wait_for_output "window of the program" "${1:-120}" eval 'e2e_program_windows | head -n 1'
}

# Waits up to $1 seconds (default 120) for a window of the program titled
# with its name alone that is no pop-up (e2e_program_named_window), and
# prints it.
e2e_wait_for_program_named_window()
{
    e2e_wait_for_output "window titled with the program's name" "${1:-120}" e2e_program_named_window
}

# Whether the window $1 is no longer shown by the program.
e2e_window_gone() { ! e2e_program_windows | grep -qx "$1"; }

# Waits up to $2 seconds (default 120) until the program shows at least $1
# windows (a menu that opens is a window of its own).
e2e_wait_for_window_count()
{
    local wanted=$1 timeout=${2:-120} waited=0
    while [ "$waited" -lt $((timeout * 10)) ]; do
        [ "$(e2e_program_windows | wc -l)" -ge "$wanted" ] && return 0
        e2e_app_running || e2e_fail "the program ended while waiting for $wanted windows"
        sleep 0.1
        waited=$((waited + 1))
    done
    e2e_fail "fewer than $wanted windows of the program after ${timeout}s"
}

# Gives the window $1 the input focus until it holds it, seen twice a tenth
# of a second apart, so that keys sent next go to it; fails after $2 seconds
# (default 120), a limit against a hang alone. A window the program shows
# takes the focus only as the program handles its mapping, later on a loaded
# machine than a scenario sees it mapped: where one comes up meanwhile, $1 is
# given the focus again.
e2e_focus_and_hold()
{
    local window=$1 timeout=${2:-120} held=0 tries
    for ((tries = 0; tries < timeout * 10; tries++)); do
        xdotool windowfocus --sync "$window" 2>/dev/null || true
        sleep 0.1
        if [ "$(xdotool getwindowfocus 2>/dev/null)" = "$window" ]; then
            held=$((held + 1))
            [ "$held" -ge 2 ] && return 0
        else
            held=0
        fi
    done
    e2e_fail "the window $window never held the focus within ${timeout}s"
}

# Sends keys to a window, e.g. e2e_keys "$id" Return. There is no window
# manager under Xvfb, so the window is given the input focus directly, and
# the keys go through XTEST like a real keyboard's (Qt ignores much of what
# is sent to one window alone).
e2e_keys()
{
    local id=$1
    shift
    xdotool windowfocus --sync "$id" 2>/dev/null || true
    xdotool key --clearmodifiers "$@"
}

# Presses the keys $3 on in the window $1 until the command $2 (run with
# eval) finds that they took effect, as a person presses again where a key
# did nothing: on a loaded machine, a file panel was seen to hold its
# completion list open, which opens as the panel reads a folder, and to take
# Return there rather than accept. Each press goes to the window once it
# holds the focus, so that no window that came up meanwhile takes it. A press
# counts as not taken only once the program has handled it and gone idle
# after it (e2e_settle_after_keys) and the window is still up with no effect
# seen; a press that is slow to be handled, or whose window is slow to come
# up, is waited for, never made again, so that it cannot reach the window
# that comes up next. Once the window has
# gone, the press was taken and its effect is waited for. A pop-up still
# open after a press not taken (a completion list, a menu) is closed with
# Escape, the window given the focus first; an Escape that closed the window
# instead, the pop-up gone before it reached it, fails the step, which
# would otherwise count the window gone as the keys' effect. Fails after
# five presses not taken, or after 120 s, a limit against a hang alone.
#
# With E2E_DROP_FIRST_PRESS set, the first press of each step is not sent,
# so that every step is seen to press again where a press was not taken.
e2e_keys_until()
{
    local window=$1 effect=$2 try popup
    shift 2
    for ((try = 1; ; try++)); do
        e2e_window_gone "$window" && break
        [ "$try" -le 5 ] || e2e_fail "the keys $* in the window $window took no effect in five presses"
        e2e_focus_and_hold "$window"
        if [ "$try" -eq 1 ] && [ -n "${E2E_DROP_FIRST_PRESS:-}" ]; then
            e2e_log "the first press of $* in the window $window is dropped"
        else
            xdotool key --clearmodifiers "$@"
        fi
        if ! e2e_settle_after_keys "$window" "$effect"; then
            eval "$effect" && return 0
            e2e_fail "the program ended after the keys $* in the window $window"
        fi
        eval "$effect" && return 0
        e2e_window_gone "$window" && break
        e2e_log "the keys $* in the window $window were handled and took no effect (press $try)"
        popup=$(e2e_program_popup)
        if [ -n "$popup" ]; then
            e2e_log "the pop-up $popup is open: Escape closes it"
            e2e_focus_and_hold "$window"
            xdotool key --clearmodifiers Escape
            e2e_settle_after_keys "$window" "$effect" || true
            if e2e_window_gone "$window" || eval "$effect"; then
                e2e_fail "Escape for the pop-up $popup closed the window $window: the keys $* were not taken"
            fi
        fi
    done
    e2e_wait_until "the keys $* in the window $window took no effect" 120 eval "$effect"
}

# Waits until the program has handled the keys sent to the window $1 and
# what followed from them: the keys handled (e2e_input_handled), then, where
# the effect $2 (run with eval) is not yet seen, until it has gone idle
# (e2e_wait_until_idle): a key may start a timer (a button's shortcut clicks
# it a tenth of a second later), or a window that a loaded machine is slow
# to show. Answers 1 where the program ended meanwhile.
e2e_settle_after_keys()
{
    local handled=0
    e2e_input_handled "$1" || handled=$?
    [ "$handled" -eq 2 ] && return 1
    eval "$2" && return 0
    e2e_wait_until_idle "$1" "$2"
}

# Waits until the program, its keys handled, has gone idle, as its idle note
# (krax-idle-note) says: its loop about to wait with no window on its way
# and no timer started since it was last idle still to fire; or until the
# effect $2 (run with eval) is seen. The note's count is read first, the
# program has the window $1 handle input once more, which it notes anew after
# (its loop may be waiting for nothing to come), and only a note counted
# after the first is taken. Answers 1 where the program ended meanwhile;
# fails after 120 s, a limit against a hang alone.
e2e_wait_until_idle()
{
    local window=$1 effect=$2 note before="" count state handled=0 tries
    note=$KRAX_IDLE_NOTES/$E2E_PID
    for ((tries = 0; tries < 1200; tries++)); do
        read -r before _ <"$note" 2>/dev/null || true
        [[ "$before" =~ ^[0-9]+$ ]] && break
        e2e_app_running || return 1
        sleep 0.1
    done
    [[ "$before" =~ ^[0-9]+$ ]] || e2e_fail "the program wrote no note of when it is idle in $note"
    e2e_input_handled "$window" 1 || handled=$?
    # A window gone was the keys' effect; the caller sees it.
    [ "$handled" -eq 1 ] && return 0
    [ "$handled" -eq 2 ] && return 1
    for ((tries = 0; tries < 1200; tries++)); do
        count="" state=""
        read -r count state _ <"$note" 2>/dev/null || true
        [[ "$count" =~ ^[0-9]+$ ]] && [ "$count" -gt "$before" ] && [ "$state" = idle ] && return 0
        eval "$effect" && return 0
        e2e_app_running || return 1
        sleep 0.1
    done
    e2e_fail "the program did not go idle within 120 s of the keys sent to the window $window: $(cat "$note")"
}

# Waits until the program has read and handled every key and click sent to
# it so far, and the X server has done what the handling asked of it (a
# window shown or hidden): the window $1 of the program is sent the window
# manager's ping (_NET_WM_PING), which the program's interface thread
# answers in turn with its other events, three times over, each once the
# one before came back. The program reads events in batches, and handles a
# key from a queue of its own after the batch it came in: by the third
# answer a key read with the first ping has been handled. A thread held on
# a file, or starved by other work, answers nothing meanwhile. With $2, that
# many pings rather than three. Answers 1 where the window $1 no longer
# exists, 2 where the program ended; fails after 120 s without an answer, a
# limit against a hang alone.
e2e_input_handled()
{
    local status=0
    python3 - "$1" "$E2E_PID" 120 "${2:-3}" <<'PY' || status=$?
import ctypes
import os
import select
import sys
import time

x11 = ctypes.cdll.LoadLibrary("libX11.so.6")


class ClientMessage(ctypes.Structure):
    _fields_ = [("type", ctypes.c_int), ("serial", ctypes.c_ulong), ("send_event", ctypes.c_int),
                ("display", ctypes.c_void_p), ("window", ctypes.c_ulong), ("message_type", ctypes.c_ulong),
                ("format", ctypes.c_int), ("data", ctypes.c_long * 5)]


class Event(ctypes.Union):
    _fields_ = [("type", ctypes.c_int), ("client", ClientMessage), ("pad", ctypes.c_long * 24)]


CLIENT_MESSAGE = 33
STRUCTURE_NOTIFY = 1 << 17
SUBSTRUCTURE_NOTIFY = 1 << 19
failed = []
on_error = ctypes.CFUNCTYPE(ctypes.c_int, ctypes.c_void_p, ctypes.c_void_p)(
    lambda display, error: failed.append(1) or 0)
x11.XSetErrorHandler(on_error)
x11.XOpenDisplay.restype = ctypes.c_void_p
x11.XDefaultRootWindow.argtypes = [ctypes.c_void_p]
x11.XDefaultRootWindow.restype = ctypes.c_ulong
x11.XInternAtom.argtypes = [ctypes.c_void_p, ctypes.c_char_p, ctypes.c_int]
x11.XInternAtom.restype = ctypes.c_ulong
x11.XSelectInput.argtypes = [ctypes.c_void_p, ctypes.c_ulong, ctypes.c_long]
x11.XSendEvent.argtypes = [ctypes.c_void_p, ctypes.c_ulong, ctypes.c_int, ctypes.c_long, ctypes.POINTER(Event)]
x11.XSync.argtypes = [ctypes.c_void_p, ctypes.c_int]
x11.XPending.argtypes = [ctypes.c_void_p]
x11.XNextEvent.argtypes = [ctypes.c_void_p, ctypes.POINTER(Event)]
x11.XConnectionNumber.argtypes = [ctypes.c_void_p]
display = x11.XOpenDisplay(None)
if not display:
    sys.exit("e2e: no X display")
window, pid, limit, rounds = int(sys.argv[1]), int(sys.argv[2]), float(sys.argv[3]), int(sys.argv[4])
protocols = x11.XInternAtom(display, b"WM_PROTOCOLS", False)
ping = x11.XInternAtom(display, b"_NET_WM_PING", False)
# The program sends its answer to the root window, for the clients that
# select either of these there: a client that selected the second alone was
# seen never to have it.
x11.XSelectInput(display, x11.XDefaultRootWindow(display), STRUCTURE_NOTIFY | SUBSTRUCTURE_NOTIFY)
x11.XSync(display, False)


def running():
    try:
        os.kill(pid, 0)
        return True
    except ProcessLookupError:
        return False


for round_ in range(rounds):
    stamp = (os.getpid() & 0xFFFF) << 8 | round_
    sent = Event()
    sent.client.type = CLIENT_MESSAGE
    sent.client.window = window
    sent.client.message_type = protocols
    sent.client.format = 32
    sent.client.data[0] = ping
    sent.client.data[1] = stamp
    sent.client.data[2] = window
    x11.XSendEvent(display, window, False, 0, ctypes.byref(sent))
    x11.XSync(display, False)
    if failed:
        sys.exit(1)
    deadline = time.monotonic() + limit
    answered = False
    while not answered:
        while not answered and x11.XPending(display):
            got = Event()
            x11.XNextEvent(display, ctypes.byref(got))
            answered = got.type == CLIENT_MESSAGE and got.client.message_type == protocols and \
                got.client.data[0] == ping and got.client.data[1] == stamp
        if answered:
            break
        if not running():
            sys.exit(2)
        if time.monotonic() > deadline:
            sys.exit(3)
        select.select([x11.XConnectionNumber(display)], [], [], 0.1)
PY
    [ "$status" -eq 3 ] && e2e_fail "the program did not handle the keys sent to the window $1 within 120 s"
    [ "$status" -le 2 ] || e2e_fail "the program's handling of the keys could not be followed"
    return "$status"
}

# Types text into a window, in the same way.
e2e_type()
{
    xdotool windowfocus --sync "$1" 2>/dev/null || true
    xdotool type --delay 20 "$2"
}

# Checks that the program ends by itself with exit status $1, waiting up to
# $2 seconds (default 120) for it, a limit against a hang alone.
e2e_expect_exit()
{
    local expected=$1 timeout=${2:-120} waited=0 status
    while kill -0 "$E2E_PID" 2>/dev/null; do
        [ "$waited" -ge $((timeout * 10)) ] && e2e_fail "the program did not end within ${timeout}s"
        sleep 0.1
        waited=$((waited + 1))
    done
    wait "$E2E_PID" && status=0 || status=$?
    E2E_PID=""
    [ "$status" -eq "$expected" ] || e2e_fail "the program ended with status $status, not $expected"
    e2e_log "the program ended with status $status"
}

# Answers start-up's locate-game dialog with the game at $E2E_GAME through its
# open panel; with $1 a screenshot of that name is taken of the dialog first.
e2e_locate_game()
{
    local locate panel
    locate=$(e2e_wait_for_window 'Locate KRAX')
    [ -n "${1:-}" ] && e2e_screenshot "$1"
    e2e_keys_until "$locate" "e2e_window_titled 'Please locate KRAX.app' | grep -q ." Return
    panel=$(e2e_wait_for_window 'Please locate KRAX.app')
    e2e_type "$panel" "$E2E_GAME"
    e2e_keys_until "$panel" "e2e_window_gone $panel" Return
}

# Installs a private copy of the program (executable and resources folder) in
# $HOME/prefix, so that a scenario may damage its resources, and makes
# E2E_EDITOR point at it and E2E_RESOURCES at the copy's resources folder.
# The idle note goes with it, where another user may be given the copy.
e2e_private_copy()
{
    local source_prefix resources
    source_prefix=$(dirname "$(dirname "$E2E_EDITOR")")
    mkdir -p "$HOME/prefix/bin" "$HOME/prefix/share"
    cp "$E2E_EDITOR" "$E2E_IDLE_NOTE_HELPER" "$HOME/prefix/bin/"
    E2E_IDLE_NOTE_HELPER=$HOME/prefix/bin/$(basename "$E2E_IDLE_NOTE_HELPER")
    cp -a "$source_prefix/share/krax-daror-editor" "$HOME/prefix/share/"
    E2E_EDITOR=$HOME/prefix/bin/$(basename "$E2E_EDITOR")
    E2E_RESOURCES=$HOME/prefix/share/krax-daror-editor
}

# Makes $1 the scenario's home, with the folders the program keeps its
# settings, data, cache and runtime files in, the last private as the
# desktop makes it.
e2e_use_home()
{
    export HOME=$1
    export XDG_CONFIG_HOME=$HOME/.config XDG_DATA_HOME=$HOME/.local/share XDG_STATE_HOME=$HOME/.local/state
    export XDG_CACHE_HOME=$HOME/.cache XDG_RUNTIME_DIR=$HOME/.runtime
    mkdir -p "$XDG_CONFIG_HOME" "$XDG_DATA_HOME" "$XDG_STATE_HOME" "$XDG_CACHE_HOME" "$XDG_RUNTIME_DIR"
    chmod 700 "$XDG_RUNTIME_DIR"
}

# The program's preferences file in the scenario's home.
e2e_preferences_file() { echo "$XDG_CONFIG_HOME/com.tarvio.KRAXDarorEditor.plist"; }

# Records first-run setup as completed, so that start-up goes from the
# locate-game dialog straight on to the editor.
e2e_mark_setup_completed()
{
    cat >"$(e2e_preferences_file)" <<'PLIST'
<?xml version="1.0" encoding="UTF-8"?>
<!DOCTYPE plist PUBLIC "-//Apple//DTD PLIST 1.0//EN" "http://www.apple.com/DTDs/PropertyList-1.0.dtd">
<plist version="1.0">
<dict>
	<key>CompletedInitialSetup</key>
	<true/>
</dict>
</plist>
PLIST
}

# Turns the update check at launch off in the preferences that
# e2e_mark_setup_completed wrote.
e2e_no_update_check_at_startup()
{
    sed -i 's|^</dict>$|\t<key>CheckUpdatesAtStartup</key>\n\t<false/>\n</dict>|' "$(e2e_preferences_file)"
}

# Prints the program's visible windows titled with its name alone, one a
# line: those with no title of their own, which a search by name does not
# find. They are its message boxes, questions and notice window, but also
# its menus, completion lists and tooltips while these are open.
e2e_program_named_windows()
{
    local id
    for id in $(e2e_program_windows); do
        [ "$(xdotool getwindowname "$id" 2>/dev/null)" = "KRAX Daror Editor" ] && echo "$id"
    done
}

# Prints the program's notice window, if it is shown, where no menu or
# other pop-up of the program is open: the first of e2e_program_named_windows.
e2e_notice_window() { e2e_program_named_windows | head -n 1; }

# Prints the first of e2e_program_named_windows that is no pop-up, if one is
# shown: a message box, a question or the notice window. A menu, a
# completion list or a tooltip bears the same name; it may still be open as
# the window it led to comes up, or come up by itself where the pointer
# rests.
e2e_program_named_window() { e2e_first_named_of_kind window; }

# Prints the first of e2e_program_named_windows that is a pop-up taking the
# keys pressed while it is open, if one is: a menu or a completion list,
# not a tooltip.
e2e_program_popup() { e2e_first_named_of_kind pop-up; }

# Prints the first of e2e_program_named_windows of the kind $1: "window" or
# "pop-up" (see above). The program places a pop-up itself, past any window
# manager (override-redirect), and names a tooltip's kind
# (_NET_WM_WINDOW_TYPE), which xdotool does not tell: the X library it uses
# is asked.
e2e_first_named_of_kind()
{
    local named
    named=$(e2e_program_named_windows)
    [ -n "$named" ] || return 0
    python3 - "$1" $named <<'PY'
import ctypes
import sys

x11 = ctypes.cdll.LoadLibrary("libX11.so.6")


class Attributes(ctypes.Structure):
    _fields_ = [(name, ctypes.c_int) for name in ("x", "y", "width", "height", "border_width", "depth")] + [
        ("visual", ctypes.c_void_p), ("root", ctypes.c_ulong), ("class_", ctypes.c_int),
        ("bit_gravity", ctypes.c_int), ("win_gravity", ctypes.c_int), ("backing_store", ctypes.c_int),
        ("backing_planes", ctypes.c_ulong), ("backing_pixel", ctypes.c_ulong), ("save_under", ctypes.c_int),
        ("colormap", ctypes.c_ulong), ("map_installed", ctypes.c_int), ("map_state", ctypes.c_int),
        ("all_event_masks", ctypes.c_long), ("your_event_mask", ctypes.c_long),
        ("do_not_propagate_mask", ctypes.c_long), ("override_redirect", ctypes.c_int),
        ("screen", ctypes.c_void_p)]


# A window gone meanwhile is no error: it is passed over.
on_error = ctypes.CFUNCTYPE(ctypes.c_int, ctypes.c_void_p, ctypes.c_void_p)(lambda display, error: 0)
x11.XSetErrorHandler(on_error)
x11.XOpenDisplay.restype = ctypes.c_void_p
x11.XGetWindowAttributes.argtypes = [ctypes.c_void_p, ctypes.c_ulong, ctypes.POINTER(Attributes)]
x11.XInternAtom.restype = ctypes.c_ulong
x11.XInternAtom.argtypes = [ctypes.c_void_p, ctypes.c_char_p, ctypes.c_int]
x11.XGetWindowProperty.argtypes = [
    ctypes.c_void_p, ctypes.c_ulong, ctypes.c_ulong, ctypes.c_long, ctypes.c_long, ctypes.c_int, ctypes.c_ulong,
    ctypes.POINTER(ctypes.c_ulong), ctypes.POINTER(ctypes.c_int), ctypes.POINTER(ctypes.c_ulong),
    ctypes.POINTER(ctypes.c_ulong), ctypes.POINTER(ctypes.POINTER(ctypes.c_ulong))]
x11.XFree.argtypes = [ctypes.c_void_p]
display = x11.XOpenDisplay(None)
if not display:
    sys.exit("e2e: no X display")
window_type = x11.XInternAtom(display, b"_NET_WM_WINDOW_TYPE", False)
tooltip = x11.XInternAtom(display, b"_NET_WM_WINDOW_TYPE_TOOLTIP", False)


def types(window):
    actual, format_, count, after = ctypes.c_ulong(), ctypes.c_int(), ctypes.c_ulong(), ctypes.c_ulong()
    data = ctypes.POINTER(ctypes.c_ulong)()
    # 4 = XA_ATOM
    if x11.XGetWindowProperty(display, window, window_type, 0, 16, False, 4, ctypes.byref(actual),
                              ctypes.byref(format_), ctypes.byref(count), ctypes.byref(after),
                              ctypes.byref(data)) != 0 or not data:
        return []
    found = [data[i] for i in range(count.value)]
    x11.XFree(data)
    return found


kind = sys.argv[1]
for window in map(int, sys.argv[2:]):
    attributes = Attributes()
    if not x11.XGetWindowAttributes(display, window, ctypes.byref(attributes)):
        continue
    if kind == "window" and not attributes.override_redirect or \
            kind == "pop-up" and attributes.override_redirect and tooltip not in types(window):
        print(window)
        break
PY
}

# Prints the Boolean stored under the key $1 in the preferences file: true,
# false, or nothing when the file does not hold the key.
e2e_preference()
{
    local file
    file=$(e2e_preferences_file)
    [ -f "$file" ] || return 0
    tr -d ' \t\n' <"$file" | grep -o "<key>$1</key><[a-z]*/>" | sed 's/.*<\([a-z]*\)\/>$/\1/'
}

# Clicks at ($2, $3) inside the window $1, as the user's mouse would. The
# move and the click reach the X server in order, so the click lands where
# the pointer went; a move waited for (--sync) never comes where the pointer
# is there already, and xdotool then waits for it for some seconds.
e2e_click()
{
    xdotool mousemove --window "$1" "$2" "$3" click 1
}

# Saves the whole screen as $E2E_ARTIFACTS/<name>.png.
e2e_screenshot()
{
    local file="$E2E_ARTIFACTS/$1.png"
    import -window root "$file" && e2e_log "screenshot $file"
}

# Asks the program to quit as a session end would (SIGTERM) and checks that it
# ends with exit status 0, waiting up to $1 seconds (default 120) for it, a
# limit against a hang alone.
e2e_quit_app()
{
    local timeout=${1:-120} waited=0 status
    kill -TERM "$E2E_PID" 2>/dev/null || e2e_fail "the program was not running when asked to quit"
    while kill -0 "$E2E_PID" 2>/dev/null; do
        [ "$waited" -ge $((timeout * 10)) ] && e2e_fail "the program did not quit within ${timeout}s"
        sleep 0.1
        waited=$((waited + 1))
    done
    wait "$E2E_PID" && status=0 || status=$?
    E2E_PID=""
    [ "$status" -eq 0 ] || e2e_fail "the program quit with status $status"
    e2e_log "the program quit cleanly"
}

# Waits up to 120 s, a limit against a hang alone, for the server just
# started to write its port into the file $1, and points the program at it
# (KRAX_EDITOR_SERVER_URL).
e2e_point_at_server()
{
    local portfile=$1
    for _ in $(seq 1200); do [ -s "$portfile" ] && break; sleep 0.1; done
    [ -s "$portfile" ] || e2e_fail "the local server did not start"
    export KRAX_EDITOR_SERVER_URL=http://127.0.0.1:$(cat "$portfile")
}

# Plays the maker's server on this machine: answers each GET request with
# the file at its path in the folder $1 (its query aside), or 404 where there
# is none, and appends each request's path and query to the file $2. Points
# the program at it (KRAX_EDITOR_SERVER_URL); E2E_SERVER_PID is its process.
e2e_serve_folder()
{
    local folder=$1 requests=$2 portfile
    portfile=$(mktemp "$HOME/server-port.XXXXXX")
    python3 - "$folder" "$requests" "$portfile" <<'PY' &
import functools
import http.server
import sys

folder, requests, portfile = sys.argv[1:4]


class Handler(http.server.SimpleHTTPRequestHandler):
    def do_GET(self):
        with open(requests, "a") as log:
            log.write(self.path + "\n")
        super().do_GET()

    def log_message(self, *args):
        pass


server = http.server.ThreadingHTTPServer(("127.0.0.1", 0), functools.partial(Handler, directory=folder))
with open(portfile, "w") as f:
    f.write(str(server.server_address[1]))
server.serve_forever()
PY
    E2E_SERVER_PID=$!
    e2e_point_at_server "$portfile"
}

# Plays the maker's server on this machine for one notice: /webnotices.php
# answers with the notice page $1 (UUID 1), but only once the file
# $E2E_NOTICE_GATE exists, which it then removes, so that a scenario can have
# the program wait for its notice until it is ready to watch it being shown
# (e2e_release_notice). Each request is first noted in $E2E_NOTICE_ARRIVALS;
# every other path is not found. Points the program at it
# (KRAX_EDITOR_SERVER_URL); E2E_SERVER_PID is its process. Written for errexit
# too, as every function below.
e2e_serve_notice_on_release()
{
    local page=$1 portfile
    E2E_NOTICE_GATE=$HOME/notice-release
    E2E_NOTICE_ARRIVALS=$HOME/notice-requests
    rm -f "$E2E_NOTICE_GATE" "$E2E_NOTICE_ARRIVALS"
    {
        printf '<?xml version="1.0" encoding="UTF-8"?>\n<notices><latestnotice><UUID>1</UUID><message><![CDATA['
        cat "$page"
        printf ']]></message></latestnotice></notices>\n'
    } >"$HOME/webnotices.php"
    portfile=$(mktemp "$HOME/server-port.XXXXXX")
    python3 - "$HOME/webnotices.php" "$E2E_NOTICE_GATE" "$E2E_NOTICE_ARRIVALS" "$portfile" <<'PY' &
import http.server
import os
import sys
import time

answer, gate, arrivals, portfile = sys.argv[1:5]


class Handler(http.server.BaseHTTPRequestHandler):
    def do_GET(self):
        if self.path.split("?")[0] != "/webnotices.php":
            self.send_error(404)
            return
        with open(arrivals, "a") as log:
            log.write(self.path + "\n")
        deadline = time.monotonic() + 120
        while not os.path.exists(gate) and time.monotonic() < deadline:
            time.sleep(0.002)
        if os.path.exists(gate):
            os.unlink(gate)
        with open(answer, "rb") as f:
            body = f.read()
        self.send_response(200)
        self.send_header("Content-Type", "text/xml; charset=utf-8")
        self.send_header("Content-Length", str(len(body)))
        self.end_headers()
        self.wfile.write(body)

    def log_message(self, *args):
        pass


server = http.server.ThreadingHTTPServer(("127.0.0.1", 0), Handler)
with open(portfile, "w") as f:
    f.write(str(server.server_address[1]))
server.serve_forever()
PY
    E2E_SERVER_PID=$!
    e2e_point_at_server "$portfile"
}

# Waits up to 120 s, a limit against a hang alone, for the program to ask
# e2e_serve_notice_on_release's server for its notice.
e2e_wait_for_notice_request()
{
    local waited
    for waited in $(seq 2400); do
        [ -s "$E2E_NOTICE_ARRIVALS" ] && return 0
        e2e_app_running || e2e_fail "the program ended before it asked for its notice"
        sleep 0.05
    done
    e2e_fail "the program asked for no notice within 120 s"
}

# Lets e2e_serve_notice_on_release's server answer with the notice.
e2e_release_notice() { : >"$E2E_NOTICE_GATE"; }

# Microseconds since the epoch, without starting a process.
e2e_now_us() { local t=$EPOCHREALTIME; echo "${t/./}"; }

# Nanoseconds the program's main thread (its interface thread) has spent on a
# processor, from /proc/PID/task/PID/schedstat, far finer than the clock ticks
# of /proc/PID/stat.
e2e_thread_ns() { local ns rest; read -r ns rest <"/proc/$E2E_PID/task/$E2E_PID/schedstat"; echo "$ns"; }

# Waits until the program's main thread is quiet, 300 ms in which its time
# grows by less than 0.1 ms (polled every 50 ms), and sets E2E_QUIET_NS to its
# time then; fails after two minutes, a limit against a hang alone (beside
# other suites and a busy process on every processor, a launch was seen to
# take longer than 30 s to be quiet). Only a point to go on from: no verdict.
e2e_wait_until_quiet()
{
    local last now since deadline
    last=$(e2e_thread_ns)
    since=$(e2e_now_us)
    deadline=$((since + 120000000))
    while :; do
        sleep 0.05
        e2e_app_running || e2e_fail "the program ended while waited for to be quiet"
        now=$(e2e_thread_ns)
        if [ $((now - last)) -gt 100000 ]; then
            last=$now
            since=$(e2e_now_us)
        elif [ $(($(e2e_now_us) - since)) -ge 300000 ]; then
            E2E_QUIET_NS=$now
            return 0
        fi
        [ "$(e2e_now_us)" -lt "$deadline" ] || e2e_fail "the program was not quiet within two minutes"
    done
}

# Has the program that e2e_start_app starts after this count the fonts its
# main thread matches in each turn of its event loop (krax-turn-font-matches,
# beside the program, loaded first through E2E_PRELOAD): each turn's counts go
# to the file $1, emptied here, one line per turn that matched or sorted a
# font, was given a page to show or was busy for a millisecond (see
# tests/e2e/helpers/TurnFontMatches.cpp).
e2e_count_turn_font_matches()
{
    E2E_PRELOAD=""
    e2e_preload_helper krax-turn-font-matches "font match counter"
    export KRAX_TURN_FONT_MATCHES=$1
    : >"$1"
}

# Loads the helper library $1 (built beside the program) into the program
# that e2e_start_app starts after this, through E2E_PRELOAD, after any
# library loaded there already; $2 names it where it is missing.
e2e_preload_helper()
{
    local shim
    shim=$(dirname "$E2E_EDITOR")/$1.so
    [ -f "$shim" ] || e2e_fail "no $2 at $shim"
    E2E_PRELOAD=${E2E_PRELOAD:+$E2E_PRELOAD:}$shim
}

# Has the program that e2e_start_app starts after this hold its read of the
# installed fonts for $1 seconds (600 by default) once it has begun, as a font
# file on a network file system that no longer answers holds it
# (krax-hold-font-read).
e2e_hold_font_read()
{
    e2e_preload_helper krax-hold-font-read "font read holder"
    export KRAX_HOLD_FONT_READ=${1:-600}
}

# Has the program that e2e_start_app starts after this hold as it begins to
# end, once its event loop is over and before it stops taking later launches
# in (krax-hold-ending-start): the file $1 is written as the hold begins, and
# the hold ends once the file $2 exists. Should the scenario end first, this
# shell or the runner that started it gone, the held program ends there.
e2e_hold_ending_start()
{
    e2e_preload_helper krax-hold-ending-start "ending holder"
    export KRAX_HOLD_ENDING_NOTE=$1 KRAX_HOLD_ENDING_RELEASE=$2 KRAX_HOLD_ENDING_WHILE="$$ $PPID"
    rm -f "$1" "$2"
}

# Has the program that e2e_start_app starts after this hold its main thread
# at the first font of the family $1 that it matches, until it has read a key
# pressed with Control held (krax-hold-font-match); the file $2 is written as
# the hold begins.
e2e_hold_font_match()
{
    e2e_preload_helper krax-hold-font-match "font match holder"
    export KRAX_HOLD_FONT_MATCH_FAMILY=$1 KRAX_HOLD_FONT_MATCH_NOTE=$2
    rm -f "$2"
}

# Lines in the counts file $1 so far: the place to read a stretch of the
# program's turns from.
e2e_turn_lines() { wc -l <"$1"; }

# Sums up the turns of the counts file $1 from its line $2 + 1 to its line $3
# (its end when empty), as "name value" pairs on a line:
#   turns        the turns of those lines (those that matched, sorted,
#                showed or were busy)
#   most         the most fonts matched and sorted in one turn (each weighs
#                every installed face)
#   matches      fonts matched in all
#   sorts        fallback lists sorted in all
#   shown        the turns in which a text browser was given a page to show
#   after-shown  fonts matched and sorted in the first such turn and after
#   longest-us   the longest turn's processor time, in microseconds
#   run-us       the longest run of turns that followed each other with no
#                wait between, their processor time in microseconds (at most
#                a millisecond short: a run's last turn is written only where
#                it took one)
e2e_turn_figures()
{
    local file=$1 from=$2 to=${3:-}
    awk -v from="$from" -v to="$to" '
        NR <= from || (to != "" && NR > to) || ($1 != "turn" && $1 != "between") { next }
        {
            fonts = $4 + $6
            turns++; matches += $4; sorts += $6
            if (fonts > most) most = fonts
            if ($8 > longest) longest = $8
            if ($12 > run) run = $12
            if ($14 > runFonts) runFonts = $14
            if ($10 == 1) shown++
            if (shown > 0) after += fonts
        }
        END {
            printf "turns %d most %d matches %d sorts %d shown %d after-shown %d longest-us %d run-us %d run-fonts %d\n",
                turns, most, matches, sorts, shown, after, longest, run, runFonts
        }' "$file"
}

# The value named $2 in a line of e2e_turn_figures $1.
e2e_figure() { local line=" $1 "; line=${line#* $2 }; echo "${line%% *}"; }

# A scenario that ends early never leaves the program, or a server it
# started, behind.
E2E_SERVER_PID=""
trap '[ -n "$E2E_PID" ] && kill -KILL "$E2E_PID" 2>/dev/null; [ -n "$E2E_SERVER_PID" ] && kill "$E2E_SERVER_PID" 2>/dev/null; true' EXIT
