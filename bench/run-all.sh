#!/bin/sh
# Runs every benchmark and prints a short table: the engine beside libzint
# (bench_engine, text to modules), the window's preview of the default sheet
# with its painting (bench_label_runs), the sheets beside GNU barcode and zint
# (sheets.py), then the series: reserving a block on the settings file and on
# PostgreSQL (bench_series).
# Usage: bench/run-all.sh [BUILD_DIR]   (default build/default; built first)
set -eu
here=$(cd "$(dirname "$0")" && pwd)
build=${1:-$here/../build/default}
cmake --build "$build" -j4 --target vantrel bench_engine bench_label_runs bench_series >/dev/null 2>&1 ||
  { echo "build of vantrel and the benchmarks in $build failed" >&2; exit 1; }

echo "Machine: $(nproc) CPUs, $(grep -m1 'model name' /proc/cpuinfo | cut -d: -f2 | sed 's/^ *//'), $(date -u '+%Y-%m-%d %H:%M UTC')"
echo
json=$(mktemp)
trap 'rm -f "$json"' EXIT
"$build/bench/bench_engine" --benchmark_min_warmup_time=0.5 --benchmark_repetitions=5 --benchmark_report_aggregates_only=true \
    --benchmark_format=json >"$json" 2>/dev/null
python3 - "$json" <<'PY'
import json, sys
rows, checks = {}, {}
for b in json.load(open(sys.argv[1]))["benchmarks"]:
    if b.get("aggregate_name") != "median":
        continue
    who, symbology = b["run_name"].split("/", 1)
    rows.setdefault(symbology, {})[who] = b["items_per_second"]
    checks[symbology] = b.get("label", "")
print("Engine: symbols per second (median of 5), text to modules: MakeData and its pattern expanded")
print("vs ZBarcode_Encode and its encoded_data row, on the same texts")
print(f"{'symbology':<10} {'vantrel':>12} {'libzint':>12} {'ratio':>7}")
for symbology, r in rows.items():
    ours, theirs = r.get("vantrel"), r.get("zint")
    ratio = f"{ours / theirs:7.2f}" if ours and theirs else "      -"
    print(f"{symbology:<10} {ours or 0:12,.0f} {theirs or 0:12,.0f} {ratio}")
for symbology, check in checks.items():
    print(f"{symbology}: {check}")
PY
echo
# Its print runs in-process follow its own table.
QT_QPA_PLATFORM=offscreen "$build/bench/bench_label_runs" --benchmark_out="$json" --benchmark_out_format=json \
    2>/dev/null
python3 - "$json" <<'PY'
import json, sys
for b in json.load(open(sys.argv[1]))["benchmarks"]:
    if b.get("aggregate_name") == "median":
        print(f"Preview of the default sheet, run and painted at 100 %: {b['real_time']:.2f} ms (median of 10; goal < 4)")
PY
echo
python3 "$here/sheets.py" --vantrel "$build/app/vantrel"
echo
"$build/bench/bench_series" 200 --vantrel "$build/app/vantrel"
