// A screen backend for tests that shows nothing and counts what it was asked to do.
#pragma once

#include "output/screen.h"

namespace quorlist::testing {

class SilentBackend : public ScreenBackend {
 public:
  void showScreen(const Screen&) override { ++shows; }
  void ringBell(const Screen&) override { ++bells; }
  void finish(const Screen&) override {}
  int shows = 0;
  int bells = 0;
};

}  // namespace quorlist::testing
