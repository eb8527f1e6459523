#!/usr/bin/env bash
# Measures how long the real program takes from launch to the editor window
# showing level 1, under Xvfb, and fails when the median is too slow.
#
#   launch_to_editor.sh [--runs N] [--bound SECONDS] [--beside DIALOG] <editor executable> <sample KRAX.app>
#
# The program asks at every start where the game is (the locate dialog and its
# open panel) and keeps no answer from an earlier start, so a launch always
# waits for the user once. The time the user spends there is left out; each
# run takes these moments:
#   t0  the program is started
#   t1  the "Locate KRAX" dialog is mapped
#       (Return opens the open panel, the game's path is typed into it)
#   t2  Return is sent to the open panel: the game's path is chosen
#   t3  the editor window is mapped with the title of level 1,
#       "Daror Editor (Daror 1 of ...)"
# and reports per run and as medians:
#   to-locate   t1 - t0   launch to the locate dialog
#   to-editor   t3 - t2   the game chosen to the editor window
#   launch      the sum of both: launch to the editor window without the user
# The pass/fail bound (default 0.3 s) applies to the median of "launch".
#
# Beside each run, a minimal Qt program (bench/support/MinimalDialog.cpp,
# built as bench/krax-minimal-dialog next to the build's bin folder, or the
# one --beside names) is launched the same way, to its dialog being mapped:
#   dialog      launch to the minimal dialog
#   gap         to-locate - dialog: what the editor adds to Qt's own start
# The gap is what the editor's start-up costs; on a loaded machine both
# times grow, and the gap shows whether the editor waits for more than Qt.
#
# Every run uses the same private home (HOME and the XDG folders) and a copy of
# the sample game; one warm-up run before the measured ones makes the support
# folder and the backup of the game's levels, so the measured runs are ordinary
# later starts. Windows are found by polling xdotool with 5 ms pauses; one
# look takes some 15 ms, so each time is late by up to about 20 ms. "Mapped"
# is what X reports; the window's first painting may follow a moment later.
# The X server runs with -noreset: otherwise it starts over each time its last
# client leaves (every look before the program connects, every quit), which
# takes some 100 ms and would be counted as the program's.
#
# Both programs see the fonts the environment's font configuration names:
# FONTCONFIG_FILE passes through, so that a desktop's hundreds of families
# (FONTCONFIG_FILE=build/desktop-fonts/fonts.conf, `make desktop-fonts`) can
# be set beside the machine's own. The first line says which, and how many
# families they hold.
set -euo pipefail

usage="usage: $0 [--runs N] [--bound SECONDS] [--beside DIALOG] <editor executable> <sample KRAX.app>"
runs=10
bound=0.3
beside=""
while [ $# -gt 0 ]; do
    case $1 in
    --runs) runs=$2; shift 2 ;;
    --bound) bound=$2; shift 2 ;;
    --beside) beside=$2; shift 2 ;;
    --) shift; break ;;
    -*) echo "$usage" >&2; exit 2 ;;
    *) break ;;
    esac
done
if [ $# -ne 2 ] || ! [[ $runs =~ ^[1-9][0-9]*$ ]] || ! [[ $bound =~ ^[0-9]+([.][0-9]+)?$ ]]; then
    echo "$usage" >&2
    exit 2
fi

# The measuring half runs inside the X server that the first half starts.
if [ -z "${KRAX_BENCH_INNER:-}" ]; then
    for tool in xvfb-run xdotool fc-list; do
        command -v "$tool" >/dev/null || { echo "bench: '$tool' is not installed" >&2; exit 2; }
    done
    editor=$(realpath "$1")
    sample=$(realpath "$2")
    [ -x "$editor" ] || { echo "bench: no executable at $editor" >&2; exit 2; }
    [ -d "$sample" ] || { echo "bench: no sample game at $sample" >&2; exit 2; }
    [ -n "$beside" ] || beside=$(dirname "$(dirname "$editor")")/bench/krax-minimal-dialog
    [ -x "$beside" ] || { echo "bench: no minimal dialog at $beside" >&2; exit 2; }
    beside=$(realpath "$beside")

    home=$(mktemp -d "${TMPDIR:-/tmp}/krax-bench-home.XXXXXX")
    trap 'rm -rf "$home"' EXIT
    export HOME=$home
    export XDG_CONFIG_HOME=$home/.config
    export XDG_DATA_HOME=$home/.local/share
    export XDG_STATE_HOME=$home/.local/state
    export XDG_CACHE_HOME=$home/.cache
    export XDG_RUNTIME_DIR=$home/.runtime
    mkdir -p "$XDG_CONFIG_HOME" "$XDG_DATA_HOME" "$XDG_STATE_HOME" "$XDG_CACHE_HOME" "$XDG_RUNTIME_DIR"
    chmod 700 "$XDG_RUNTIME_DIR"
    unset QT_QPA_PLATFORM
    mkdir -p "$home/Applications"
    cp -a "$sample" "$home/Applications/KRAX.app"

    # Not exec: the trap above removes the home afterwards.
    status=0
    KRAX_BENCH_INNER=1 xvfb-run --auto-servernum --server-args="-screen 0 1280x1024x24 -nolisten tcp -noreset" \
        bash "$0" --runs "$runs" --bound "$bound" --beside "$beside" "$editor" "$home/Applications/KRAX.app" ||
        status=$?
    exit "$status"
fi

# The end-to-end tests' functions start, drive and quit the program; only the
# waiting is done here, at a finer grain than theirs.
export E2E_EDITOR=$1 E2E_GAME=$2 E2E_ARTIFACTS=$HOME
source "$(dirname "$(realpath "$0")")/../tests/e2e/lib.sh"
# Only trouble is worth a line; every run starts and quits the program.
e2e_log()
{
    case $* in
    started* | "the program quit cleanly") ;;
    *) printf 'bench: %s\n' "$*" >&2 ;;
    esac
}

