#include "text/text.h"

#include <algorithm>
#include <cstring>
#include <new>

#include "core/run_error.h"

namespace quorlist {

namespace {

std::size_t sizeOf(int count) {
  return static_cast<std::size_t>(count);
}

void requireNonNegative(int count, Position where) {
  if (count < 0) raiseRunError(ARGUMENT_OUT_OF_RANGE, where);
}

int lengthOf(std::string_view bytes, Position where) {
  if (bytes.size() > sizeOf(MAX_TEXT_LENGTH)) raiseRunError(TEXT_TOO_LONG, where);
  return static_cast<int>(bytes.size());
}

// The part of `s` that takeMiddle(s, start, count) gives, for a start of at least 1.
std::string_view middleBytes(const text& s, int start, int count) {
  if (start > s.length()) return {};
  return s.bytes().substr(sizeOf(start - 1), sizeOf(count));
}

}  // namespace

text::text(const char* literal) {
  assign(literal);
}

text text::fromBytes(std::string_view bytes) {
  text made;
  made.assign(bytes);
  return made;
}

text::text(const text& other) {
  assign(other.bytes());
}

// A text held on the heap hands its storage over; one held inline is copied.
text::text(text&& other) noexcept {
  if (other.heap_ != nullptr) {
    std::swap(heap_, other.heap_);
    std::swap(heapCapacity_, other.heapCapacity_);
    length_ = other.length_;
  } else {
    std::memcpy(inline_, other.inline_, sizeOf(other.length_));
    length_ = other.length_;
  }
  other.length_ = 0;
}

text& text::operator=(const text& other) {
  if (this != &other) assign(other.bytes());
  return *this;
}

text& text::operator=(text&& other) noexcept {
  if (this == &other) return *this;
  if (other.heap_ != nullptr && other.heapCapacity_ >= capacity()) {
    std::swap(heap_, other.heap_);
    std::swap(heapCapacity_, other.heapCapacity_);
    length_ = other.length_;
  } else {
    // Our own storage holds the bytes already (other's length is at most its capacity, which
    // is at most ours): no storage is taken, so nothing here can fail.
    std::memcpy(data(), other.data(), sizeOf(other.length_));
    length_ = other.length_;
  }
  other.length_ = 0;
  return *this;
}

void text::releaseHeap() {
  delete[] heap_;
  heap_ = nullptr;
  heapCapacity_ = 0;
}

// Storage grows to at least twice what it was, so that a text built up byte by byte moves
// its bytes only a few times; it never grows past MAX_TEXT_LENGTH.
void text::reserve(int length) {
  if (length <= capacity()) return;
  int grown = std::min(std::max(length, 2 * capacity()), MAX_TEXT_LENGTH);
  char* storage = new char[sizeOf(grown)];
  std::memcpy(storage, data(), sizeOf(length_));
  releaseHeap();
  heap_ = storage;
  heapCapacity_ = grown;
}

void text::assign(std::string_view bytes) {
  int length = lengthOf(bytes, Position::MAKE_TEXT);
  if (length > capacity()) {
    // The old bytes are not kept, so the new storage is taken at the exact size.
    char* storage = new char[sizeOf(length)];
    releaseHeap();
    heap_ = storage;
    heapCapacity_ = length;
  }
  // memmove: `bytes` may lie within this very text.
  if (length > 0) std::memmove(data(), bytes.data(), bytes.size());
  length_ = length;
}

void text::append(std::string_view bytes) {
  if (bytes.size() > sizeOf(MAX_TEXT_LENGTH - length_)) {
    raiseRunError(TEXT_TOO_LONG, Position::MAKE_TEXT);
  }
  int length = length_ + static_cast<int>(bytes.size());
  if (length > capacity()) {
    // `bytes` may lie within this text; keep them apart from the storage that is released.
    // The storage at least doubles, as for a byte appended, so that a text built up piece by
    // piece moves its bytes only a few times.
    text joined;
    joined.reserve(std::max(length, 2 * capacity()));
    std::memcpy(joined.data(), data(), sizeOf(length_));
    std::memcpy(joined.data() + length_, bytes.data(), bytes.size());
    joined.length_ = length;
    *this = std::move(joined);
    return;
  }
  if (!bytes.empty()) std::memmove(data() + length_, bytes.data(), bytes.size());
  length_ = length;
}

void text::makeRoomForByte() {
  if (length_ >= MAX_TEXT_LENGTH) raiseRunError(TEXT_TOO_LONG, Position::MAKE_TEXT);
  reserve(length_ + 1);
}

int textLength(const text& s) {
  return s.length();
}

text joinText(const text& a, const text& b) {
  if (a.length() + b.length() > MAX_TEXT_LENGTH) raiseRunError(TEXT_TOO_LONG, Position::JOIN_TEXT);
  text joined = a;
  joined.append(b.bytes());
  return joined;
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
  return text::fromBytes(middleBytes(s, start, count));
}

void raiseFindStartOutOfRange() {
  raiseRunError(ARGUMENT_OUT_OF_RANGE, Position::FIND_TEXT);
}

int findText(const text& s, const text& pattern, int start) {
  return findBytes(s.bytes(), pattern.bytes(), start);
}

bool holdsTextAt(const text& s, int start, const text& pattern) {
  // The same check, and the same error, as the cut it stands for.
  if (start < 1) raiseRunError(ARGUMENT_OUT_OF_RANGE, Position::TAKE_MIDDLE);
  return middleBytes(s, start, pattern.length()) == pattern.bytes();
}

text spaceText(int n) {
  if (n < 0 || n > MAX_TEXT_LENGTH) raiseRunError(TEXT_TOO_LONG, Position::SPACE_TEXT);
  text spaces;
  for (int made = 0; made < n; ++made)
    spaces.appendByte(' ');
  return spaces;
}

text charText(int code) {
  if (code < 0 || code > 255) raiseRunError(ARGUMENT_OUT_OF_RANGE, Position::CHAR_TEXT);
  text single;
  single.appendByte(static_cast<unsigned char>(code));
  return single;
}

text trimLeadingSpaces(const text& s) {
  std::size_t first = s.bytes().find_first_not_of(' ');
  if (first == std::string_view::npos) return text();
  return text::fromBytes(s.bytes().substr(first));
}

}  // namespace quorlist
