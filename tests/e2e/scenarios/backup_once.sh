# With an empty home, the first start backs the game's levels up into the
# program's support folder; a later start keeps that backup although the
# game's levels have changed meanwhile.
backup="$XDG_DATA_HOME/com.tarvio.KRAXDarorEditor/KRAX Levels.plist"
levels="$E2E_GAME/Contents/Resources/KRAX Levels.plist"
original="$HOME/original-levels.plist"
cp "$levels" "$original"
[ -e "$backup" ] && e2e_fail "the home is not empty"
# First-run setup is a scenario of its own.
e2e_mark_setup_completed

start_and_locate()
{
    e2e_start_app
    e2e_locate_game
    e2e_wait_for_window 'Daror Editor [(]Daror 1 of' >/dev/null
    sleep 0.5
    e2e_screenshot "editor-$1"
    e2e_quit_app
}

start_and_locate first
[ -f "$backup" ] || e2e_fail "no backup at $backup"
cmp -s "$backup" "$levels" || e2e_fail "the backup differs from the game's levels"
ls -A "$(dirname "$backup")" | grep -q '^TVXTemp-' && e2e_fail "a temporary file was left beside the backup"

printf '<!-- changed -->\n' >>"$levels"
start_and_locate second
cmp -s "$backup" "$original" || e2e_fail "the second start changed the backup"
e2e_log "the backup holds the levels of the first start"
