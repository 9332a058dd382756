// What every fuzz target shares: a property that fails stops the process at once with a line
// saying which property it was, so that libFuzzer keeps the input and the report names the
// broken promise rather than a bare trap.
#pragma once

#include <cstdio>
#include <cstdlib>
#include <string>
#include <string_view>
#include <utility>

#include "testing/texts.h"

namespace quorlist::fuzz {

[[noreturn]] inline void failProperty(const char* property, const std::string& detail) {
  std::fprintf(stderr, "\nPROPERTY FAILED: %s\n%s\n", property, detail.c_str());
  std::fflush(stderr);
  std::abort();
}

inline void requireThat(bool holds, const char* property) {
  if (!holds) failProperty(property, {});
}

// The detail is worked out only when the property fails: `describe` gives the text.
template <typename Describe>
inline void requireThat(bool holds, const char* property, Describe&& describe) {
  if (!holds) failProperty(property, describe());
}

using testing::showBytes;

// Takes the input apart from its front: single bytes, then slices of a chosen length. Past the
// end it gives zeros and empty slices, so a target never reads beyond what libFuzzer handed it.
class InputCursor {
 public:
  InputCursor(const unsigned char* data, std::size_t size) : data_(data), size_(size) {}

  bool empty() const { return at_ >= size_; }
  std::size_t left() const { return size_ - at_; }
  unsigned char takeByte() { return empty() ? 0 : data_[at_++]; }
  int takeInt16() {
    unsigned low = takeByte();
    unsigned high = takeByte();
    return static_cast<short>(static_cast<unsigned short>(low | (high << 8)));
  }
  std::string takeBytes(std::size_t count) {
    std::size_t taken = count < left() ? count : left();
    std::string bytes(reinterpret_cast<const char*>(data_ + at_), taken);
    at_ += taken;
    return bytes;
  }
  std::string takeRest() { return takeBytes(left()); }

 private:
  const unsigned char* data_;
  std::size_t size_;
  std::size_t at_ = 0;
};

}  // namespace quorlist::fuzz
