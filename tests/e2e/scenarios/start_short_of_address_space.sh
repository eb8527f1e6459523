# Under an address-space limit a little below or above the program's own
# size, a launch naming one level-set file never ends in a crash: the program
# says it cannot start, in a message box where one fits and on standard
# error (the system log's mirror) always, and ends with status 1 once the box
# is answered. Left to itself, the program died of SIGSEGV at 130, 135, 140
# and 150 MiB (in the open panel of the locate dialog, or painting a window
# whose backing store was never mapped), and at 145 MiB ended with status 1
# having said nothing. The limits run side by side, each program in a home of
# its own, so that none hands its file to another.
# Quiet run time: 25 s
e2e_level_set_copies 1
limits=(100 120 125 130 135 140 145 150)
declare -A pids homes
trap 'for p in "${pids[@]}"; do kill -KILL "$p" 2>/dev/null; done; true' EXIT
for limit in "${limits[@]}"; do
    home=$HOME/limit-$limit
    mkdir -p "$home/config" "$home/data" "$home/state" "$home/cache" "$home/runtime"
    chmod 700 "$home/runtime"
    (export HOME=$home XDG_CONFIG_HOME=$home/config XDG_DATA_HOME=$home/data XDG_STATE_HOME=$home/state \
        XDG_CACHE_HOME=$home/cache XDG_RUNTIME_DIR=$home/runtime &&
        ulimit -v $((limit * 1024)) && exec "$E2E_EDITOR" "${E2E_SETS[@]}") >"$E2E_ARTIFACTS/editor-$limit.log" 2>&1 &
    pids[$limit]=$!
    homes[$limit]=$home
done
e2e_log "started the program under ${limits[*]} MiB of address space"

# Each program ends by itself, or shows its message box, which is answered.
# The boxes stand one above the other, and only the one that has the focus
# takes the key: they are answered one at a time, each raised first, and a key
# that went astray is sent again.
declare -A answered
for limit in "${limits[@]}"; do
    pid=${pids[$limit]}
    waited=0
    while kill -0 "$pid" 2>/dev/null && [ "$waited" -lt 300 ]; do
        box=$(xdotool search --onlyvisible --pid "$pid" --classname '.+' 2>/dev/null | head -n 1)
        if [ -n "$box" ]; then
            sleep 0.5
            [ "$(xdotool getwindowname "$box" 2>/dev/null)" = "KRAX Daror Editor" ] ||
                e2e_fail "under $limit MiB a window other than the message box is shown"
            [ -n "${answered[$limit]:-}" ] || e2e_screenshot "message-$limit"
            answered[$limit]=1
            xdotool windowraise "$box" 2>/dev/null || true
            e2e_keys "$box" Return
            sleep 1
        else
            sleep 0.1
        fi
        waited=$((waited + 1))
    done
done

for limit in "${limits[@]}"; do
    pid=${pids[$limit]}
    kill -0 "$pid" 2>/dev/null && e2e_fail "under $limit MiB the program is still running"
    wait "$pid" && status=0 || status=$?
    unset "pids[$limit]"
    log="$E2E_ARTIFACTS/editor-$limit.log"
    reports="${homes[$limit]}/state/com.tarvio.KRAXDarorEditor/DiagnosticReports"
    if [ -d "$reports" ] && [ -n "$(ls -A "$reports")" ]; then
        e2e_fail "under $limit MiB a crash file was written: $(ls "$reports")"
    fi
    [ "$status" -eq 1 ] || { sed 's/^/  | /' "$log" >&2; e2e_fail "under $limit MiB the program ended with status $status"; }
    said=$(grep -E -m 1 '^krax-daror-editor: KRAX Daror Editor (cannot|ran out of memory)' "$log") ||
        { sed 's/^/  | /' "$log" >&2; e2e_fail "under $limit MiB the program did not say why it ended"; }
    e2e_log "under $limit MiB: status 1${answered[$limit]:+ after its message box}; ${said#krax-daror-editor: }"
done
