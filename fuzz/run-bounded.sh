#!/usr/bin/env bash
# run-bounded.sh FUZZER SEEDS [SECONDS]: fuzz from a scratch copy of the seeds
# for SECONDS (FUZZ_SECONDS, or 600, when not given).
set -euo pipefail
fuzzer=$1 seeds=$2 seconds=${3:-${FUZZ_SECONDS:-600}}
work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT
cp -r "$seeds"/. "$work"/
cd "$work"
"$fuzzer" -max_total_time="$seconds" -timeout=10 -rss_limit_mb=2048 -print_final_stats=1 "$work"
