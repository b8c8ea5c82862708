#!/bin/bash
# Times the workbook reader against openpyxl (read-only mode, every cell
# value visited) on the same 20,000 x 40 .xlsx, and prints both and the ratio.
#
#     bench/run_reader_bench.sh [BUILD_DIR]
#
# BUILD_DIR is a build configured with -DTAMARACK_BUILD_BENCH=ON (default:
# build-bench in the repository); bench_reader is built there if missing.
# The sheet is generated once into $TMPDIR (or /tmp) and reused.
set -euo pipefail
HERE="$(cd "$(dirname "$0")" && pwd)"
ROOT="$(cd "$HERE/.." && pwd)"
BUILD="${1:-$ROOT/build-bench}"
SHEET="${BENCH_XLSX:-${TMPDIR:-/tmp}/tamarack_bench_orders_20000x40.xlsx}"
PY=/usr/bin/python3

if [ ! -f "$SHEET" ]; then
    echo "generating $SHEET ..."
    "$PY" "$HERE/make_big_xlsx.py" "$SHEET" 20000
fi
if [ ! -x "$BUILD/bench/bench_reader" ]; then
    cmake -S "$ROOT" -B "$BUILD" -G Ninja -DCMAKE_BUILD_TYPE=RelWithDebInfo -DTAMARACK_BUILD_BENCH=ON >/dev/null
    ninja -C "$BUILD" -j2 bench_reader >/dev/null
fi

# Wall seconds and peak RSS (KB) of one command, as "seconds kilobytes".
measure() {
    local out
    out="$( { /usr/bin/time -f '%e %M' "$@" >/dev/null; } 2>&1 | tail -1)"
    echo "$out"
}

OPENPYXL_READ='
import sys, openpyxl
wb = openpyxl.load_workbook(sys.argv[1], read_only=True)
n = 0
for row in wb.worksheets[0].iter_rows(values_only=True):
    for v in row:
        if v is not None:
            n += 1
print(n)
'

echo "sheet: $SHEET ($(du -k "$SHEET" | cut -f1) KB)"
"$BUILD/bench/bench_reader" "$SHEET"
echo "openpyxl non-empty cells: $("$PY" -c "$OPENPYXL_READ" "$SHEET")"

best_ours="" best_py=""
for run in 1 2 3; do
    read -r t m < <(measure "$BUILD/bench/bench_reader" "$SHEET")
    if [ -z "$best_ours" ] || awk "BEGIN{exit !($t < ${best_ours%% *})}"; then best_ours="$t $m"; fi
    read -r t m < <(measure "$PY" -c "$OPENPYXL_READ" "$SHEET")
    if [ -z "$best_py" ] || awk "BEGIN{exit !($t < ${best_py%% *})}"; then best_py="$t $m"; fi
done
read -r ours_t ours_m <<<"$best_ours"
read -r py_t py_m <<<"$best_py"
printf 'best of 3, whole process (start-up included):\n'
printf '  WorkbookReader  %6.2f s  %7.1f MB peak RSS\n' "$ours_t" "$(awk "BEGIN{print $ours_m/1024}")"
printf '  openpyxl (r/o)  %6.2f s  %7.1f MB peak RSS\n' "$py_t" "$(awk "BEGIN{print $py_m/1024}")"
printf '  ratio           %6.3f x time, %5.3f x memory (goal: at most 0.3 x time, less memory)\n' \
    "$(awk "BEGIN{print $ours_t/$py_t}")" "$(awk "BEGIN{print $ours_m/$py_m}")"
