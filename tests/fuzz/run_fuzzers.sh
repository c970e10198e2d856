#!/usr/bin/env bash
# Runs fuzz targets of the fuzz preset one after another, each for the given seconds, at the
# lowest priority. New inputs go to build/fuzz/work/<target>/, crashes, timeouts and
# out-of-memory inputs to build/fuzz/findings/<target>/, the log to build/fuzz/logs/<target>.log.
# A target stops at its first finding: fix it, commit the reproducer, run again. With
# FUZZ_KEEP_GOING=1 it runs in fork mode instead and collects every finding of the run (a known,
# not yet fixed fault would otherwise end each run early). An input counts as a timeout after
# FUZZ_TIMEOUT seconds (60 by default): at the lowest priority on a machine busy with builds, a
# target can be starved for many seconds, so a tighter bound reports inputs that replay in one.
#   tests/fuzz/run_fuzzers.sh SECONDS [TARGET...]     (default: every built target)
set -euo pipefail

root=$(cd "$(dirname "$0")/../.." && pwd)
build="$root/build/fuzz"
exes="$build/tests/fuzz"
seconds=${1:?seconds per target}
shift
targets=("$@")
if [ ${#targets[@]} -eq 0 ]; then
    for exe in "$exes"/fuzz_*; do targets+=("${exe##*/fuzz_}"); done
fi

keep_going=()
if [ "${FUZZ_KEEP_GOING:-0}" = 1 ]; then
    keep_going=(-fork=1 -ignore_crashes=1 -ignore_ooms=1 -ignore_timeouts=1)
fi

for target in "${targets[@]}"; do
    work="$build/work/$target"
    findings="$build/findings/$target"
    mkdir -p "$work" "$findings" "$build/logs"
    echo "== $target: ${seconds}s"
    nice -n 19 "$exes/fuzz_$target" "$work" "$root/tests/fuzz/corpus/$target" \
        "${keep_going[@]}" -print_final_stats=1 -max_total_time="$seconds" -rss_limit_mb=2048 -timeout="${FUZZ_TIMEOUT:-60}" \
        -artifact_prefix="$findings/" >"$build/logs/$target.log" 2>&1 || true
    grep -E '^#[0-9]+.*cov:' "$build/logs/$target.log" | tail -n 1 || true
    grep -E '^stat::number_of_executed_units' "$build/logs/$target.log" || true
    ls "$findings" | sed 's/^/   finding: /'
done
