# The steps that press a key until it takes effect (e2e_keys_until) press
# again where a press was not taken, and only there: a press the program is
# slow to handle, or whose window is slow to come up, is waited for, never
# made twice, and an Escape meant for a pop-up that closes the window
# instead fails the step, which the window gone would otherwise pass. A copy of the program that lacks its resource
# inventory shows a message box at once, and ends once it is answered.
# Quiet run time: 40 s
presses=$HOME/presses
# Each press sent, one a line, whoever sends it.
xdotool()
{
    [ "$1" = key ] && echo "$*" >>"$presses"
    command xdotool "$@"
}
returns_pressed() { grep -c 'Return$' "$presses" || true; }
start_with_box()
{
    e2e_start_app
    box=$(e2e_wait_for_program_window) || exit 1
}

# A pop-up seen after a press not taken is closed with Escape; where the
# pop-up was gone first and Escape closed the panel, the step fails. The
# pop-up is made up here, and the press (Shift) does nothing.
e2e_start_app
locate=$(e2e_wait_for_window 'Locate KRAX')
e2e_keys_until "$locate" "e2e_window_titled 'Please locate KRAX.app' | grep -q ." Return
panel=$(e2e_wait_for_window 'Please locate KRAX.app')
status=0
(
    e2e_program_popup() { echo "$panel"; }
    e2e_keys_until "$panel" "e2e_window_gone $panel" shift
) 2>"$HOME/step.log" || status=$?
grep -q 'closed the window' "$HOME/step.log" || e2e_fail "the Escape that closed the panel was not seen: $(cat "$HOME/step.log")"
[ "$status" -ne 0 ] || e2e_fail "the step whose Escape closed its panel passed"
# The failed step ended the program; it is reaped here.
wait "$E2E_PID" 2>/dev/null || true
E2E_PID=""

# A window slow to come up after the press that opens it is waited for, and
# the key pressed once: the file panel that Return in the locate dialog opens
# comes up five seconds after the press (krax-slow-window), its mapping held
# back, or its showing behind a chain of timers. The program is idle only
# once it is up.
for held in map show; do
    : >"$presses"
    E2E_PRELOAD=""
    e2e_preload_helper krax-slow-window "window holder"
    KRAX_SLOW_WINDOW_TITLE='Please locate KRAX.app' KRAX_SLOW_WINDOW_HOLDS=$held KRAX_SLOW_WINDOW_TURNS=50 e2e_start_app
    locate=$(e2e_wait_for_window 'Locate KRAX')
    e2e_keys_until "$locate" "e2e_window_titled 'Please locate KRAX.app' | grep -q ." Return
    [ "$(returns_pressed)" -eq 1 ] ||
        e2e_fail "Return was pressed $(returns_pressed) times for a panel whose $held was held back"
    e2e_quit_app
done
E2E_PRELOAD=""

e2e_private_copy
rm "$E2E_RESOURCES/ResourceInventory.txt"

# A first press that never reaches the program is pressed again.
: >"$presses"
start_with_box
E2E_DROP_FIRST_PRESS=1 e2e_keys_until "$box" "e2e_window_gone $box" Return
e2e_expect_exit 0
[ "$(returns_pressed)" -eq 1 ] || e2e_fail "$(returns_pressed) presses of Return, not the one after the dropped one"

# A press that the program has not handled yet, the program stopped, is not
# made again, however long it takes: the program goes on long after a step
# that took a thread using no processor time for one done with the keys
# would have pressed again (some ten seconds after the first press).
: >"$presses"
start_with_box
kill -STOP "$E2E_PID"
e2e_keys_until "$box" "e2e_window_gone $box" Return 2>"$HOME/step.log" &
step=$!
sleep 20
kill -CONT "$E2E_PID"
wait "$step" || e2e_fail "the step failed: $(cat "$HOME/step.log")"
e2e_expect_exit 0
[ "$(returns_pressed)" -eq 1 ] || e2e_fail "Return was pressed $(returns_pressed) times for a press slow to be handled"

