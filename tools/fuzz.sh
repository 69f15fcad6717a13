#!/bin/bash
# Runs every fuzz target for the given number of seconds (60 by default)
# from its seeds, and prints the executions and the coverage per target:
# once the seeds are read and at the end of the run. Inputs that crash are
# kept in build-fuzz/fuzz-runs/<target>/; the status is 1 when any target
# failed.
#   VS_FUZZ_BUILD  the build tree (build-fuzz)
#   VS_FUZZ_JOBS   targets run at once (4)
#   VS_FUZZ_KEEP   1: go on from the corpus the last run left, whose coverage
#                  then counts as the start
set -eu
cd "$(dirname "$0")/.."
seconds=${1:-60}
build=${VS_FUZZ_BUILD:-build-fuzz}
jobs=${VS_FUZZ_JOBS:-4}
case $seconds in
'' | *[!0-9]*)
    echo "usage: tools/fuzz.sh [seconds]" >&2
    exit 2
    ;;
esac
CC=clang CXX=clang++ cmake -S . -B "$build" -G Ninja -DVS_SANITIZE=ON -DVS_WERROR=ON >/dev/null
cmake --build "$build" --target fuzzers
work="$build/fuzz-runs"
mkdir -p "$work"

run_target() {
    local name=$1 binary=$2 args=$3 seeds=$4
    [ "${VS_FUZZ_KEEP:-0}" = 1 ] || rm -rf "$work/$name/corpus"
    mkdir -p "$work/$name/corpus"
    local seed_option=()
    [ -n "$seeds" ] && seed_option=(-seed_inputs="$seeds")
    # shellcheck disable=SC2086  # the options are words
    "$binary" $args "${seed_option[@]}" -max_total_time="$seconds" -print_final_stats=1 \
        -artifact_prefix="$work/$name/" "$work/$name/corpus" >"$work/$name/log" 2>&1
}

names=()
running=0
while IFS='|' read -r name binary args seeds; do
    names+=("$name")
    (
        if run_target "$name" "$binary" "$args" "$seeds"; then
            echo 0 >"$work/$name/status"
        else
            echo 1 >"$work/$name/status"
        fi
    ) &
    running=$((running + 1))
    if [ "$running" -ge "$jobs" ]; then
        wait -n
        running=$((running - 1))
    fi
done <"$build/fuzz_targets.txt"
wait

failed=0
printf '%-26s %12s %10s %10s  %s\n' target executions "seeds cov" "end cov" result
for name in "${names[@]}"; do
    log="$work/$name/log"
    execs=$(sed -n 's/^stat::number_of_executed_units: *//p' "$log" | tail -n 1)
    start=$(sed -n 's/.*INITED cov: \([0-9]*\).*/\1/p' "$log" | head -n 1)
    end=$(sed -n 's/.* cov: \([0-9]*\).*/\1/p' "$log" | tail -n 1)
    result=ok
    if [ "$(cat "$work/$name/status")" != 0 ]; then
        result="FAILED (see $log)"
        failed=1
    fi
    printf '%-26s %12s %10s %10s  %s\n' "$name" "${execs:-?}" "${start:-?}" "${end:-?}" "$result"
done
exit "$failed"
