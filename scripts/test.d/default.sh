#!/usr/bin/env bash
# The default stage: the GCC build of preset default (in build/) with every unit and end-to-end
# test; the end-to-end tests run the programs in tmux, on real files, and the check's HTML page in
# a headless browser.
# shellcheck source=scripts/lib/stage.sh
source "$(dirname "$0")/../lib/stage.sh"
need_packages cmake:cmake g++:g++ tmux:tmux python3:python3 setpriv:util-linux \
  /usr/include/gtest/gtest.h:libgtest-dev chromium:chromium

build_default
test_preset default
