# File > Close on the only editor window ends the program, with status 0,
# whether or not a web notice is on its way:
#   - no notice: the maker's server holds its answer, and the window closes;
#   - a notice whose page's fonts are still being loaded: with a desktop's
#     many fonts (some 3,000 faces, unpacked by `make desktop-fonts` into the
#     build's desktop-fonts/), a page of headings in sixteen scripts and
#     every style has its fonts loaded a few at each turn of the event loop
#     before it is shown. The program's main thread is held at the first of
#     them that only the page asks for (Lohit Devanagari, for its Devanagari
#     heading) until it has read the close key (krax-hold-font-match, loaded
#     into the program), so that the close comes while the fonts load on
#     any machine, however busy. Its window is up, its page not yet: the
#     user has seen nothing of the notice, which is dropped with the
#     program, never shown alone afterwards.
# Whether the page was shown is read from the counter the program is
# started with (krax-turn-font-matches), which notes the turn that gives the
# view its page. Every wait is a limit against a hang alone; the time from
# the key press to the end is logged, and judges nothing.
fonts=$(dirname "$(dirname "$E2E_EDITOR")")/desktop-fonts/fonts.conf
if [ ! -f "$fonts" ]; then
    e2e_log "no desktop font set at $fonts (make desktop-fonts): skipped"
    exit 77
fi
export FONTCONFIG_FILE=$(realpath "$fonts")
page=$(dirname "$E2E_LIB")/hard-pages/headings-sixteen-scripts-every-style.html
[ -f "$page" ] || e2e_fail "no notice at $page"
game=$E2E_GAME
artifacts=$E2E_ARTIFACTS

# Whether the counts file $1 says a page was given to a view to show.
page_shown() { [ "$(e2e_figure "$(e2e_turn_figures "$1" 0)" shown)" -ge 1 ]; }

# Launches the program in a home of its own named $1, with its notice held
# by the server, up to its editor window: sets `editor`, `counts` and `held`.
launch()
{
    export E2E_ARTIFACTS=$artifacts/$1
    mkdir -p "$E2E_ARTIFACTS"
    e2e_use_home "$artifacts/home-$1"
    E2E_GAME=$game
    e2e_mark_setup_completed
    e2e_no_update_check_at_startup
    e2e_serve_notice_on_release "$page"
    counts=$E2E_ARTIFACTS/turns
    e2e_count_turn_font_matches "$counts"
    held=$E2E_ARTIFACTS/held
    e2e_hold_font_match "Lohit Devanagari" "$held"
    e2e_start_app
    e2e_locate_game
    editor=$(e2e_wait_for_window 'Daror Editor [(]Daror 1 of' 60) || exit 1
    e2e_wait_for_notice_request
}

# Closes the editor window and checks that the program ends by itself.
close_editor_and_expect_the_end()
{
    local pressed
    # The notice's window, shown as the notice arrives, may take the focus
    # as it comes up, later on a loaded machine than the scenario sees it.
    e2e_focus_and_hold "$editor"
    pressed=$(e2e_now_us)
    xdotool key --clearmodifiers ctrl+w
    e2e_expect_exit 0 60
    e2e_log "$1: the program ended $((($(e2e_now_us) - pressed) / 1000)) ms after the key press"
    kill "$E2E_SERVER_PID" 2>/dev/null
    E2E_SERVER_PID=""
}

# --- No notice: the server holds its answer.
launch no-notice
close_editor_and_expect_the_end "no notice"

# --- A notice whose fonts are loading.
launch notice-loading
e2e_release_notice
# Until the hold begins, the program may also end: that fails at once.
held_or_ended() { [ -f "$held" ] || ! e2e_app_running; }
e2e_wait_until "the notice's fonts were not loading 60 s after the notice was given (no Lohit Devanagari in the desktop font set?)" 60 held_or_ended
e2e_app_running || e2e_fail "the program ended before its notice's fonts were loaded"
notice_up() { notice=$(e2e_notice_window) && [ -n "$notice" ]; }
e2e_wait_until "no notice window while the notice's fonts load" 60 notice_up
page_shown "$counts" && e2e_fail "the notice's page was shown while its fonts were held"
e2e_screenshot notice-loading
close_editor_and_expect_the_end "a notice loading"
page_shown "$counts" && e2e_fail "the notice's page was shown after the editor window closed"
true
