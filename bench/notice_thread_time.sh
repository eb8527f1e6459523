#!/usr/bin/env bash
# Measures the processor time the real program's interface thread spends to
# show a web notice, with the machine's fonts and with a desktop's many fonts,
# beside what a minimal Qt dialog pays for the same two font sets, under Xvfb.
#
#   notice_thread_time.sh [--runs N] [--cpus LIST] [--notice PAGE] [--fonts FONTS.CONF]
#                         [--beside DIALOG] [--zoom CLICKS | --zoom-while-loading CLICKS] [--zoom-gap MS]
#                         [--copy] <editor executable> <sample KRAX.app>
#
# The interface thread is the program's main thread; its processor time is
# read from /proc/PID/task/PID/schedstat (the first field: nanoseconds on a
# processor), far finer than the clock ticks of /proc/PID/stat.
#
# notice: the program is started as the end-to-end tests start it, the game
# located, and the maker's server, played on 127.0.0.1, holds its answer to
# the notice request until the editor window is shown and the interface
# thread has gone quiet. Then the thread's time is read, the answer (the
# notice PAGE, by default tests/e2e/notices/english-emoji-and-conjuncts.html:
# 1.2 KB of English with emoji sequences and a Devanagari conjunct; any page of
# tests/e2e/notices/ or tests/e2e/hard-pages/ serves) is let
# go, and once the notice window is mapped the thread is waited for until it
# is quiet again, its painting done, and its time read once more. The
# difference is the notice's: the reply read, the notice window built, the
# page taken from the rebuild thread, its fonts loaded, laid out, shown and
# painted. The rebuild itself
# runs on a thread of its own and is not counted there; the whole process's
# share (all threads, in clock ticks of /proc/PID/stat, so by 1000/CLK_TCK ms)
# is printed beside it.
#
# Beside the notice's total, its longest stretch: from the notice let go to
# the thread quiet again, the thread's time is sampled every 50 ms, and a
# stretch is a run of samples in each of which the thread ran for more than
# 2 ms, the sum of its time in them. Turns of the event loop that follow each
# other with no wait between (a timer of no interval) are one stretch there.
# Counted in the program by krax-turn-font-matches (tests/e2e/helpers/
# TurnFontMatches.cpp, built beside the program with the tests), loaded into
# it first: "run" is the longest run of such turns, exactly; "turn" the
# longest turn itself; "most" the most fonts matched and sorted in one turn,
# "fonts" those of all the notice's turns, each weighing every face
# installed.
#
# zoom: with --zoom, once the notice is shown and the thread quiet (the
# notice's figures read), the reader zooms its page: CLICKS Ctrl+wheel clicks
# (up, the page larger; a negative count turns the wheel down) sent 1 ms
# apart, and a little more as xdotool sends them, over the middle of the page
# view, as a free-spinning wheel, a touchpad or a quick flick sends a burst,
# and the thread is waited for until quiet again. --zoom-gap MS sends them so
# many milliseconds apart instead: a reader's steps, each taken apart. With --zoom-while-loading the
# same clicks go as soon as the notice window is mapped, while the page's
# fonts still load; the notice's own figures then hold the zoom too. Either
# way the zoom's figures are those from the first click to the thread quiet
# again: "zoom" the thread's time, and counted by krax-turn-font-matches
# "zrun" the longest run of turns, "zturn" the longest turn, "zmost" the most
# fonts matched and sorted in one turn, "zfonts" those of all its turns and
# "zsorts" the fallback lists sorted among them. They are for reading: the
# target below does not look at them.
#
# copy: with --copy, once the notice is shown and quiet (and zoomed, where it
# is), the reader selects the whole page and copies it: a click in the page
# view gives it the focus, and once the thread is quiet again Ctrl+A and
# Ctrl+C are pressed, and the thread is waited for until quiet. "copy" is the
# thread's time from the keys to quiet again (the selection painted, the copy
# made and handed to the display's clipboard), "cturn" its longest turn,
# counted by krax-turn-font-matches, and
# "copied" the characters the clipboard then holds, read as a paste reads
# them (krax-clipboard-text, built beside the program with the tests). Run it
# with a page of held characters and with the same page of letters to see
# what the first costs beside the second: 340,000 Hangul fillers (U+3164,
# which the base set lacks) in 1,700 paragraphs of 200 fit the maker's
# server's answer of at most 1 MiB,
#   python3 -c 'print("<html><body>" + ("<p>" + chr(0x3164) * 200 + "</p>") * 1700 + "</body></html>")'
# and the same with "a" for the letters. They are for reading too.
#
# dialog: bench/support/MinimalDialog.cpp (built as bench/krax-minimal-dialog
# beside the build's bin folder, or the one --beside names) is started, its
# dialog waited for until mapped and its main thread quiet, and that thread's
# time since the start read: what Qt alone pays for a font set at start-up,
# drawing a line of text and a button (an empty dialog would have Qt read no
# font at all). --beside names another dialog, titled "Minimal Qt Dialog"
# too.
#
# "Quiet" is 300 ms in which the thread's time grows by less than 0.1 ms (it
# is polled every 50 ms), so a figure may hold up to 0.1 ms of idle work.
# Each run measures, for the machine's fonts (a) and for the many fonts (b),
# the dialog once and the notice once, each in a process of its own; the
# order of (a) and (b) alternates from run to run. One warm-up run comes
# first, uncounted (it fills the font caches and the program's support
# folder). The measured programs run pinned to the processors --cpus names
# (default 2,3); the X server and this script are not.
#
# The figures are medians over the runs, with their spread (the lowest and
# the highest). Processor time grows with the machine's load too (caches and
# cores shared with other work: the dialog's from about 100 ms at rest to
# 160 ms among busy builds), so (a) and (b) are measured side by side in each
# run, and figures of one invocation are compared with each other only. The target checked is
#   notice(b) <= 2 x notice(a) + (dialog(b) - dialog(a))
# on the medians: the many fonts may cost the notice no more than twice its
# cost with the machine's fonts, beyond what they cost any Qt program. The
# script exits with 1 when it does not hold.
#
# (a) is the environment's font configuration: the machine's own, or what
# FONTCONFIG_FILE names. (b) is --fonts, by default desktop-fonts/fonts.conf
# in the build folder (`make desktop-fonts`: some 480 families, 3,000 faces).
set -euo pipefail

