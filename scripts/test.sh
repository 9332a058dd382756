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

# Builds one preset of CMakePresets.json with warnings as errors and runs its tests.
build_and_test() {
  local preset=$1
  shift
  step "build preset $preset ($*)"
  cmake --preset "$preset" -DQUORLIST_WERROR=ON "$@" >/dev/null
  cmake --build --preset "$preset" -j "$jobs"
  step "tests of preset $preset"
  ctest --preset "$preset" -j "$jobs"
}

build_and_test default -DCMAKE_CXX_COMPILER=g++
build_and_test asan

for extra in "$root"/scripts/test.d/*.sh; do
  [ -e "$extra" ] || continue
  step "$(basename "$extra")"
  bash "$extra" "$root"
done

step "all tests passed"
