#!/bin/sh
# Contact sheets of stem-preserving scaling as PNG: runs stem_scale_sheets
# into DIR and converts each sheet with rsvg-convert.
#   bench/stem_scale_sheets.sh DIR [stem_scale_sheets arguments]
#   e.g. bench/stem_scale_sheets.sh /tmp/sheets --sample 240 --seed 7
#        bench/stem_scale_sheets.sh /tmp/sheets cases.txt
# SHEETS names the program (default build/bench/bench/stem_scale_sheets).
set -e
[ $# -ge 1 ] || { echo "usage: $0 DIR [arguments]" >&2; exit 2; }
dir=$1
shift
here=$(cd "$(dirname "$0")/.." && pwd)
program=${SHEETS:-$here/build/bench/bench/stem_scale_sheets}
mkdir -p "$dir"
rm -f "$dir"/sheet-*.svg "$dir"/sheet-*.png
status=0
"$program" --out "$dir" "$@" || status=$?
for svg in "$dir"/sheet-*.svg; do
    [ -e "$svg" ] || continue
    rsvg-convert -b white -o "${svg%.svg}.png" "$svg"
done
exit $status