# Microseconds since the epoch, without starting a process.
now_us() { local t=$EPOCHREALTIME; echo "${t/./}"; }

# Waits up to 20 s for a mapped window whose title matches $1; sets
# window_id and found_us (the time it was seen).
wait_for_window()
{
    local pattern=$1 deadline=$(($(now_us) + 20000000))
    while :; do
        window_id=$(xdotool search --limit 1 --onlyvisible --name "$pattern" 2>/dev/null || true)
        found_us=$(now_us)
        [ -n "$window_id" ] && return 0
        e2e_app_running || e2e_fail "the program ended while waiting for a window '$pattern'"
        [ "$found_us" -lt "$deadline" ] || e2e_fail "no window '$pattern' after 20 s"
        sleep 0.005
    done
}

# One launch of the minimal dialog; sets to_dialog_us.
measure_dialog_once()
{
    local started editor_pid=$E2E_PID
    started=$(now_us)
    "$beside" >/dev/null 2>&1 &
    E2E_PID=$!
    wait_for_window '^Minimal Qt Dialog$'
    to_dialog_us=$((found_us - started))
    kill -TERM "$E2E_PID"
    wait "$E2E_PID" 2>/dev/null || true
    E2E_PID=$editor_pid
}

# One launch; sets to_locate_us and to_editor_us.
measure_once()
{
    local started chosen
    started=$(now_us)
    e2e_start_app
    wait_for_window 'Locate KRAX'
    to_locate_us=$((found_us - started))

    e2e_keys "$window_id" Return
    wait_for_window 'Please locate KRAX.app'
    e2e_type "$window_id" "$E2E_GAME"
    chosen=$(now_us)
    xdotool key --clearmodifiers Return
    wait_for_window 'Daror Editor [(]Daror 1 of'
    to_editor_us=$((found_us - chosen))
    e2e_quit_app
}

milliseconds() { awk -v us="$1" 'BEGIN { printf "%.1f", us / 1000 }'; }

median()
{
    printf '%s\n' "$@" | sort -n | awk '{ v[NR] = $1 } END {
        if (NR % 2) print v[(NR + 1) / 2]; else printf "%d\n", (v[NR / 2] + v[NR / 2 + 1]) / 2 }'
}

echo "launch to editor window, $runs runs (the first, warm-up start is not counted)"
families=$(fc-list --format '%{family[0]}\n' 2>/dev/null | sort -u | wc -l)
files=$(fc-list --format '%{file}\n' 2>/dev/null | sort -u | wc -l)
if [ -n "${FONTCONFIG_FILE:-}" ]; then
    echo "fonts: those FONTCONFIG_FILE=$FONTCONFIG_FILE names, $families families in $files files"
else
    echo "fonts: the machine's own, $families families in $files files"
fi
# Every run is a later start: first-run setup has been completed.
e2e_mark_setup_completed
measure_dialog_once
measure_once
echo "warm-up: dialog $(milliseconds "$to_dialog_us") ms, to-locate $(milliseconds "$to_locate_us") ms," \
    "to-editor $(milliseconds "$to_editor_us") ms"

dialog_times=()
locate_times=()
gap_times=()
editor_times=()
launch_times=()
columns='%4s %10s %14s %10s %14s %14s\n'
printf "$columns" run dialog/ms to-locate/ms gap/ms to-editor/ms launch/ms
for ((run = 1; run <= runs; run++)); do
    measure_dialog_once
    measure_once
    dialog_times+=("$to_dialog_us")
    locate_times+=("$to_locate_us")
    gap_times+=($((to_locate_us - to_dialog_us)))
    editor_times+=("$to_editor_us")
    launch_times+=($((to_locate_us + to_editor_us)))
    printf "$columns" "$run" "$(milliseconds "$to_dialog_us")" "$(milliseconds "$to_locate_us")" \
        "$(milliseconds $((to_locate_us - to_dialog_us)))" "$(milliseconds "$to_editor_us")" \
        "$(milliseconds $((to_locate_us + to_editor_us)))"
done

launch_median=$(median "${launch_times[@]}")
printf "$columns" median "$(milliseconds "$(median "${dialog_times[@]}")")" \
    "$(milliseconds "$(median "${locate_times[@]}")")" "$(milliseconds "$(median "${gap_times[@]}")")" \
    "$(milliseconds "$(median "${editor_times[@]}")")" "$(milliseconds "$launch_median")"

if awk -v us="$launch_median" -v bound="$bound" 'BEGIN { exit !(us / 1e6 > bound) }'; then
    echo "FAILED: the median launch time $(milliseconds "$launch_median") ms is over ${bound} s"
    exit 1
fi
echo "passed: the median launch time $(milliseconds "$launch_median") ms is within ${bound} s"
