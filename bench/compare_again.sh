#!/usr/bin/env bash
# Times compare_run, lmr10 against lmb10 in mode 0, comparing into a new
# report and an empty plot folder against comparing again into the report and
# the PostScript plots of the run before; the same for the report alone.  The
# cases take turns so that the machine's load falls on all alike.  Prints the
# medians and their ratios.  The files go to $GW_BENCH_DIR, else /var/tmp: a
# disk, since a memory filesystem never writes anything back.
# Exits non-zero when a run fails or when comparing again is more than 1.3x
# slower than comparing into new places.
# Usage: bench/compare_again.sh [path/to/compare_run] [rounds]
set -euo pipefail
here=$(cd "$(dirname "$0")/.." && pwd)
run=${1:-$here/build/bench/bench/compare_run}
rounds=${2:-21}
lm=/usr/share/texmf/fonts/type1/public/lm

[ -x "$run" ] || { echo "compare_run not found: $run" >&2; exit 1; }
work=$(mktemp -d "${GW_BENCH_DIR:-/var/tmp}/gw_compare_again.XXXXXX")
trap 'rm -rf "$work"' EXIT
echo "files on $(stat -f -c %T "$work") in $work"

/usr/bin/python3 - "$run" "$rounds" "$lm/lmr10.pfb" "$lm/lmb10.pfb" "$work" <<'PY'
import os, shutil, statistics, subprocess, sys, time
run, rounds, first, second, work = sys.argv[1], int(sys.argv[2]), *sys.argv[3:]

def compare(report, plots):
    cmd = [run, first, second, report, "0"] + ([plots + "/"] if plots else [])
    start = time.perf_counter()
    rc = subprocess.run(cmd, stdout=subprocess.DEVNULL).returncode
    took = time.perf_counter() - start
    if rc != 0:
        sys.exit(f"{' '.join(cmd)} failed: {rc}")
    return took

times = {k: [] for k in ("new, plots", "again, plots", "new, report", "again, report")}
os.makedirs(f"{work}/again/plots")
compare(f"{work}/again/plots.txt", f"{work}/again/plots")
compare(f"{work}/again/report.txt", None)
for r in range(rounds):
    new = f"{work}/new{r}"
    os.makedirs(f"{new}/plots")
    times["new, plots"].append(compare(f"{new}/plots.txt", f"{new}/plots"))
    times["again, plots"].append(compare(f"{work}/again/plots.txt", f"{work}/again/plots"))
    times["new, report"].append(compare(f"{new}/report.txt", None))
    times["again, report"].append(compare(f"{work}/again/report.txt", None))
    shutil.rmtree(new)
plots = len(os.listdir(f"{work}/again/plots"))
med = {k: statistics.median(v) for k, v in times.items()}
for k, v in med.items():
    print(f"{k:14}: {v * 1e3:8.2f} ms (median of {rounds})")
print(f"again / new with {plots} plots: {med['again, plots'] / med['new, plots']:5.2f}x (target at most 1.3x)")
print(f"again / new, report alone: {med['again, report'] / med['new, report']:5.2f}x (target at most 1.3x)")
missed = [k for k in ("plots", "report") if med[f"again, {k}"] > 1.3 * med[f"new, {k}"]]
if missed:
    sys.exit("target missed: comparing again is slower with " + " and ".join(missed))
PY
