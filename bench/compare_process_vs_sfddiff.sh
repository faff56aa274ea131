#!/usr/bin/env bash
# Times whole processes, lmr10 against lmb10 in mode 0: compare_run without
# plots, compare_run with PostScript plots, and FontForge's sfddiff, taken in
# turn so that the machine's load falls on all three alike.  Prints the
# medians and their ratios.  Report and plots go to $TMPDIR, else /dev/shm.
# Exits non-zero when a run fails or leaves a report that is cut short or
# holds an error (it would time a failure), or when a target is missed.
# Usage: bench/compare_process_vs_sfddiff.sh [path/to/compare_run] [rounds]
set -euo pipefail
here=$(cd "$(dirname "$0")/.." && pwd)
run=${1:-$here/build/bench/bench/compare_run}
rounds=${2:-21}
lm=/usr/share/texmf/fonts/type1/public/lm

[ -x "$run" ] || { echo "compare_run not found: $run" >&2; exit 1; }
command -v sfddiff >/dev/null || { echo "sfddiff not found (fontforge)" >&2; exit 1; }
base=${TMPDIR:-$( [ -d /dev/shm ] && echo /dev/shm || echo /tmp )}
work=$(mktemp -d "$base/gw_compare_run.XXXXXX")
trap 'rm -rf "$work"' EXIT
mkdir -p "$work/plots"

/usr/bin/python3 - "$run" "$rounds" "$lm/lmr10.pfb" "$lm/lmb10.pfb" "$work" <<'PY'
import os, statistics, subprocess, sys, time
run, rounds, first, second, work = sys.argv[1], int(sys.argv[2]), *sys.argv[3:]
report = f"{work}/report.txt"
commands = {
    "compare_run, no plots": [run, first, second, report, "0"],
    "compare_run, PS plots": [run, first, second, report, "0", f"{work}/plots/"],
    "sfddiff": ["sfddiff", first, second],
}

def report_fault():
    try:
        text = open(report, encoding="latin-1").read()
    except OSError as e:
        return f"no report: {e}"
    if "+++ error" in text:
        return "the report holds an error: " + next(l for l in text.splitlines() if "+++ error" in l)
    if not text.rstrip().endswith("End of report."):
        return "the report is cut short (no \"End of report.\")"
    return None

times = {k: [] for k in commands}
for _ in range(rounds):
    for name, cmd in commands.items():
        if os.path.exists(report):
            os.remove(report)  # a run that writes none must not pass on the last one's
        start = time.perf_counter()
        done = subprocess.run(cmd, stdout=subprocess.DEVNULL, stderr=subprocess.DEVNULL, check=False)
        times[name].append(time.perf_counter() - start)
        fault = f"exit status {done.returncode}" if done.returncode != 0 else None
        if fault is None and cmd[0] == run:
            fault = report_fault()
        if fault is not None:
            sys.exit(f"{name} failed: {fault}\n  command: {' '.join(cmd)}")
med = {k: statistics.median(v) for k, v in times.items()}
for k, v in med.items():
    print(f"{k:24s}: {v * 1e3:8.2f} ms (median of {rounds})")
plain, plots, sfd = med["compare_run, no plots"], med["compare_run, PS plots"], med["sfddiff"]
print(f"sfddiff / compare_run without plots: {sfd / plain:6.1f}x faster (target at least 30x)")
print(f"with plots / without plots         : {plots / plain:6.2f}x (target at most 2x)")
missed = [what for what, met in (("sfddiff less than 30x slower", sfd / plain >= 30),
                                 ("plots more than 2x slower", plots / plain <= 2)) if not met]
if missed:
    sys.exit("target missed: " + "; ".join(missed))
PY
