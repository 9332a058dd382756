#!/usr/bin/env bash
# The fuzz stage: builds the libFuzzer targets of fuzz/ with Clang under AddressSanitizer and
# UndefinedBehaviorSanitizer in build-fuzz/, then runs the targets side by side (as many at once
# as there are cores), each for a bounded time from a copy of its committed corpus in
# fuzz/corpus/<target>/, and reports each when all have ended. New inputs go to a temporary
# directory only, so a run never grows the committed corpus. Any finding (a failed property, a
# sanitizer report, a crash, a hang, runaway memory) fails the stage; the input that caused it is
# kept in fuzz/findings/ (not committed). Once the fault is fixed, the input belongs in the
# target's committed corpus, so every later run replays it.
# Environment: QUORLIST_FUZZ_SECONDS (default 60) is each target's time;
#              QUORLIST_FUZZ_TARGETS (default all) names the targets to run, separated by spaces;
#              QUORLIST_FUZZ_SEED (default 1) seeds the mutations, so that the test command
#              explores the same inputs every time and a verdict can be reproduced; 0 lets each
#              run choose a seed of its own, for a search beyond what the test command covers.
# shellcheck source=scripts/lib/stage.sh
source "$(dirname "$0")/../lib/stage.sh"
need_packages cmake:cmake clang++:clang
seconds=${QUORLIST_FUZZ_SECONDS:-60}
seed=${QUORLIST_FUZZ_SEED:-1}
build=$root/build-fuzz
findings=$root/fuzz/findings

# The largest input each target is given: enough for a caller log of 64 records, a long run of
# screen operations or a hundred steps of a board's, small enough that every execution stays
# quick.
declare -A max_len=(
  [item_reader_fuzz]=4096
  [whole_run_fuzz]=4096
  [screen_fuzz]=2048
  [terminal_fuzz]=1024
  [check_fuzz]=4096
  [watcher_fuzz]=512
)
targets=${QUORLIST_FUZZ_TARGETS:-item_reader_fuzz whole_run_fuzz screen_fuzz terminal_fuzz check_fuzz watcher_fuzz}

cmake -S "$root" -B "$build" -DCMAKE_BUILD_TYPE=RelWithDebInfo -DCMAKE_CXX_COMPILER=clang++ \
  -DQUORLIST_FUZZ=ON -DQUORLIST_SANITIZE=ON -DQUORLIST_TESTS=OFF >/dev/null
# shellcheck disable=SC2086  # the target names are separate words
cmake --build "$build" -j "$jobs" --target $targets

mkdir -p "$findings"
export ASAN_OPTIONS=detect_leaks=1:abort_on_error=1
export UBSAN_OPTIONS=print_stacktrace=1:halt_on_error=1

# Runs one target to its end; its log, exit status and wall time go to $work/<target>/.
run_target() {
  local target=$1 status=0 start=$EPOCHSECONDS
  "$build/fuzz/$target" -max_total_time="$seconds" -seed="$seed" -max_len="${max_len[$target]}" \
    -timeout=10 -rss_limit_mb=2560 -print_final_stats=1 -artifact_prefix="$findings/$target-" \
    "$work/$target/new" "$work/$target/seeds" >"$work/$target/log" 2>&1 || status=$?
  echo "$status" >"$work/$target/status"
  echo $((EPOCHSECONDS - start)) >"$work/$target/seconds"
}

for target in $targets; do
  [ -n "${max_len[$target]:-}" ] || fail "no such fuzz target: $target"
  corpus=$root/fuzz/corpus/$target
  [ -d "$corpus" ] || fail "no committed corpus $corpus"
  mkdir -p "$work/$target/new" "$work/$target/seeds"
  cp -R "$corpus/." "$work/$target/seeds/"
done

# Each target keeps its whole time; running them side by side only shortens the wall time. With
# fewer cores than targets they run in turns, so that none is starved of its share.
at_once=$jobs
running=0
for target in $targets; do
  if ((running >= at_once)); then
    wait -n
    running=$((running - 1))
  fi
  printf '  %s: %s s from %s seeds\n' "$target" "$seconds" "$(find "$work/$target/seeds" -type f | wc -l)"
  run_target "$target" &
  running=$((running + 1))
done
wait

failed=()
for target in $targets; do
  log=$work/$target/log
  if [ "$(cat "$work/$target/status")" -ne 0 ]; then
    printf '  FAILED: %s, last lines of its log:\n' "$target" >&2
    tail -n 60 "$log" >&2
    failed+=("$target")
    continue
  fi
  runs=$(sed -n 's/^stat::number_of_executed_units: *//p' "$log")
  printf '  ok: %s ran %s inputs in %s s without a finding\n' "$target" "${runs:-?}" \
    "$(cat "$work/$target/seconds")"
done
((${#failed[@]} == 0)) || fail "${failed[*]} found a fault; the input is in $findings/"
