#!/usr/bin/env bash
# Measures quorlist-watch (bench/watch.py: the time from a board's last append to the bulletin
# written, CPU time and wake-ups while idle, 64 nodes in one watcher, a burst of appends) and
# puts its figures in their section of bench/RESULTS.md. Builds the Release programs in
# build-bench. Takes about eight minutes.
# Usage: bench/watch.sh [CALLS [IDLE_SECONDS]]   (200 calls and 60 s by default)
set -euo pipefail
cd "$(dirname "$0")/.."
root=$(pwd)
build=$root/build-bench
cmake -S "$root" -B "$build" -DCMAKE_BUILD_TYPE=Release -DQUORLIST_TESTS=OFF >/dev/null
cmake --build "$build" -j "$(nproc)" --target quorlist quorlist-watch >/dev/null
cc -O2 -o "$build/bare-start" "$root/bench/bare-start.c"
python3 "$root/bench/watch.py" "$build/quorlist-watch" "$build/quorlist" "$build/bare-start" \
  "$root/bench/RESULTS.md" --calls "${1:-200}" --idle "${2:-60}"
