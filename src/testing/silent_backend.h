// A screen backend for tests that shows nothing and counts the bells.
#pragma once

#include "output/screen.h"

namespace quorlist::testing {

class SilentBackend : public ScreenBackend {
 public:
  void showScreen(const Screen&) override {}
  void ringBell() override { ++bells; }
  void finish() override {}
  int bells = 0;
};

}  // namespace quorlist::testing
