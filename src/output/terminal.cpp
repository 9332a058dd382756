// Not yet built: a placeholder so the tree links while the terminal backend is written.
#include "output/terminal.h"

namespace quorlist {

namespace {
class SilentBackend : public ScreenBackend {
 public:
  void showScreen(const Screen&) override {}
  void ringBell() override {}
  void finish() override {}
};
}  // namespace

Console openConsole() {
  return Console{std::make_unique<SilentBackend>(), WIDE_SCREEN_COLUMNS};
}

}  // namespace quorlist
