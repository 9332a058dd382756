// Byte texts and the operations the whole program takes them apart with. A text is 0 to
// MAX_TEXT_LENGTH bytes of any value, compared and searched byte for byte; no operation changes
// its operands. A byte position in a text is 1-based (the first byte is at 1) and a search that
// finds nothing gives 0. An argument out of range is run error 5, a result that would be longer
// than MAX_TEXT_LENGTH run error 15, each raised at the operation's own report position (the
// `Position` of core/run_error.h, which is not a byte position).
// A text of up to INLINE_TEXT_CAPACITY bytes (a caller record, two joined records, an entry
// line) is held inside the text object itself, so that making, cutting and copying such texts
// never takes storage from the heap; only a longer text (a long header item or path) does.
#pragma once

#include <algorithm>
#include <cstring>
#include <string_view>

namespace quorlist {

inline constexpr int MAX_TEXT_LENGTH = 32750;
inline constexpr int INLINE_TEXT_CAPACITY = 128;

class text {
 public:
  text() = default;
  // A literal's bytes, without its terminating NUL, under the same limit as fromBytes.
  text(const char* literal);  // NOLINT(google-explicit-constructor): literals read as texts
  // Any bytes; run error 15 at MAKE_TEXT when there are more than MAX_TEXT_LENGTH of them.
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
  // The byte at `bytePosition`, which must lie within the text (1 to length()); not checked.
  unsigned char byteAt(int bytePosition) const {
    return static_cast<unsigned char>(data()[bytePosition - 1]);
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

// The number of bytes of `s`, 0 to MAX_TEXT_LENGTH.
int textLength(const text& s);
// The bytes of `a` followed by those of `b`. Run error 15 at JOIN_TEXT when that would be
// longer than MAX_TEXT_LENGTH.
text joinText(const text& a, const text& b);
// True when both hold the same bytes in the same order; upper and lower case differ.
bool textEquals(const text& a, const text& b);
// The first `n` bytes of `s`; all of it when `n` is at least its length. Run error 5 at
// TAKE_LEFT for a negative `n`.
text takeLeft(const text& s, int n);
// The last `n` bytes of `s`; all of it when `n` is at least its length. Run error 5 at
// TAKE_RIGHT for a negative `n`.
text takeRight(const text& s, int n);
// At most `count` bytes of `s` from byte position `start` on, fewer where `s` ends sooner; the
// empty text when `start` lies past its end. Run error 5 at TAKE_MIDDLE for a negative `count`
// or a `start` below 1, also when `count` is 0.
text takeMiddle(const text& s, int start, int count);
// The byte position of the leftmost `pattern` in `s` that begins at or after `start` and ends
// within `s`; 0 when there is none, when `s` is empty (even for an empty pattern) or when
// `start` lies past its end. An empty pattern in a non-empty `s` is found at `start`. Run error
// 5 at FIND_TEXT for a `start` below 1, whatever the texts.
int findText(const text& s, const text& pattern, int start);
// findText over bytes held anywhere (a record read into a buffer): the same positions and the
// same error. Defined here, so that a search for a fixed word is compiled for that word.
inline int findBytes(std::string_view s, std::string_view pattern, int start);
// True when `pattern` stands in `s` from 1-based `start`: what
// textEquals(takeMiddle(s, start, textLength(pattern)), pattern) tells, without making the cut.
// Run error 5 at TAKE_MIDDLE, as for that cut, for a start below 1.
bool holdsTextAt(const text& s, int start, const text& pattern);
// `n` bytes of value 32. `n` is taken as an unsigned count: a negative one stands for a huge
// count, so run error 15 at SPACE_TEXT comes for a negative `n` as for one above
// MAX_TEXT_LENGTH.
text spaceText(int n);
// The one-byte text holding the byte `code`. Run error 5 at CHAR_TEXT for a code outside 0 to
// 255.
text charText(int code);
// `s` without the bytes of value 32 at its start; the first other byte (a tab too) and all
// after it stay. The empty text when `s` holds spaces only.
text trimLeadingSpaces(const text& s);

// Run error 5 at FIND_TEXT: findBytes's error, raised out of line.
[[noreturn]] void raiseFindStartOutOfRange();

inline int findBytes(std::string_view s, std::string_view pattern, int start) {
  if (start < 1) raiseFindStartOutOfRange();
  if (s.empty() || static_cast<std::size_t>(start) > s.size()) return 0;
  if (pattern.empty()) return start;
  if (pattern.size() > s.size()) return 0;
  // Each place that holds the pattern's first byte is found with memchr and the rest compared
  // in place: the texts searched are short, and a call per comparison would cost more than it.
  const char* begin = s.data();
  const char* lastStart = begin + (s.size() - pattern.size());
  for (const char* at = begin + (start - 1); at <= lastStart; ++at) {
    auto left = static_cast<std::size_t>(lastStart - at) + 1;
    at = static_cast<const char*>(std::memchr(at, pattern.front(), left));
    if (at == nullptr) return 0;
    if (std::equal(pattern.begin() + 1, pattern.end(), at + 1)) {
      return static_cast<int>(at - begin) + 1;
    }
  }
  return 0;
}

}  // namespace quorlist
