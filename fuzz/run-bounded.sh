#!/usr/bin/env bash
# run-bounded.sh FUZZER SEEDS [SECONDS]: fuzz from a scratch copy of the seeds
# for SECONDS (FUZZ_SECONDS, or 600, when not given).
set -euo pipefail
# FUZZ_SEED fixes libFuzzer's random seed (0, the default, draws one).
fuzzer=$1 seeds=$2 seconds=${3:-${FUZZ_SECONDS:-600}} seed=${FUZZ_SEED:-0}
work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT
cp -r "$seeds"/. "$work"/
cd "$work"
"$fuzzer" -seed="$seed" -max_total_time="$seconds" -timeout=10 -rss_limit_mb=2048 -print_final_stats=1 "$work"