usage="usage: $0 [--runs N] [--cpus LIST] [--notice PAGE] [--fonts FONTS.CONF] [--beside DIALOG]
       [--zoom CLICKS | --zoom-while-loading CLICKS] [--zoom-gap MS] [--copy] <editor executable> <sample KRAX.app>"
here=$(dirname "$(realpath "$0")")
runs=7
cpus=2,3
notice=$here/../tests/e2e/notices/english-emoji-and-conjuncts.html
many=""
beside=""
zoom=0
zoom_when=""
zoom_gap=1
copy=""
while [ $# -gt 0 ]; do
    case $1 in
    --runs) runs=$2; shift 2 ;;
    --cpus) cpus=$2; shift 2 ;;
    --notice) notice=$2; shift 2 ;;
    --fonts) many=$2; shift 2 ;;
    --beside) beside=$2; shift 2 ;;
    --zoom | --zoom-while-loading)
        [ -z "$zoom_when" ] || { echo "$usage" >&2; exit 2; }
        if [ "$1" = --zoom ]; then zoom_when=shown; else zoom_when=loading; fi
        zoom=$2
        shift 2
        ;;
    --zoom-gap) zoom_gap=$2; shift 2 ;;
    --copy) copy=1; shift ;;
    --) shift; break ;;
    -*) echo "$usage" >&2; exit 2 ;;
    *) break ;;
    esac
