#!/usr/bin/env bash
# Sets quorlist against the replay of its own system calls (bench/replay.c, from a trace of the
# run) on the worst-case and the typical node, beside today's floor (bench/floor.c) and a bare C
# start, and puts the figures in their section of bench/RESULTS.md (bench/replay-bench.py says
# how each is taken). Installs strace, valgrind, GNU time, cmake and a C compiler where they are
# missing and builds a Release binary in build-bench. Takes a few minutes.
# With QUORLIST_BENCH_BEFORE naming another quorlist binary (an earlier build), every figure is
# taken for it too; QUORLIST_BENCH_BEFORE_NAME says what it is (say, "main at 35d9f6f").
# Usage: bench/replay.sh
set -euo pipefail
cd "$(dirname "$0")/.."
root=$(pwd)
build=$root/build-bench

# shellcheck source=scripts/lib/need-packages.sh
source "$root/scripts/lib/need-packages.sh"
need_packages strace:strace valgrind:valgrind /usr/bin/time:time cmake:cmake g++:g++ cc:gcc \
  python3:python3

cmake -S "$root" -B "$build" -DCMAKE_BUILD_TYPE=Release -DQUORLIST_TESTS=OFF >/dev/null
cmake --build "$build" -j "$(nproc)" --target quorlist >/dev/null
# The floor writes the program's version as the build made it from CMakeLists.txt.
version=$(sed -n 's/^inline constexpr const char\* VERSION = "\(.*\)";$/\1/p' \
  "$build/src/generated/core/version.h")
cc -O2 -DQUORLIST_VERSION="\"$version\"" -o "$build/floor" "$root/bench/floor.c"
cc -O2 -o "$build/bare-start" "$root/bench/bare-start.c"
cc -O2 -o "$build/replay" "$root/bench/replay.c"
# What earlier runs wrote is put on disk first, so that its write-back does not fall into the
# timings.
sync
before=()
if [ -n "${QUORLIST_BENCH_BEFORE:-}" ]; then
  before=("$(realpath "$QUORLIST_BENCH_BEFORE")" "${QUORLIST_BENCH_BEFORE_NAME:-an earlier build}")
fi
python3 "$root/bench/replay-bench.py" "$build" "$root" "$root/bench/RESULTS.md" "${before[@]}"
