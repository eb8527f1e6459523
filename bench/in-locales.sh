#!/usr/bin/env bash
# Runs the network page benchmark given as the arguments in the C locale, in
# Japanese (ja_JP.UTF-8) and in Hindi (hi_IN.UTF-8), each with LANG and
# LC_ALL set and to an output of its own, then compares what each run showed
# of each page in each window (the table's `shown` column: whole or cut, and
# the characters of text shown). What a page shows follows from its bytes
# and the installed fonts alone: it fails when any row differs, or a run
# leaves no figures at all.
#
#   bench/in-locales.sh build/bench/network_page_bench --classes='^class/(han|hebrew)/' --runs=1
#
# Every argument after the program goes to each run as it is given: with
# --fonts=desktop, say, each locale's run shows its pages with a desktop's
# font set, and the comparison is between those.
#
# The outputs (<locale>.txt, the console's, and <locale>.json) go to the
# folder $LOCALE_RUNS names, a new temporary one unless set; the locales
# missing are compiled first (as root, through sudo unless already), with
# the system's locale definitions installed should they be missing.
set -uo pipefail

if [ $# -lt 1 ]; then
	echo "usage: $0 path/to/network_page_bench [options...]" >&2
	exit 2
fi

locales=(C ja_JP.UTF-8 hi_IN.UTF-8)
sudo=$([ "$(id -u)" -eq 0 ] || echo sudo)
folder=${LOCALE_RUNS:-$(mktemp -d)}
mkdir -p "$folder"

# locale -a names ja_JP.UTF-8 as ja_JP.utf8.
known() {
	local wanted
	wanted=$(echo "$1" | tr 'A-Z' 'a-z' | sed 's/utf-8/utf8/')
	locale -a 2>/dev/null | tr 'A-Z' 'a-z' | grep -qx -- "$wanted"
}

for name in "${locales[@]}"; do
	[ "$name" = C ] && continue
	known "$name" && continue
	language=${name%%.*}
	if [ ! -f "/usr/share/i18n/locales/$language" ] || [ ! -e /usr/share/i18n/charmaps/UTF-8.gz ]; then
		echo "Installing the locale definitions (locales)"
		$sudo apt-get update && DEBIAN_FRONTEND=noninteractive $sudo apt-get install -y locales || exit 1
	fi
	echo "Compiling $name"
	$sudo localedef -i "$language" -f UTF-8 "$name" || exit 1
	if ! known "$name"; then
		echo "$name is still not among the locales after compiling it" >&2
		exit 1
	fi
done

for name in "${locales[@]}"; do
	echo "== $name: $folder/$name.txt"
	LANG=$name LC_ALL=$name "$@" --benchmark_out="$folder/$name.json" --benchmark_out_format=json \
		>"$folder/$name.txt" 2>&1
	echo "   exit status $?; $(grep -m1 '^Locale:' "$folder/$name.txt"); $(grep -m1 '^Fonts:' "$folder/$name.txt")"
done

python3 - "$folder" "${locales[@]}" <<'PYTHON'
import json
import sys

folder, names = sys.argv[1], sys.argv[2:]

def shown(run):
    """The table's shown column, as the counters decide it, or the error."""
    if run.get("error_occurred"):
        return "no figures: " + run.get("error_message", "")
    runs, cut = int(run["runs"]), int(run["cut_runs"])
    fewest, most = int(run["fewest_shown"]), int(run["most_shown"])
    text = "whole" if cut == 0 else "cut" if cut == runs else f"{cut} of {runs} cut"
    if cut > 0 or fewest != most:
        text += ", " + (str(most) if fewest == most else f"{fewest}-{most}")
    return text

rows = {}
for name in names:
    try:
        with open(f"{folder}/{name}.json") as output:
            benchmarks = json.load(output)["benchmarks"]
    except (OSError, ValueError, KeyError) as error:
        print(f"{name}: no figures ({error})")
        sys.exit(1)
    rows[name] = {run["name"].removeprefix("BM_ShowPage/"): shown(run)
                  for run in benchmarks if run["name"].startswith("BM_ShowPage/")}

first = names[0]
differing = 0
for page in sorted(set().union(*rows.values())):
    seen = [rows[name].get(page, "not run") for name in names]
    if len(set(seen)) > 1:
        differing += 1
        print(f"DIFFERS {page}: " + "; ".join(f"{name} {what}" for name, what in zip(names, seen)))
print(f"{len(rows[first])} rows in {', '.join(names)}: {differing} differ")
sys.exit(1 if differing else 0)
PYTHON