done
if [ $# -ne 2 ] || ! [[ $runs =~ ^[1-9][0-9]*$ ]] || { [ -n "$zoom_when" ] && ! [[ $zoom =~ ^-?[1-9][0-9]*$ ]]; } ||
    ! [[ $zoom_gap =~ ^[1-9][0-9]*$ ]]; then
    echo "$usage" >&2
    exit 2
fi
for tool in Xvfb xdotool taskset python3 fc-list; do
    command -v "$tool" >/dev/null || { echo "bench: '$tool' is not installed" >&2; exit 2; }
done
editor=$(realpath "$1")
sample=$(realpath "$2")
build=$(dirname "$(dirname "$editor")")
[ -n "$beside" ] || beside=$build/bench/krax-minimal-dialog
[ -n "$many" ] || many=$build/desktop-fonts/fonts.conf
[ -x "$editor" ] || { echo "bench: no executable at $editor" >&2; exit 2; }
[ -d "$sample" ] || { echo "bench: no sample game at $sample" >&2; exit 2; }
[ -x "$beside" ] || { echo "bench: no minimal dialog at $beside" >&2; exit 2; }
[ -f "$notice" ] || { echo "bench: no notice at $notice" >&2; exit 2; }
[ -f "$many" ] || { echo "bench: no font configuration at $many (make desktop-fonts)" >&2; exit 2; }
reader=$(dirname "$editor")/krax-clipboard-text
[ -z "$copy" ] || [ -x "$reader" ] || { echo "bench: no clipboard reader at $reader" >&2; exit 2; }
beside=$(realpath "$beside")
notice=$(realpath "$notice")
many=$(realpath "$many")
taskset -c "$cpus" true 2>/dev/null || { echo "bench: cannot pin to processors $cpus" >&2; exit 2; }
machine=${FONTCONFIG_FILE:-}

home=$(mktemp -d "${TMPDIR:-/tmp}/krax-bench-home.XXXXXX")
xvfb=""
trap '[ -n "$xvfb" ] && kill "$xvfb" 2>/dev/null; rm -rf "$home"' EXIT
export E2E_EDITOR=$editor E2E_ARTIFACTS=$home
source "$here/../tests/e2e/lib.sh"
# The library's trap stops the program and the server; this one also the X
# server and the home.
trap '[ -n "$E2E_PID" ] && kill -KILL "$E2E_PID" 2>/dev/null; [ -n "$E2E_SERVER_PID" ] && kill "$E2E_SERVER_PID" 2>/dev/null;
      [ -n "$xvfb" ] && kill "$xvfb" 2>/dev/null; rm -rf "$home"' EXIT
e2e_use_home "$home"
unset QT_QPA_PLATFORM
mkdir -p "$home/Applications"
cp -a "$sample" "$home/Applications/KRAX.app"
export E2E_GAME=$home/Applications/KRAX.app
# Only trouble is worth a line; every run starts and quits the program.
e2e_log()
{
    case $* in
    started* | "the program quit cleanly") ;;
    *) printf 'bench: %s\n' "$*" >&2 ;;
    esac
}

# An X server of the bench's own, as run-scenario starts one: it writes its
# display's number once it accepts clients, and does not reset when its last
# client leaves.
Xvfb -displayfd 3 -noreset -screen 0 1280x1024x24 -nolisten tcp 3>"$home/.display" 2>"$home/xvfb.log" &
xvfb=$!
for _ in $(seq 200); do
    [ "$(wc -l <"$home/.display")" -ge 1 ] && break
    kill -0 "$xvfb" 2>/dev/null || { echo "bench: Xvfb did not start" >&2; exit 2; }
    sleep 0.1
done
[ "$(wc -l <"$home/.display")" -ge 1 ] || { echo "bench: Xvfb gave no display" >&2; exit 2; }
export DISPLAY=:$(cat "$home/.display")

# The maker's server, which holds its answer until the notice is released.
e2e_serve_notice_on_release "$notice"

# Waits up to 30 s for a mapped window whose title matches $1 and sets
# window_id to it. (The end-to-end tests' waits are not written for errexit.)
wait_for_window()
{
    local pattern=$1 deadline=$(($(e2e_now_us) + 30000000))
    while :; do
        window_id=$(xdotool search --limit 1 --onlyvisible --name "$pattern" 2>/dev/null || true)
        [ -n "$window_id" ] && return 0
        e2e_app_running || e2e_fail "the program ended while waiting for a window '$pattern'"
        [ "$(e2e_now_us)" -lt "$deadline" ] || e2e_fail "no window '$pattern' after 30 s"
        sleep 0.01
    done
}

