# With the maker's server played on this machine, the web notice of the server
# appears after start-up, and Help > Check for Updates offers a newer version
# in its window with the release notes; the requests carry the program's
# query keys, "rnam" empty. The check at launch is off, so the offer can only
# come from the menu command.
requests=$E2E_ARTIFACTS/server-requests.log
mkdir -p "$HOME/site"
cat >"$HOME/site/versions.php" <<'XML'
<?xml version="1.0" encoding="UTF-8"?>
<versions><dorirorovurerar><version>99.1.0</version>
<macpath>https://downloads.invalid/krax-daror-editor-99.1.0.tar.gz</macpath>
<releasenotes><![CDATA[<h2>Version 99.1.0</h2><ul><li>Levels draw twice as fast.</li>
<li>Level sets open from the recent items menu.</li></ul>]]></releasenotes>
</dorirorovurerar></versions>
XML
cat >"$HOME/site/webnotices.php" <<'XML'
<?xml version="1.0" encoding="UTF-8"?>
<notices><latestnotice><UUID>17</UUID>
<message><![CDATA[<h3>A new level pack is out</h3><p>Forty new levels for KRAX.</p>]]></message>
</latestnotice></notices>
XML
e2e_serve_folder "$HOME/site" "$requests"

# First-run setup has been completed before; the update check at launch is off.
e2e_mark_setup_completed
e2e_no_update_check_at_startup
[ "$(e2e_preference CheckUpdatesAtStartup)" = false ] || e2e_fail "the launch check was not switched off"
e2e_start_app
e2e_locate_game
editor=$(e2e_wait_for_window 'Daror Editor [(]Daror 1 of')

# The notice window bears the program's name alone. Shown, it asks for the
# focus, which it takes once the program has handled its mapping: later on a
# loaded machine than it is seen here. Only then is the editor given the
# focus for the Help menu, which a late notice would otherwise take away.
notice=$(e2e_wait_for_program_named_window) || exit 1
notice_focused() { [ "$(xdotool getwindowfocus 2>/dev/null)" = "$notice" ]; }
e2e_wait_until "the notice window did not take the focus" 120 notice_focused
grep -q '^/webnotices.php?productsku=KRAX%20Daror%20Editor&shortversion=.*&osname=.*&osversion=.*&rnam=$' "$requests" ||
    e2e_fail "no web-notice request as expected: $(cat "$requests")"
grep -q '^/versions.php' "$requests" && e2e_fail "the update check ran at launch although it is off"
xdotool search --onlyvisible --name '^Update Available$' >/dev/null 2>&1 &&
    e2e_fail "an update window opened at launch"
e2e_screenshot web-notice

# Help menu: Help, Release Notes, Report a Bug..., About, Check for Updates.
e2e_focus_and_hold "$editor"
xdotool key --clearmodifiers alt+h
e2e_wait_for_window_count 3
sleep 0.3
xdotool key Down Down Down Down
sleep 0.3
e2e_screenshot help-menu
xdotool key Return
update=$(e2e_wait_for_window '^Update Available$')
grep -q '^/versions.php?fullappname=KRAX%20Daror%20Editor&appversion=.*&sysplatform=.*&sysversion=.*&rnam=$' "$requests" ||
    e2e_fail "no version-feed request as expected: $(cat "$requests")"
sleep 1
e2e_screenshot update-available

# Escape ignores the offer; the program goes on.
e2e_keys_until "$update" "e2e_window_gone $update" Escape
e2e_quit_app
