#!/usr/bin/env bash
# Times the program's level-set reader and writer against Python's plistlib on
# the same file of 10,000 levels (about 5 MB), in one run, and prints the
# ratios. Fails when reading takes more than a quarter of plistlib's load or
# writing more than half of its dump.
#
#   bench/compare-plist.sh build/bench/level_set_file_bench
#
# The program's side is the level-set benchmark (the file read from disk into
# levels; the levels written through the safe save, flushes included), which
# leaves its file at KRAX_BENCH_LEVEL_SET. plistlib loads that file and dumps
# what it loaded into a file beside it. Each side gives the median of five runs.
set -euo pipefail

bench=${1:?usage: $0 path/to/level_set_file_bench}
folder=$(mktemp -d)
trap 'rm -rf "$folder"' EXIT
file="$folder/KRAX Levels.plist"

KRAX_BENCH_LEVEL_SET="$file" "$bench" \
	--benchmark_filter='^BM_(LoadLevelsFromFile|SaveDaror)/10000$' \
	--benchmark_repetitions=5 --benchmark_report_aggregates_only=true \
	--benchmark_format=json >"$folder/program.json"

python3 - "$file" "$folder/program.json" "$folder/plistlib.plist" <<'PYTHON'
import json
import plistlib
import statistics
import sys
import time

levels_file, program_json, dump_file = sys.argv[1:4]
REPEATS = 5
MOST_READ = 0.25
MOST_WRITE = 0.5

def program_median(name):
    scale = {"ns": 1e-6, "us": 1e-3, "ms": 1.0, "s": 1e3}
    for run in json.load(open(program_json))["benchmarks"]:
        if run["name"] == name + "_median":
            return run["real_time"] * scale[run["time_unit"]]
    sys.exit("compare-plist: no result for " + name)

def median_ms(action):
    times = []
    for _ in range(REPEATS):
        start = time.perf_counter()
        action()
        times.append((time.perf_counter() - start) * 1000)
    return statistics.median(times)

def load():
    with open(levels_file, "rb") as stream:
        return plistlib.load(stream)

loaded = load()
count = len(loaded["DarorDescription"])

def dump():
    with open(dump_file, "wb") as stream:
        plistlib.dump(loaded, stream)

rows = [
    ("read", program_median("BM_LoadLevelsFromFile/10000"), median_ms(load), MOST_READ),
    ("write", program_median("BM_SaveDaror/10000"), median_ms(dump), MOST_WRITE),
]
size = len(open(levels_file, "rb").read())
print(f"level set: {count} levels, {size / 1e6:.2f} MB")
print(f"{'':6} {'program':>10} {'plistlib':>10} {'ratio':>7} {'at most':>8}")
failed = False
for name, program, plistlib_ms, most in rows:
    ratio = program / plistlib_ms
    verdict = "ok" if ratio <= most else "TOO SLOW"
    failed |= ratio > most
    print(f"{name:6} {program:8.1f}ms {plistlib_ms:8.1f}ms {ratio:7.3f} {most:8.2f}  {verdict}")
sys.exit(1 if failed else 0)
PYTHON
