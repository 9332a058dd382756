// Byte texts and the operations the whole program takes them apart with. A text is 0 to
// MAX_TEXT_LENGTH bytes of any value; positions are 1-based; a search result of 0 means
// "not found". An argument out of range is run error 5, a result that would be too long 15.
#pragma once

#include <string>
#include <string_view>

namespace quorlist {

inline constexpr int MAX_TEXT_LENGTH = 32750;

class text {
 public:
  text() = default;
  // A literal's bytes, without its terminating NUL.
  text(const char* literal);  // NOLINT(google-explicit-constructor): literals read as texts
  // Any bytes; run error 15 when there are more than MAX_TEXT_LENGTH of them.
  static text fromBytes(std::string_view bytes);

  std::string_view bytes() const { return bytes_; }
  int length() const { return static_cast<int>(bytes_.size()); }
  // The byte at 1-based `position`, which must lie within the text.
  unsigned char byteAt(int position) const {
    return static_cast<unsigned char>(bytes_[static_cast<std::size_t>(position - 1)]);
  }

  friend bool operator==(const text&, const text&) = default;

 private:
  explicit text(std::string bytes) : bytes_(std::move(bytes)) {}
  std::string bytes_;
};

int textLength(const text& s);
text joinText(const text& a, const text& b);
bool textEquals(const text& a, const text& b);
text takeLeft(const text& s, int n);
text takeRight(const text& s, int n);
text takeMiddle(const text& s, int start, int count);
int findText(const text& s, const text& pattern, int start);
// `n` is taken as an unsigned count: a negative one stands for a huge count, run error 15.
text spaceText(int n);
text charText(int code);
text trimLeadingSpaces(const text& s);
bool isNonZeroDigit(const text& c);

}  // namespace quorlist
