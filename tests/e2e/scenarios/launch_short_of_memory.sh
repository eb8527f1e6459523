# A launch of 400 level-set files under an address-space limit that leaves
# room for some editor windows but far from 200: the program opens what fits,
# tells the user how many files it did not open and why, and goes on; no
# crash file is written. Every window of a launch is made before any is
# painted, and a window maps its backing store only when first painted: a
# program that looked for memory only as it made windows made all 200, then
# died painting them.
# Quiet run time: 80 s
e2e_mark_setup_completed

# The limit follows the program's own size on this machine: a first run
# opens the game's levels alone, and its largest VmSize over the ten seconds
# after that window shows is what start-up needs. 200 MiB more holds a few
# dozen windows, each about 3 MiB once painted, beside the program's
# reserve; all 200 would need 600 MiB.
e2e_start_app
e2e_locate_game
e2e_wait_for_window 'Daror Editor [(]Daror 1 of' >/dev/null
largest=0
for _ in $(seq 1 100); do
    size=$(awk '/^VmSize:/ {print $2}' "/proc/$E2E_PID/status")
    [ "$size" -gt "$largest" ] && largest=$size
    sleep 0.1
done
e2e_quit_app
limit=$((largest + 200 * 1024))
e2e_log "start-up maps ${largest} kB; the limit is ${limit} kB"

e2e_level_set_copies 400
e2e_start_app_with_address_limit "$limit" "${E2E_SETS[@]}"
e2e_locate_game
e2e_watch_launch_for_a_minute 400 memory

# The message box answered, the program quits as usual.
e2e_quit_app