# Clock ticks the whole process $E2E_PID has spent (utime + stime), its
# ended threads included.
process_ticks()
{
    local stat fields
    stat=$(<"/proc/$E2E_PID/stat")
    stat=${stat##*) }
    read -r -a fields <<<"$stat"
    # Fields 14 and 15 of the file, counted here from field 3.
    echo $((fields[11] + fields[12]))
}

# Samples the main thread of $E2E_PID every 50 ms into the file $1 (a line
# of the wall clock in microseconds and the thread's time in nanoseconds)
# until stopped; sets sampler to its process.
start_sampler()
{
    local pid=$E2E_PID
    (
        while read -r ns rest <"/proc/$pid/task/$pid/schedstat" 2>/dev/null; do
            t=$EPOCHREALTIME
            echo "${t/./} $ns"
            sleep 0.05
        done
    ) >"$1" &
    sampler=$!
}

# The longest stretch in the samples of the file $1, in nanoseconds: the
# processor time of the longest run of consecutive samples in each of which
# the thread ran for more than 2 ms (the idle program's own work, its timers
# and the X server's events, takes far less). Turns that follow each other
# with no wait between (a timer of no interval) are one stretch here.
longest_stretch()
{
    awk 'NR > 1 {
            ran = $2 - last
            if (ran > 2000000) { stretch += ran; if (stretch > longest) longest = stretch }
            else stretch = 0
        }
        { last = $2 }
        END { printf "%d\n", longest }' "$1"
}

# Runs "$@" pinned, with the font configuration $fonts (empty: the
# environment's) and the libraries $preload loaded first (empty: none), in the
# background as E2E_PID, its output in editor.log.
start_pinned()
{
    local preload=${preload:-}
    env ${fonts:+"FONTCONFIG_FILE=$fonts"} ${preload:+"LD_PRELOAD=$preload"} taskset -c "$cpus" "$@" \
        >"$E2E_ARTIFACTS/editor.log" 2>&1 &
    E2E_PID=$!
}

# One start of the minimal dialog with the fonts $fonts; sets dialog_ns.
measure_dialog()
{
    preload="" start_pinned "$beside"
    wait_for_window '^Minimal Qt Dialog$'
    e2e_wait_until_quiet
    dialog_ns=$E2E_QUIET_NS
    kill -TERM "$E2E_PID"
    wait "$E2E_PID" 2>/dev/null || true
    E2E_PID=""
}

# Sends $zoom Ctrl+wheel clicks $zoom_gap ms apart over the page view of the notice
# window $1, up where $zoom is positive (the page larger), down where it is
# negative; sets zoom_mark (the counts file's lines then) and zoom_before_ns
# (the interface thread's time then). The view lies at (97, 43) of the
# window's content, below its menu bar, 522 x 341 at the window's designed
# size, under which the window is never made: (358, 213) of the window falls
# near its middle.
send_zoom()
{
    local button=4 clicks=$zoom
    if [ "$clicks" -lt 0 ]; then
        button=5
        clicks=$((-clicks))
    fi
    zoom_mark=$(e2e_turn_lines "$KRAX_TURN_FONT_MATCHES")
    zoom_before_ns=$(e2e_thread_ns)
    xdotool mousemove --window "$1" 358 213 keydown ctrl click --repeat "$clicks" --delay "$zoom_gap" "$button" keyup ctrl
}

# Gives the page view of the notice window $1 the focus with a click (the
# pointer moved away first: a move to where it is already is waited for
# forever), waits for the thread to be quiet, then selects the whole page and
# copies it; sets copy_mark (the counts file's lines then) and copy_before_ns
# (the interface thread's time then).
send_copy()
{
    xdotool mousemove 0 0
    e2e_click "$1" 358 213
    e2e_wait_until_quiet
    copy_mark=$(e2e_turn_lines "$KRAX_TURN_FONT_MATCHES")
    copy_before_ns=$E2E_QUIET_NS
    e2e_keys "$1" ctrl+a ctrl+c
}

