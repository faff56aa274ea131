#!/usr/bin/env bash
# Runs the comparison benchmark and FontForge's sfddiff on the same pair of
# fonts (lmr10 against lmb10) and prints the times and their ratio.
# Both sides are medians of several runs.  The benchmark writes its report
# and plots to $TMPDIR, else to /dev/shm (see compare_bench.cpp).
# Exits non-zero when a run fails (the benchmark checks its report is whole
# and free of errors) or when a target is missed.
# Usage: bench/compare_vs_sfddiff.sh [path/to/compare_bench] [sfddiff runs]
set -euo pipefail
here=$(cd "$(dirname "$0")/.." && pwd)
bench=${1:-$here/build/bench/bench/compare_bench}
runs=${2:-10}
lm=/usr/share/texmf/fonts/type1/public/lm
first=$lm/lmr10.pfb
second=$lm/lmb10.pfb

[ -x "$bench" ] || { echo "benchmark program not found: $bench" >&2; exit 1; }
command -v sfddiff >/dev/null || { echo "sfddiff not found (fontforge)" >&2; exit 1; }

json=$(mktemp)
trap 'rm -f "$json"' EXIT
"$bench" --benchmark_format=json --benchmark_repetitions=5 \
         --benchmark_report_aggregates_only=true --benchmark_out="$json" \
         --benchmark_out_format=json >/dev/null

# sfddiff is a FontForge script: one process per comparison, as users run it.
sfd_times=()
for _ in $(seq "$runs"); do
    start=$(date +%s.%N)
    sfddiff "$first" "$second" >/dev/null 2>&1 || { echo "sfddiff failed" >&2; exit 1; }
    end=$(date +%s.%N)
    sfd_times+=("$start:$end")
done

/usr/bin/python3 - "$json" "${sfd_times[@]}" <<'PY'
import json, statistics, sys
data = json.load(open(sys.argv[1]))
spans = [tuple(map(float, a.split(":"))) for a in sys.argv[2:]]
runs = len(spans)
scale = {"ns": 1e-9, "us": 1e-6, "ms": 1e-3, "s": 1.0}
failed = list(dict.fromkeys(f"{b['name']}: {b.get('error_message', '')}"
                            for b in data["benchmarks"] if b.get("error_occurred")))
if failed:
    sys.exit("the benchmark failed: " + "; ".join(failed))
times = {}
for b in data["benchmarks"]:
    if b.get("aggregate_name") != "median":
        continue
    plots = "plots:1" in b["name"]
    t = b["real_time"] * scale[b["time_unit"]]
    times[plots] = (t, b.get("per_glyph", 0.0))
sfd = statistics.median(e - s for s, e in spans)
plain, plain_glyph = times[False]
plotted, plotted_glyph = times[True]
print(f"compareFonts, no plots : {plain * 1e3:9.2f} ms per comparison, {plain_glyph * 1e6:7.2f} us per glyph")
print(f"compareFonts, PS plots : {plotted * 1e3:9.2f} ms per comparison, {plotted_glyph * 1e6:7.2f} us per glyph")
print(f"sfddiff                : {sfd * 1e3:9.2f} ms per comparison (median of {runs} runs)")
print(f"sfddiff / compareFonts without plots: {sfd / plain:7.1f}x faster (target at least 20x)")
print(f"with plots / without plots          : {plotted / plain:7.2f}x (target at most 3x)")
missed = [what for what, met in (("sfddiff less than 20x slower", sfd / plain >= 20),
                                 ("plots more than 3x slower", plotted / plain <= 3)) if not met]
if missed:
    sys.exit("target missed: " + "; ".join(missed))
PY
