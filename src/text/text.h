// Byte texts and the operations the whole program takes them apart with. A text is 0 to
// MAX_TEXT_LENGTH bytes of any value; positions are 1-based; a search result of 0 means
// "not found". An argument out of range is run error 5, a result that would be too long 15.
// A text of up to INLINE_TEXT_CAPACITY bytes (a caller record, two joined records, an entry
// line) is held inside the text object itself, so that making, cutting and copying such texts
// never takes storage from the heap; only a longer text (a long header item or path) does.
#pragma once

#include <string_view>

namespace quorlist {

inline constexpr int MAX_TEXT_LENGTH = 32750;
inline constexpr int INLINE_TEXT_CAPACITY = 128;

class text {
 public:
  text() = default;
  // A literal's bytes, without its terminating NUL.
  text(const char* literal);  // NOLINT(google-explicit-constructor): literals read as texts
  // Any bytes; run error 15 when there are more than MAX_TEXT_LENGTH of them.
  static text fromBytes(std::string_view bytes);

  text(const text& other);
  text(text&& other) noexcept;
  text& operator=(const text& other);
  text& operator=(text&& other) noexcept;
  ~text() {
    if (heap_ != nullptr) releaseHeap();
  }

  std::string_view bytes() const { return {data(), static_cast<std::size_t>(length_)}; }
  int length() const { return length_; }
  // The byte at 1-based `position`, which must lie within the text.
  unsigned char byteAt(int position) const {
    return static_cast<unsigned char>(data()[position - 1]);
  }

  // Replaces the bytes (run error 15 at MAKE_TEXT beyond MAX_TEXT_LENGTH). The storage the text
  // already holds is kept and used again when the bytes fit it, so a text refilled item after
  // item takes storage only when an item is longer than every one before it.
  void assign(std::string_view bytes);
  // Adds bytes at the end, under the same rule and with the same reuse of storage.
  void append(std::string_view bytes);
  void appendByte(unsigned char byte) {
    if (length_ == capacity()) makeRoomForByte();
    data()[length_++] = static_cast<char>(byte);
  }
  void clear() { length_ = 0; }

  friend bool operator==(const text& a, const text& b) { return a.bytes() == b.bytes(); }

 private:
  const char* data() const { return heap_ != nullptr ? heap_ : inline_; }
  char* data() { return heap_ != nullptr ? heap_ : inline_; }
  int capacity() const { return heap_ != nullptr ? heapCapacity_ : INLINE_TEXT_CAPACITY; }
  // Makes room for `length` bytes, keeping the first length_ of them.
  void reserve(int length);
  // Room for one more byte; run error 15 at MAKE_TEXT at MAX_TEXT_LENGTH.
  void makeRoomForByte();
  void releaseHeap();

  char* heap_ = nullptr;
  int heapCapacity_ = 0;
  int length_ = 0;
  char inline_[INLINE_TEXT_CAPACITY];
};

int textLength(const text& s);
text joinText(const text& a, const text& b);
bool textEquals(const text& a, const text& b);
text takeLeft(const text& s, int n);
text takeRight(const text& s, int n);
text takeMiddle(const text& s, int start, int count);
int findText(const text& s, const text& pattern, int start);
// True when `pattern` stands in `s` from 1-based `start`: what
// textEquals(takeMiddle(s, start, textLength(pattern)), pattern) tells, without making the cut.
// Run error 5 for a start below 1.
bool holdsTextAt(const text& s, int start, const text& pattern);
// `n` is taken as an unsigned count: a negative one stands for a huge count, run error 15.
text spaceText(int n);
text charText(int code);
text trimLeadingSpaces(const text& s);
bool isNonZeroDigit(const text& c);

}  // namespace quorlist