# One start of the program with the fonts $fonts, to its notice shown; sets
# notice_ns (the interface thread's), notice_ticks (the process's), stretch_ns
# (the interface thread's longest stretch, sampled), shown_us (the notice let
# go to its window mapped) and turns (e2e_turn_figures of the turns from the
# notice let go to the thread quiet again). Where the notice is zoomed
# (send_zoom, once it is shown and quiet or as soon as it is mapped), also
# zoom_ns (the interface thread's time from the first click to quiet again)
# and zoom_turns (e2e_turn_figures of the turns in that time). With --copy,
# also copy_ns, copy_turns and copied, as those of the whole page copied
# (send_copy) once all that is done.
measure_notice()
{
    local before_ns before_ticks released window="" mark
    rm -f "$E2E_NOTICE_GATE" "$E2E_NOTICE_ARRIVALS"
    e2e_mark_setup_completed
    e2e_no_update_check_at_startup
    preload=$shim start_pinned "$editor"
    # The game is located as a user would, through the dialog and its open panel.
    wait_for_window 'Locate KRAX'
    e2e_keys "$window_id" Return
    wait_for_window 'Please locate KRAX.app'
    e2e_type "$window_id" "$E2E_GAME"
    e2e_keys "$window_id" Return
    wait_for_window 'Daror Editor [(]Daror 1 of'
    e2e_wait_for_notice_request
    e2e_wait_until_quiet
    before_ns=$E2E_QUIET_NS
    before_ticks=$(process_ticks)
    mark=$(e2e_turn_lines "$KRAX_TURN_FONT_MATCHES")
    start_sampler "$home/samples"
    released=$(e2e_now_us)
    e2e_release_notice
    while [ -z "$window" ]; do
        window=$(e2e_notice_window || true)
        e2e_app_running || e2e_fail "the program ended before its notice was shown"
        [ $(($(e2e_now_us) - released)) -lt 30000000 ] || e2e_fail "no notice window within 30 s"
    done
    shown_us=$(($(e2e_now_us) - released))
    [ "$zoom_when" != loading ] || send_zoom "$window"
    e2e_wait_until_quiet
    notice_ns=$((E2E_QUIET_NS - before_ns))
    notice_ticks=$(($(process_ticks) - before_ticks))
    kill "$sampler" 2>/dev/null || true
    wait "$sampler" 2>/dev/null || true
    stretch_ns=$(longest_stretch "$home/samples")
    turns=$(e2e_turn_figures "$KRAX_TURN_FONT_MATCHES" "$mark" "$(e2e_turn_lines "$KRAX_TURN_FONT_MATCHES")")
    if [ "$zoom_when" = shown ]; then
        send_zoom "$window"
        e2e_wait_until_quiet
    fi
    if [ -n "$zoom_when" ]; then
        zoom_ns=$((E2E_QUIET_NS - zoom_before_ns))
        zoom_turns=$(e2e_turn_figures "$KRAX_TURN_FONT_MATCHES" "$zoom_mark" "$(e2e_turn_lines "$KRAX_TURN_FONT_MATCHES")")
    fi
    if [ -n "$copy" ]; then
        send_copy "$window"
        e2e_wait_until_quiet
        copy_ns=$((E2E_QUIET_NS - copy_before_ns))
        copy_turns=$(e2e_turn_figures "$KRAX_TURN_FONT_MATCHES" "$copy_mark" "$(e2e_turn_lines "$KRAX_TURN_FONT_MATCHES")")
        copied=$("$reader" 2>/dev/null | python3 -c 'import sys; print(len(sys.stdin.buffer.read().decode("utf-8")))')
    fi
    [ -z "${KEEP_TURNS:-}" ] || sed -n "$((mark + 1)),\$p" "$KRAX_TURN_FONT_MATCHES" >>"$KEEP_TURNS"
    e2e_quit_app 30
}

milliseconds() { awk -v ns="$1" 'BEGIN { printf "%.1f", ns / 1e6 }'; }

median()
{
    printf '%s\n' "$@" | sort -n | awk '{ v[NR] = $1 } END {
        if (NR % 2) print v[(NR + 1) / 2]; else printf "%d\n", (v[NR / 2] + v[NR / 2 + 1]) / 2 }'
}
lowest() { printf '%s\n' "$@" | sort -n | head -n 1; }
highest() { printf '%s\n' "$@" | sort -n | tail -n 1; }

