#include "text/text.h"

#include <cstring>

#include "core/run_error.h"

namespace quorlist {

namespace {

std::size_t sizeOf(int count) {
  return static_cast<std::size_t>(count);
}

void requireNonNegative(int count, Position where) {
  if (count < 0) raiseRunError(ARGUMENT_OUT_OF_RANGE, where);
}

}  // namespace

text::text(const char* literal) : bytes_(literal) {}

text text::fromBytes(std::string_view bytes) {
  if (bytes.size() > sizeOf(MAX_TEXT_LENGTH)) raiseRunError(TEXT_TOO_LONG, Position::MAKE_TEXT);
  return text(std::string(bytes));
}

int textLength(const text& s) {
  return s.length();
}

text joinText(const text& a, const text& b) {
  if (a.length() + b.length() > MAX_TEXT_LENGTH) raiseRunError(TEXT_TOO_LONG, Position::JOIN_TEXT);
  std::string joined;
  joined.reserve(sizeOf(a.length() + b.length()));
  joined.append(a.bytes()).append(b.bytes());
  return text::fromBytes(joined);
}

bool textEquals(const text& a, const text& b) {
  return a.bytes() == b.bytes();
}

text takeLeft(const text& s, int n) {
  requireNonNegative(n, Position::TAKE_LEFT);
  return text::fromBytes(s.bytes().substr(0, sizeOf(n)));
}

text takeRight(const text& s, int n) {
  requireNonNegative(n, Position::TAKE_RIGHT);
  if (n >= s.length()) return s;
  return text::fromBytes(s.bytes().substr(sizeOf(s.length() - n)));
}

text takeMiddle(const text& s, int start, int count) {
  if (count < 0 || start < 1) raiseRunError(ARGUMENT_OUT_OF_RANGE, Position::TAKE_MIDDLE);
  if (start > s.length()) return text();
  return text::fromBytes(s.bytes().substr(sizeOf(start - 1), sizeOf(count)));
}

int findText(const text& s, const text& pattern, int start) {
  if (start < 1) raiseRunError(ARGUMENT_OUT_OF_RANGE, Position::FIND_TEXT);
  if (s.length() == 0 || start > s.length()) return 0;
  if (pattern.length() == 0) return start;
  std::size_t found = s.bytes().find(pattern.bytes(), sizeOf(start - 1));
  return found == std::string_view::npos ? 0 : static_cast<int>(found) + 1;
}

text spaceText(int n) {
  if (n < 0 || n > MAX_TEXT_LENGTH) raiseRunError(TEXT_TOO_LONG, Position::SPACE_TEXT);
  return text::fromBytes(std::string(sizeOf(n), ' '));
}

text charText(int code) {
  if (code < 0 || code > 255) raiseRunError(ARGUMENT_OUT_OF_RANGE, Position::CHAR_TEXT);
  return text::fromBytes(std::string(1, static_cast<char>(code)));
}

text trimLeadingSpaces(const text& s) {
  std::size_t first = s.bytes().find_first_not_of(' ');
  if (first == std::string_view::npos) return text();
  return text::fromBytes(s.bytes().substr(first));
}

bool isNonZeroDigit(const text& c) {
  if (c.length() != 1) return false;
  return c.byteAt(1) >= '1' && c.byteAt(1) <= '9';
}

}  // namespace quorlist
