# A launch of 400 level-set files under an address-space limit that leaves
# room for some editor windows but far from 200: the program opens what fits,
# tells the user how many files it did not open and why, and goes on; no
# crash file is written. Every window of a launch is made before any is
# painted, and a window maps its backing store only when first painted: a
# program that looked for memory only as it made windows made all 200, then
# died painting them.
levels="$E2E_GAME/Contents/Resources/KRAX Levels.plist"
reports="$XDG_STATE_HOME/com.tarvio.KRAXDarorEditor/DiagnosticReports"
e2e_mark_setup_completed

# The limit follows the program's own size on this machine: a first run
# opens the game's levels alone, and its largest VmSize over the ten seconds
# after that window shows is what start-up needs. Painting starts the threads
# of Qt's image pool, up to one per processor, each taking 72 MiB of address
# space (its stack and malloc arena); how many start depends on timing, so
# room is added for those the first run did not start. 200 MiB more holds a
# few dozen windows, each about 3 MiB once painted, beside the program's
# reserve; all 200 would need 600 MiB.
e2e_start_app
e2e_locate_game
e2e_wait_for_window 'Daror Editor [(]Daror 1 of' 20 >/dev/null
largest=0
pooled=0
for _ in $(seq 1 100); do
    size=$(awk '/^VmSize:/ {print $2}' "/proc/$E2E_PID/status")
    [ "$size" -gt "$largest" ] && largest=$size
    threads=$(cat "/proc/$E2E_PID"/task/*/comm 2>/dev/null | grep -c '^Thread (pooled)$')
    [ "$threads" -gt "$pooled" ] && pooled=$threads
    sleep 0.1
done
e2e_quit_app 20
missing=$(($(nproc) - pooled))
[ "$missing" -gt 0 ] || missing=0
limit=$((largest + missing * 72 * 1024 + 200 * 1024))
e2e_log "start-up maps ${largest} kB with $pooled image threads; the limit is ${limit} kB"

mkdir -p "$HOME/sets"
files=()
for index in $(seq -w 1 400); do
    cp "$levels" "$HOME/sets/Set $index.plist"
    files+=("$HOME/sets/Set $index.plist")
done
e2e_start_app_with_address_limit "$limit" "${files[@]}"
started=$SECONDS
e2e_locate_game

told=""
while [ $((SECONDS - started)) -lt 60 ]; do
    e2e_app_running || e2e_fail "the program ended during the launch"
    if [ -z "$told" ] && grep -q 'files were not opened' "$E2E_ARTIFACTS/editor.log"; then
        told=$(grep -o '[0-9,]* files were not opened\. There was not enough memory[^.]*\.' \
            "$E2E_ARTIFACTS/editor.log" | head -n 1)
        [ -n "$told" ] || e2e_fail "the program gave another reason for the files it did not open"
        e2e_log "the program says: $told"
        sleep 2
        e2e_screenshot told
    fi
    sleep 1
done
[ -n "$told" ] || e2e_fail "the program did not say which files it did not open"
e2e_app_running || e2e_fail "the program ended within a minute of its launch"
not_opened=${told%% *}
not_opened=${not_opened//,/}
# The editor windows by their titles, and the message box, which bears the
# program's name.
windows=0
box=""
for id in $(xdotool search --onlyvisible --pid "$E2E_PID" --classname '.+' 2>/dev/null); do
    name=$(xdotool getwindowname "$id" 2>/dev/null)
    case $name in
        "Set "[0-9][0-9][0-9].plist" (Daror 1 of 14)") windows=$((windows + 1)) ;;
        "KRAX Daror Editor") box=$id ;;
    esac
done
[ "$windows" -eq $((400 - not_opened)) ] ||
    e2e_fail "$windows editor windows are shown for $((400 - not_opened)) files opened"
[ -n "$box" ] || e2e_fail "the message box is not shown"
if [ -d "$reports" ] && [ -n "$(ls -A "$reports")" ]; then
    e2e_fail "a crash file was written: $(ls "$reports")"
fi
e2e_screenshot a-minute-later
e2e_log "a minute later the program runs with $windows windows, and no crash file"

# The message box answered, the program quits as usual.
e2e_keys "$box" Return
sleep 1
e2e_quit_app 30
