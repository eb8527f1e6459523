# Under every address-space limit from 84 MiB, in steps of 1 MiB, to a
# little beyond what the application object needs, a launch with a level-set
# file and one without either end with status 1, having said on standard
# error (the system log's mirror) that there is not enough memory, or run:
# never a signal. Left to itself, the program had Qt abort for want of its
# platform plugin at 84 to 91 MiB; above that it ended as a thread Qt waits
# for was refused, or, on another machine, died at 98 MiB of SIGSEGV in
# libX11's locale set-up, or ended with status 1 having said nothing. Below
# about 83 MiB the system's loader refuses the program (status 127) before any
# of its code runs; at the limit just above, Qt's libraries may run out as
# they set themselves up, as they are loaded, before the program's main: that
# ends it too before any of its code runs (krax-main-reached tells).
# Quiet run time: 16 s
e2e_level_set_copies 1
main_reached=$(dirname "$E2E_EDITOR")/krax-main-reached.so
[ -f "$main_reached" ] || e2e_fail "no main marker at $main_reached"
reports="$XDG_STATE_HOME/com.tarvio.KRAXDarorEditor/DiagnosticReports"
said_pattern='^krax-daror-editor: KRAX Daror Editor (cannot be launched as there is not enough memory|ran out of memory and must quit)'
declare -A outcomes
# Whether a launch under a lower limit reached the program's main: above
# that, every launch must.
reached=""
for limit in $(seq 84 127); do
    for with in none file; do
        args=()
        [ "$with" = file ] && args=("${E2E_SETS[@]}")
        log="$E2E_ARTIFACTS/editor-$limit-$with.log"
        (ulimit -v $((limit * 1024)) && LD_PRELOAD=$main_reached exec "$E2E_EDITOR" "${args[@]}") >"$log" 2>&1 &
        pid=$!
        # A refused launch ends; one that runs shows a window (a message box,
        # the locate dialog) and waits. Two minutes without either is a hang.
        shown=""
        for _ in $(seq 1 6000); do
            kill -0 "$pid" 2>/dev/null || break
            shown=$(xdotool search --onlyvisible --pid "$pid" --classname '.+' 2>/dev/null | head -n 1)
            [ -n "$shown" ] && break
            sleep 0.02
        done
        if [ -n "$shown" ]; then
            kill -KILL "$pid" 2>/dev/null
            wait "$pid" 2>/dev/null || true
            outcome="runs"
        elif kill -0 "$pid" 2>/dev/null; then
            kill -KILL "$pid" 2>/dev/null
            e2e_fail "under $limit MiB ($with) the program neither ended nor showed a window in two minutes"
        else
            wait "$pid" && status=0 || status=$?
            # A library that runs out as it sets itself up ends the process
            # by a signal, or with status 1 having said so itself (libgomp,
            # which Qt's hashing library brings, allocates as it is loaded).
            if { [ "$status" -gt 128 ] || [ "$status" -eq 1 ]; } && [ -z "$reached" ] &&
                ! grep -q -e '^krax-main-reached$' -e 'cannot be preloaded' "$log"; then
                outcome="ended before its main"
            elif [ "$status" -gt 128 ]; then
                sed 's/^/  | /' "$log" >&2
                e2e_fail "under $limit MiB ($with) the program died of signal $((status - 128))"
            elif [ "$status" -eq 127 ] && grep -q 'error while loading shared libraries' "$log"; then
                outcome="refused by the loader"
            elif [ "$status" -eq 1 ] && grep -E -q "$said_pattern" "$log"; then
                outcome="status 1, told"
            else
                sed 's/^/  | /' "$log" >&2
                e2e_fail "under $limit MiB ($with) the program ended with status $status without saying why"
            fi
        fi
        grep -q '^krax-main-reached$' "$log" && reached=1
        if [ -d "$reports" ] && [ -n "$(ls -A "$reports")" ]; then
            e2e_fail "under $limit MiB ($with) a crash file was written: $(ls "$reports")"
        fi
        outcomes[$outcome]="${outcomes[$outcome]:-}${outcomes[$outcome]:+ }$limit/$with"
    done
done
for outcome in "${!outcomes[@]}"; do
    e2e_log "$outcome: ${outcomes[$outcome]}"
done
[ -n "${outcomes["status 1, told"]:-}" ] || e2e_fail "no launch was told that memory is short"
