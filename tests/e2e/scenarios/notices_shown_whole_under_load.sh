# Ordinary web notices of one to three kilobytes, each in a script of its own
# (tests/e2e/notices/: Devanagari, Bengali, Tamil, Khmer, Myanmar, Ethiopic,
# Sinhala, Tibetan, Thai, Arabic, Hebrew, Chinese, Korean, Greek, Armenian,
# Georgian), English ones whose last paragraph ends in one word of such a
# script, and an English one with emoji sequences (a family, a kiss, flags, a
# keycap) and a Devanagari conjunct, are shown whole while every processor is busy with other work: the
# text copied from the notice window is the notice's text, all of it, with
# no closing line that says the rest of the page is not shown.
#
# The program fetches one notice at each launch, so each notice has a launch
# of its own, with a home of its own: each launch meets the notice's script
# for the first time, as a user's program does. The launches go in lanes side
# by side, each lane on an X server of its own, since the keyboard and the
# clipboard are the display's.
#
# REPEAT=20 shows every notice twenty times (the acceptance check, run by
# hand through run-scenario; it takes about twenty times as long), LANES the
# number of lanes (one for each processor, at most six).
# Quiet run time: 60 s
notices=$(dirname "$E2E_LIB")/notices
reader=$(dirname "$E2E_EDITOR")/krax-clipboard-text
[ -x "$reader" ] || e2e_fail "no clipboard reader at $reader"
repeat=${REPEAT:-1}
lanes=${LANES:-$(($(nproc) < 6 ? $(nproc) : 6))}
[[ $repeat =~ ^[1-9][0-9]*$ && $lanes =~ ^[1-9][0-9]*$ ]] || e2e_fail "REPEAT and LANES are counts"

