#!/usr/bin/env bash
# The headline benchmark: the invoice report of gen_invoice.py at 10 000, 100 000 and 1 000 000
# lines, median wall time of 5 runs (1 run at a million lines) and peak resident memory.
#   bench/run_invoice.sh [BINARY] [LINES...]
set -euo pipefail
binary=${1:-build/release/vlgen}
shift || true
sizes=("$@")
[ ${#sizes[@]} -gt 0 ] || sizes=(10000 100000 1000000)
dir=${BENCH_DIR:-/tmp/vlgen-bench}
mkdir -p "$dir"
here=$(dirname "$0")
for lines in "${sizes[@]}"; do
    request="$dir/invoice-${lines}.json"
    [ -f "$request" ] || python3 "$here/gen_invoice.py" --lines "$lines" > "$request"
    runs=5
    [ "$lines" -lt 1000000 ] || runs=1
    python3 "$here/time_run.py" "$binary" "$request" --runs "$runs"
done
