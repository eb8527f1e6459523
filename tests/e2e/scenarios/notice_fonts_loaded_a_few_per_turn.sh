# With a desktop's many fonts (some 480 families in 3,000 faces, unpacked by
# `make desktop-fonts` into the build's desktop-fonts/), the program shows
# notices whose fonts are costly to load: English sentences each ending in an
# emoji, a word of another script, a check mark and a vehicle; sixteen short
# paragraphs, each a word of a script of its own, a check mark and a rocket;
# 8 KB of headings in sixteen scripts at three sizes, upright, bold, italic
# and both; words of ten scripts in as many styles; and 60 KB of words of
# forty scripts, each joined to a symbol. Each font the text
# engine loads has the font configuration weigh every face installed, so the
# view loads a page's fonts ahead of its layout, a few at each turn of the
# event loop: in no turn while the program shows the page does its interface
# thread have the font configuration match or sort (a fallback list) more
# fonts than a turn allows, 32768 / faces installed, and where the view
# loaded the page's fonts ahead, the turn that gives the view the page, and
# every one after it until the thread is quiet, none. (A page of no more
# fonts than a turn allows is shown at once, its fonts made as it is.)
# The faces are those the program itself counts (the desktop set's, the
# base set's among them, and its own font for glyphs no font has), as its
# counter read them from the program's whole fallback lists: no count of one
# day's font packages is assumed.
#
# The fonts are counted in the program itself, turn by turn, by the counter
# the program is started with (krax-turn-font-matches). The view pauses for
# a while after a few turns, but whether the thread then waited depends on
# how long those turns took on the machine: the fonts of turns with no wait
# between (run-fonts) are logged, and judge nothing. Each notice has a
# launch of its own, its first notice, held by the server until the editor
# window is shown and the program quiet, so that only the notice's turns are
# read.
#
# Pages the view cannot hold to the allowance may be listed in OVER_TODAY:
# what they take is then reported, and fails the scenario only with
# STRICT=1. None is listed.
# Quiet run time: 30 s
fonts=$(dirname "$(dirname "$E2E_EDITOR")")/desktop-fonts/fonts.conf
if [ ! -f "$fonts" ]; then
    e2e_log "no desktop font set at $fonts (make desktop-fonts): skipped"
    exit 77
fi
fonts=$(realpath "$fonts")
# A set whose packages were not all unpacked holds few families of its own,
# and would show the notices with few of the desktop's fonts: refused as
# the page bench refuses it (FontSetFolder::kFewestFamilies).
own_families=$(FONTCONFIG_FILE=$fonts fc-list --format '%{file}\t%{family[0]}\n' |
    awk -F'\t' -v folder="$(dirname "$fonts")/" 'index($1, folder) == 1 { print $2 }' | sort -u | wc -l)
[ "$own_families" -ge 100 ] ||
    e2e_fail "the desktop font set is hollow: its folder holds $own_families families, fewer than 100"
pages=$(dirname "$E2E_LIB")
notices=(
    "$pages/notices/english-sentences-script-word-vehicle.html"
    "$pages/hard-pages/sixteen-scripts-check-rocket.html"
    "$pages/hard-pages/headings-sixteen-scripts-every-style.html"
    "$pages/hard-pages/many-variants-no-font.html"
    "$pages/hard-pages/may-be-cut/words-of-forty-scripts-joined-to-symbols.html"
)
generated=$HOME/joined-pages
"$pages/helpers/joined-pages.py" "$generated" || e2e_fail "could not write the pages of joined words"
notices+=("$generated"/joined-*.html)
# Each run of a page is named one family alone, and the engine makes each
# such font once, for text of no script first, whatever the scripts it then
# draws: the view counts the distinct fonts the page names (a family at a
# size, weight and slant), which are all the engine makes.
OVER_TODAY=${OVER_TODAY-}

export FONTCONFIG_FILE=$fonts
launches=$HOME/launches
game=$E2E_GAME

failed=()
for page in "${notices[@]}"; do
    [ -f "$page" ] || e2e_fail "no notice at $page"
    name=$(basename "$page" .html)
    e2e_use_home "$launches/$name"
    E2E_GAME=$game
    e2e_mark_setup_completed
    e2e_no_update_check_at_startup
    e2e_serve_notice_on_release "$page"
    counts=$E2E_ARTIFACTS/$name.turns
    e2e_count_turn_font_matches "$counts"

    e2e_start_app
    e2e_locate_game
    e2e_wait_for_window 'Daror Editor [(]Daror 1 of' 60 >/dev/null
    e2e_wait_for_notice_request
    e2e_wait_until_quiet
    mark=$(e2e_turn_lines "$counts")
    e2e_release_notice
    # Shown once a turn has given the view the page after the notice came.
    for waited in $(seq 3000); do
        [ "$(e2e_figure "$(e2e_turn_figures "$counts" "$mark")" shown)" -ge 1 ] && break
        e2e_app_running || e2e_fail "$name: the program ended before it showed its notice"
        [ "$waited" -lt 3000 ] || e2e_fail "$name: the notice was not shown within 300 s"
        sleep 0.1
    done
    e2e_wait_until_quiet
    figures=$(e2e_turn_figures "$counts" "$mark" "$(e2e_turn_lines "$counts")")
    e2e_screenshot "$name"
    e2e_quit_app 30
    kill "$E2E_SERVER_PID" 2>/dev/null
    E2E_SERVER_PID=""

    # The faces the program counted, from the end of its run.
    faces=$(e2e_figure "$(grep '^end ' "$counts" || true)" faces)
    [ "${faces:-0}" -gt 0 ] || e2e_fail "$name: the font match counter saw no whole fallback list"
    allowed=$((32768 / faces > 1 ? 32768 / faces : 1))
    e2e_log "$name: $faces faces installed: at most $allowed fonts matched or sorted in a turn"
    most=$(e2e_figure "$figures" most)
    after=$(e2e_figure "$figures" after-shown)
    e2e_log "$name: $figures"
    fault=""
    [ "$most" -le "$allowed" ] || fault="$most fonts matched or sorted in one turn, over $allowed"
    all=$(($(e2e_figure "$figures" matches) + $(e2e_figure "$figures" sorts)))
    [ "$after" -eq 0 ] || { [ "$after" -eq "$all" ] && [ "$after" -le "$allowed" ]; } ||
        fault="${fault:+$fault; }$after fonts matched or sorted from the turn that showed the page on"
    [ -n "$fault" ] || continue
    if [[ " $OVER_TODAY " == *" $name "* ]] && [ -z "${STRICT:-}" ]; then
        e2e_log "$name: over the allowance as known: $fault"
    else
        e2e_log "$name: $fault"
        failed+=("$name")
    fi
done
[ "${#failed[@]}" -eq 0 ] || e2e_fail "${#failed[@]} notices took more fonts in a turn than allowed: ${failed[*]}"