names=()
for page in "$notices"/*.html; do
    size=$(wc -c <"$page")
    [ "$size" -ge 1024 ] && [ "$size" -le 3072 ] || e2e_fail "$(basename "$page") is not a notice of 1 to 3 KB"
    names+=("$(basename "$page" .html)")
done
[ "${#names[@]}" -ge 18 ] || e2e_fail "only ${#names[@]} notices in $notices"

busy=()
displays=()
lane_pids=()
trap 'kill "${lane_pids[@]}" "${busy[@]}" "${displays[@]}" $E2E_SERVER_PID 2>/dev/null;
      [ -n "$E2E_PID" ] && kill -KILL "$E2E_PID" 2>/dev/null; true' EXIT
# Stopped from outside, the scenario still stops what it started.
trap 'exit 1' TERM INT HUP

# The maker's server: <notice>/webnotices.php answers with the notice
# tests/e2e/notices/<notice>.html, so that a launch asks for its notice by the
# server address it is given.
for number in "${!names[@]}"; do
    mkdir -p "$HOME/site/${names[number]}"
    {
        printf '<?xml version="1.0" encoding="UTF-8"?>\n<notices><latestnotice><UUID>%d</UUID>' $((number + 1))
        printf '<message><![CDATA['
        cat "$notices/${names[number]}.html"
        printf ']]></message></latestnotice></notices>\n'
    } >"$HOME/site/${names[number]}/webnotices.php"
done
e2e_serve_folder "$HOME/site" "$E2E_ARTIFACTS/server-requests.log"
server=$KRAX_EDITOR_SERVER_URL

# Starts an X server as run-scenario does, and sets `display` to it.
start_display()
{
    local file
    file=$(mktemp "$HOME/display.XXXXXX")
    Xvfb -displayfd 3 -noreset -screen 0 1280x1024x24 -nolisten tcp 3>"$file" >/dev/null \
        2>>"$E2E_ARTIFACTS/xvfb.log" &
    displays+=($!)
    for _ in $(seq 300); do
        if [ "$(wc -l <"$file")" -ge 1 ]; then
            display=:$(cat "$file")
            return 0
        fi
        sleep 0.1
    done
    e2e_fail "an X server for a lane did not start"
}

# Checks each copy $artifacts/<notice>/<run>/shown.txt against the page
# tests/e2e/notices/<notice>.html, for the notices and runs given as
# <notice>/<run>: prints for each how it differs, as "<notice>/<run>: ...",
# or "<notice>/<run>: whole" when it is the page's text whole. White space
# is compared as the page writes it, any run of it as one space: a block's
# edge becomes a line break in the copy.
compare_copies()
{
    python3 - "$notices" "$artifacts" "$@" <<'PY'
import html
import pathlib
import re
import sys

notices, artifacts = pathlib.Path(sys.argv[1]), pathlib.Path(sys.argv[2])
closing = "The rest of this page"
for run in sys.argv[3:]:
    page = (notices / (run.split("/")[0] + ".html")).read_text(encoding="utf-8")
    page = re.sub(r"</?(h[1-6]|p|ul|ol|li|br|div)\b[^>]*>", " ", page)
    wanted = " ".join(html.unescape(re.sub(r"<[^>]*>", "", page)).split())
    copy = artifacts / run / "shown.txt"
    shown = " ".join(copy.read_text(encoding="utf-8").split()) if copy.is_file() else None
    if shown is None:
        print(f"{run}: not shown")
    elif closing in shown:
        kept = shown[: shown.index(closing)].rstrip()
        print(f"{run}: cut after {len(kept)} of {len(wanted)} characters, to '...{kept[-24:]}'"
              f" and '{shown[len(kept):].strip()}'")
    elif shown != wanted:
        same = next((i for i, (a, b) in enumerate(zip(shown, wanted)) if a != b), min(len(shown), len(wanted)))
        print(f"{run}: {len(shown)} characters shown of {len(wanted)}, from {same} on"
              f" '{shown[same:same + 24]}' for '{wanted[same:same + 24]}'")
    else:
        print(f"{run}: whole")
PY
}

# Launches the program with a home of its own at $1, to show the notice $2,
# and copies the text of its notice window to $3/shown.txt, beside the
# program's output and a screenshot of a notice that says it is cut. Ends the
# lane only when the program does not get as far as a notice shown.
show_notice()
{
    local home=$1 name=$2 E2E_ARTIFACTS=$3 notice="" copied waited began=$SECONDS
    mkdir -p "$E2E_ARTIFACTS"
    e2e_use_home "$home"
    export KRAX_EDITOR_SERVER_URL=$server/$name
    e2e_mark_setup_completed
    e2e_no_update_check_at_startup

    e2e_start_app
    # A launch beside others on a busy machine may take longer than the
    # locate dialog is waited for alone.
    e2e_wait_for_window 'Locate KRAX' 60 >/dev/null
    e2e_locate_game
    e2e_wait_for_window 'Daror Editor [(]Daror 1 of' 60 >/dev/null
    # The notice window bears the program's name alone.
    e2e_wait_for_window_count 2 60
    notice=$(e2e_notice_window)
    [ -n "$notice" ] || e2e_fail "no notice window"
    # The page is shown once it is rebuilt: until then its view copies no
    # text. A click puts the focus in the view; the pointer leaves the place
    # first, as a move to where it is already would wait for a move forever.
    copied=$E2E_ARTIFACTS/shown.txt
    for waited in $(seq 60); do
        xdotool windowfocus --sync "$notice" 2>/dev/null || true
        xdotool mousemove 0 0
        e2e_click "$notice" 300 200
        e2e_keys "$notice" ctrl+a ctrl+c
        "$reader" >"$copied" 2>/dev/null && break
        [ "$waited" -lt 60 ] || e2e_fail "the notice window copied no text in 30 s"
        sleep 0.5
    done
    e2e_log "$name: the notice's text copied $((SECONDS - began)) s after the launch"
    ! grep -q 'The rest of this page' "$copied" || e2e_screenshot notice
    e2e_quit_app 30
    rm -rf "$home"
}

# Every processor busy with other work while the notices are shown; each
# loop ends by itself within a moment of this scenario's end.
for _ in $(seq "$(nproc)"); do
    bash -c 'while [ -e "/proc/$1" ]; do for ((i = 0; i < 100000; i++)); do :; done; done' busy $$ &
    busy+=($!)
done

runs=()
for run in $(seq "$repeat"); do
    for name in "${names[@]}"; do
        runs+=("$name/$run")
    done
done
# The homes' path is short: the program's socket for later launches lies in
# the runtime folder, and a socket's path has a small limit.
homes=$HOME/launches
artifacts=$E2E_ARTIFACTS
started=$SECONDS
for lane in $(seq 0 $((lanes - 1))); do
    display=$DISPLAY
    [ "$lane" -eq 0 ] || start_display
    (
        E2E_PID=""
        trap '[ -n "$E2E_PID" ] && kill -KILL "$E2E_PID" 2>/dev/null; exit 1' TERM
        export DISPLAY=$display
        for ((index = lane; index < ${#runs[@]}; index += lanes)); do
            show_notice "$homes/$index" "${runs[index]%/*}" "$artifacts/${runs[index]}"
        done
    ) &
    lane_pids+=($!)
done
for pid in "${lane_pids[@]}"; do
    wait "$pid" || e2e_fail "a lane of launches failed (see its program output under $E2E_ARTIFACTS)"
done
lane_pids=()
kill "${busy[@]}" 2>/dev/null
busy=()
e2e_log "${#runs[@]} notices shown in $((SECONDS - started)) s"

# Every notice, as often as it was shown, whole.
compare_copies "${runs[@]}" >"$artifacts/results.txt"
failed=0
for name in "${names[@]}"; do
    grep "^$name/" "$artifacts/results.txt" | grep -v ': whole$' | sed 's/^/e2e: not whole: /' >&2
    whole=$(grep -c "^$name/[0-9]*: whole$" "$artifacts/results.txt")
    e2e_log "$name: shown whole in $whole of $repeat runs"
    [ "$whole" -eq "$repeat" ] || failed=$((failed + 1))
done
[ "$failed" -eq 0 ] || e2e_fail "$failed of ${#names[@]} notices were not shown whole in every run"