# Says how many families, font files and faces the configuration $1 (empty:
# the environment's) holds.
describe_fonts()
{
    local list
    if [ -n "$1" ]; then
        list=$(FONTCONFIG_FILE=$1 fc-list --format '%{family[0]}\t%{file}\n' 2>/dev/null)
    else
        list=$(fc-list --format '%{family[0]}\t%{file}\n' 2>/dev/null)
    fi
    echo "$(cut -f1 <<<"$list" | sort -u | wc -l) families in $(cut -f2 <<<"$list" | sort -u | wc -l) files," \
        "$(wc -l <<<"$list") faces"
}

# The program's turns are counted where the build has the counter.
shim=$build/bin/krax-turn-font-matches.so
[ -f "$shim" ] || shim=""
export KRAX_TURN_FONT_MATCHES=$home/turns
: >"$KRAX_TURN_FONT_MATCHES"

ticks=$(getconf CLK_TCK)
echo "interface thread's processor time to a notice shown, and a minimal dialog's to its dialog, $runs runs"
echo "notice: $notice ($(wc -c <"$notice") bytes); pinned to processors $cpus"
case $zoom_when in
shown) echo "zoom: $zoom Ctrl+wheel clicks $zoom_gap ms apart over the notice's page, once it is shown and quiet" ;;
loading) echo "zoom: $zoom Ctrl+wheel clicks $zoom_gap ms apart over the notice's page, as soon as its window is mapped" ;;
esac
[ -z "$copy" ] || echo "copy: the whole page selected and copied, once it is shown and quiet"
own="the machine's own"
echo "fonts (a): ${machine:-$own}, $(describe_fonts "$machine")"
echo "fonts (b): $many, $(describe_fonts "$many")"

# Sets, from the line of e2e_turn_figures $3, the figures of the set $2 named
# with the prefix $1: its longest turn, its longest run, the most fonts in a
# turn and the fonts matched and sorted in all.
keep_turn_figures()
{
    printf -v "${1}turn_$2" %s "$(e2e_figure "$3" longest-us)"
    printf -v "${1}run_$2" %s "$(e2e_figure "$3" run-us)"
    printf -v "${1}most_$2" %s "$(e2e_figure "$3" most)"
    printf -v "${1}fonts_$2" %s $(($(e2e_figure "$3" matches) + $(e2e_figure "$3" sorts)))
}

# (a) then (b), or (b) then (a): sets the named figures' variables for each.
measure_run()
{
    local order=$1 set
    for set in $order; do
        if [ "$set" = a ]; then fonts=$machine; else fonts=$many; fi
        measure_dialog
        printf -v "dialog_$set" %s "$dialog_ns"
    done
    for set in $order; do
        if [ "$set" = a ]; then fonts=$machine; else fonts=$many; fi
        measure_notice
        printf -v "notice_$set" %s "$notice_ns"
        printf -v "stretch_$set" %s "$stretch_ns"
        keep_turn_figures "" "$set" "$turns"
        printf -v "ticks_$set" %s "$notice_ticks"
        printf -v "shown_$set" %s "$shown_us"
        if [ -n "$zoom_when" ]; then
            printf -v "zoom_$set" %s "$zoom_ns"
            keep_turn_figures z "$set" "$zoom_turns"
            printf -v "zsorts_$set" %s "$(e2e_figure "$zoom_turns" sorts)"
        fi
        if [ -n "$copy" ]; then
            printf -v "copy_$set" %s "$copy_ns"
            printf -v "cturn_$set" %s "$(e2e_figure "$copy_turns" longest-us)"
            printf -v "copied_$set" %s "$copied"
        fi
    done
}

measure_run "a b"
echo "warm-up: dialog $(milliseconds "$dialog_a") / $(milliseconds "$dialog_b") ms," \
    "notice $(milliseconds "$notice_a") / $(milliseconds "$notice_b") ms," \
    "its longest stretch $(milliseconds "$stretch_a") / $(milliseconds "$stretch_b") ms"

# Each figure as printed: nanoseconds, ticks or microseconds in ms by its
# name, counts as they are.
figure()
{
    local name=$1 value=$2
    case $name in
    ticks_*) echo $((value * 1000 / ticks)) ;;
    shown_* | *turn_* | *run_*) milliseconds $((value * 1000)) ;;
    *most_* | *fonts_* | zsorts_* | copied_*) echo "$value" ;;
    *) milliseconds "$value" ;;
    esac
}
names=(dialog_a dialog_b notice_a notice_b stretch_a stretch_b run_a run_b turn_a turn_b most_a most_b fonts_a
    fonts_b ticks_a ticks_b shown_a shown_b)
