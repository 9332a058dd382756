#!/usr/bin/env bash
# Builds everything and runs every test: the format check, the GCC build with all unit and
# end-to-end tests, the same tests built with Clang under AddressSanitizer and
# UndefinedBehaviorSanitizer, the fuzz targets for a bounded time, and the install and package
# checks. Installs what a fresh machine lacks. Exits non-zero on the first failure.
set -euo pipefail
cd "$(dirname "$0")/.."
root=$(pwd)
jobs=$(nproc)

step() { printf '\n==== %s\n' "$*"; }

need_packages() {
  local missing=()
  for entry in "$@"; do
    command -v "${entry%%:*}" >/dev/null 2>&1 || missing+=("${entry##*:}")
  done
  if ((${#missing[@]})); then
    step "installing ${missing[*]}"
    export DEBIAN_FRONTEND=noninteractive
    apt-get update -qq
    apt-get install -y -qq "${missing[@]}" >/dev/null
  fi
}

need_packages tmux:tmux cmake:cmake g++:g++ clang++:clang clang-format:clang-format \
  dpkg-deb:dpkg python3:python3 setpriv:util-linux
[ -f /usr/include/gtest/gtest.h ] || need_packages __gtest__:libgtest-dev

step "format check"
git ls-files '*.h' '*.cpp' | xargs clang-format --dry-run --Werror

build_and_test() {
  local dir=$1
  shift
  step "build $dir ($*)"
  cmake -S "$root" -B "$root/$dir" -DCMAKE_BUILD_TYPE=RelWithDebInfo "$@" >/dev/null
  cmake --build "$root/$dir" -j "$jobs"
  step "tests in $dir"
  ctest --test-dir "$root/$dir" --output-on-failure -j "$jobs" --timeout 600
}

build_and_test build -DCMAKE_CXX_COMPILER=g++
ASAN_OPTIONS=detect_leaks=1:abort_on_error=1 UBSAN_OPTIONS=print_stacktrace=1:halt_on_error=1 \
  build_and_test build-sanitize -DCMAKE_CXX_COMPILER=clang++ -DQUORLIST_SANITIZE=ON

for extra in "$root"/scripts/test.d/*.sh; do
  [ -e "$extra" ] || continue
  step "$(basename "$extra")"
  bash "$extra" "$root"
done

step "all tests passed"
