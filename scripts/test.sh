#!/usr/bin/env bash
# Builds everything and runs every test: the format check, the GCC build with all unit and
# end-to-end tests, the same tests built with Clang under AddressSanitizer and
# UndefinedBehaviorSanitizer, then each extra stage in scripts/test.d/*.sh in name order (the
# fuzz targets for a bounded time, the install and package checks, ...). Every build treats
# warnings as errors. Installs what a fresh machine lacks (as root; any other user is told which
# packages to install). Prints each stage as it starts and how long it took, and a summary of all
# stages at the end. Exits non-zero on the first failure.
set -euo pipefail
cd "$(dirname "$0")/.."
root=$(pwd)
jobs=$(nproc)
# shellcheck source=scripts/lib/need-packages.sh
source "$root/scripts/lib/need-packages.sh"

# --- stages and their times ------------------------------------------------------------------
stage_names=()
stage_times=()
stage_name=
stage_start=0

stage=test.sh
# shellcheck source=scripts/lib/stage.sh
source "$root/scripts/lib/stage.sh"

end_stage() {
  [ -n "$stage_name" ] || return 0
  local elapsed
  elapsed=$(took "$stage_start")
  stage_names+=("$stage_name")
  stage_times+=("$elapsed")
  printf '==== %s: done in %s\n' "$stage_name" "$elapsed"
  stage_name=
}

stage() {
  end_stage
  stage_name=$*
  stage_start=$(now_ms)
  printf '\n==== %s\n' "$stage_name"
}

summary() {
  local status=$? i
  [ -z "$stage_name" ] || {
    stage_names+=("$stage_name (FAILED)")
    stage_times+=("$(took "$stage_start")")
  }
  printf '\n==== summary\n'
  for i in "${!stage_names[@]}"; do
    printf '  %-48s %10s\n' "${stage_names[$i]}" "${stage_times[$i]}"
  done
  printf '  %-48s %10s\n' "total" "$(took "$script_start")"
  if [ "$status" -eq 0 ]; then printf '==== all tests passed\n'; else printf '==== FAILED\n'; fi
}
script_start=$(now_ms)
trap summary EXIT

# --- the stages ------------------------------------------------------------------------------
stage "packages"
need_packages tmux:tmux cmake:cmake g++:g++ clang++:clang clang-format:clang-format \
  dpkg-deb:dpkg python3:python3 setpriv:util-linux readelf:binutils groff:groff-base \
  man:man-db mandoc:mandoc lintian:lintian /usr/include/gtest/gtest.h:libgtest-dev \
  chromium:chromium

stage "format check"
git ls-files '*.h' '*.cpp' | xargs clang-format --dry-run --Werror

# Builds one preset of CMakePresets.json with warnings as errors and runs its tests.
build_and_test() {
  local preset=$1
  shift
  stage "build preset $preset${*:+ ($*)}"
  cmake --preset "$preset" -DQUORLIST_WERROR=ON "$@" >/dev/null
  cmake --build --preset "$preset" -j "$jobs"
  stage "tests of preset $preset"
  ctest --preset "$preset" -j "$jobs"
}

build_and_test default -DCMAKE_CXX_COMPILER=g++
build_and_test asan

for extra in "$root"/scripts/test.d/*.sh; do
  [ -e "$extra" ] || continue
  stage "$(basename "$extra")"
  bash "$extra" "$root"
done
end_stage
