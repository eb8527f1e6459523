# With a desktop's many fonts (some 480 families in 3,000 faces, unpacked by
# `make desktop-fonts` into the build's desktop-fonts/), the launch reads the
# installed fonts on a thread of its own while the interface thread opens the
# first window. The text engine keeps each font it loads for the thread that
# loaded it, and loads it under the lock of its list of fonts, matching the
# font against every face installed: a font loaded on the reading thread
# serves no other, and holds the interface thread up wherever it loads one of
# its own meanwhile. So in the whole run, launched to the first window (the
# locate dialog) and left until the reading thread has ended, no thread but
# the interface thread matches a font; the interface thread matches those it
# draws the window in.
#
# The fonts are counted in the program itself by the counter it is started
# with (krax-turn-font-matches), which says at the end of the process how many
# fonts the other threads matched.
fonts=$(dirname "$(dirname "$E2E_EDITOR")")/desktop-fonts/fonts.conf
if [ ! -f "$fonts" ]; then
    e2e_log "no desktop font set at $fonts (make desktop-fonts): skipped"
    exit 77
fi
export FONTCONFIG_FILE=$(realpath "$fonts")
counts=$E2E_ARTIFACTS/turn-font-matches.txt
e2e_count_turn_font_matches "$counts"
e2e_mark_setup_completed

e2e_start_app
e2e_wait_for_window 'Locate KRAX' 30 >/dev/null
# The thread that reads the fonts is named after them; it ends once it has
# read them all.
reading()
{
    local task
    for task in /proc/"$E2E_PID"/task/*; do
        [ "$(cat "$task/comm" 2>/dev/null)" = InstalledFonts ] && return 0
    done
    return 1
}
for ((tries = 0; tries < 600; tries++)); do
    reading || break
    e2e_app_running || e2e_fail "the program ended while it read the fonts"
    sleep 0.1
done
reading && e2e_fail "the program still read the fonts after a minute"
e2e_quit_app

end=$(grep '^end ' "$counts" || true)
[ -n "$end" ] || e2e_fail "the font match counter wrote no end line: $(cat "$counts")"
matched=$(e2e_figure "$end" matches)
elsewhere=$(e2e_figure "$end" elsewhere-matches)
e2e_log "fonts matched: $matched on the interface thread, $elsewhere on other threads"
[ "$matched" -gt 0 ] || e2e_fail "the interface thread matched no font: the counter saw nothing"
[ "$elsewhere" -eq 0 ] || e2e_fail "$elsewhere fonts were matched on threads other than the interface thread"
