#!/usr/bin/env bash
# The asan stage: the same tests as the default stage, built with Clang under AddressSanitizer and
# UndefinedBehaviorSanitizer (preset asan, in build-asan/).
# shellcheck source=scripts/lib/stage.sh
source "$(dirname "$0")/../lib/stage.sh"
need_packages cmake:cmake clang++:clang tmux:tmux python3:python3 setpriv:util-linux \
  /usr/include/gtest/gtest.h:libgtest-dev chromium:chromium

build_preset asan
test_preset asan