headers=(dialog-a dialog-b notice-a notice-b stretch-a stretch-b run-a run-b turn-a turn-b most-a most-b fonts-a
    fonts-b all-a all-b shown-a shown-b)
if [ -n "$zoom_when" ]; then
    names+=(zoom_a zoom_b zrun_a zrun_b zturn_a zturn_b zmost_a zmost_b zfonts_a zfonts_b zsorts_a zsorts_b)
    headers+=(zoom-a zoom-b zrun-a zrun-b zturn-a zturn-b zmost-a zmost-b zfonts-a zfonts-b zsorts-a zsorts-b)
fi
if [ -n "$copy" ]; then
    names+=(copy_a copy_b cturn_a cturn_b copied_a copied_b)
    headers+=(copy-a copy-b cturn-a cturn-b copied-a copied-b)
fi
columns="%6s$(printf ' %%10s%.0s' "${names[@]}")\n"
printf "$columns" run "${headers[@]}"
declare -A series
for ((run = 1; run <= runs; run++)); do
    if [ $((run % 2)) -eq 1 ]; then measure_run "a b"; else measure_run "b a"; fi
    row=()
    for name in "${names[@]}"; do
        series[$name]+="${!name} "
        row+=("$(figure "$name" "${!name}")")
    done
    printf "$columns" "$run" "${row[@]}"
done

declare -A med
row_median=() row_low=() row_high=()
for name in "${names[@]}"; do
    read -r -a values <<<"${series[$name]}"
    med[$name]=$(median "${values[@]}")
    row_median+=("$(figure "$name" "${med[$name]}")")
    row_low+=("$(figure "$name" "$(lowest "${values[@]}")")")
    row_high+=("$(figure "$name" "$(highest "${values[@]}")")")
done
printf "$columns" median "${row_median[@]}"
printf "$columns" lowest "${row_low[@]}"
printf "$columns" highest "${row_high[@]}"
echo "(in ms but most and fonts. dialog and notice: the main thread's processor time, in all; stretch: its" \
    "longest stretch, sampled every 50 ms; run: its longest run of turns of the event loop with no wait" \
    "between, counted in the program; turn: its longest turn; most: the fonts matched" \
    "and sorted in its busiest turn for fonts, fonts: in all (each weighs every face installed); all: the" \
    "notice's processor time, every thread of the process, in clock ticks of $((1000 / ticks)) ms; shown: the" \
    "notice let go to its window mapped, wall clock)"
if [ -n "$zoom_when" ]; then
    echo "(zoom, zrun, zturn, zmost and zfonts: as notice, run, turn, most and fonts, from the first of the zoom's" \
        "clicks to the thread quiet again; zsorts: the fallback lists sorted among zfonts)"
fi
if [ -n "$copy" ]; then
    echo "(copy and cturn: the interface thread's time and its longest turn from the keys that select the whole" \
        "page and copy it to the thread quiet again; copied: the characters the clipboard then holds)"
fi
if [ -z "$shim" ]; then
    echo "(run, turn, most and fonts${zoom_when:+, and zrun, zturn, zmost, zfonts and zsorts,} are 0: no font match" \
        "counter at $build/bin/krax-turn-font-matches.so)"
fi

limit=$((2 * med[notice_a] + med[dialog_b] - med[dialog_a]))
echo "target: notice(b) <= 2 x notice(a) + (dialog(b) - dialog(a)):" \
    "$(milliseconds "${med[notice_b]}") <= 2 x $(milliseconds "${med[notice_a]}") +" \
    "($(milliseconds "${med[dialog_b]}") - $(milliseconds "${med[dialog_a]}")) = $(milliseconds "$limit") ms"
if [ "${med[notice_b]}" -gt "$limit" ]; then
    echo "FAILED: the notice costs the interface thread $(milliseconds "${med[notice_b]}") ms with the many fonts," \
        "over $(milliseconds "$limit") ms"
    exit 1
fi
echo "passed: the notice costs the interface thread $(milliseconds "${med[notice_b]}") ms with the many fonts," \
    "within $(milliseconds "$limit") ms"
