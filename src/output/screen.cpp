// Not yet built: a placeholder so the tree links while the screen model is written.
#include "output/screen.h"

namespace quorlist {

Screen::Screen(int columns, ScreenBackend& backend) : columns_(columns), backend_(backend) {}
void Screen::clearScreen() {}
void Screen::setCursor(int, int) {}
void Screen::writeText(const text&) {}
void Screen::endLine() {}
unsigned char Screen::cell(int, int) const {
  return ' ';
}
std::string Screen::rowBytes(int) const {
  return std::string();
}

}  // namespace quorlist
