// Sixteen bytes side by side, for the searches that look at many bytes at once: each operation
// on a SixteenBytes acts on all sixteen, and a comparison marks each lane that holds with 255.
// Vectors are taken and given through memory or by reference, never by value: a 32-bit x86
// build without SSE would pass one by value in another way than a build with it.
#pragma once

#include <cstdint>
#include <cstring>

namespace quorlist {

using SixteenBytes = unsigned char __attribute__((vector_size(16)));
inline constexpr int SIXTEEN = 16;

// The 16 bytes from `from`, which must all be readable.
inline void loadSixteen(const char* from, SixteenBytes& bytes) {
  std::memcpy(&bytes, from, sizeof bytes);
}

// Whether any lane of `marks` is marked (not 0).
inline bool anyMarked(const SixteenBytes& marks) {
  std::uint64_t halves[2];
  std::memcpy(halves, &marks, sizeof halves);
  return (halves[0] | halves[1]) != 0;
}

// The first marked lane of `marks` from lane `from` (0 to 15) on; SIXTEEN when there is none.
inline int firstMarkedLane(const SixteenBytes& marks, int from) {
#if defined(__BYTE_ORDER__) && __BYTE_ORDER__ == __ORDER_LITTLE_ENDIAN__
  // Lane 0 is the lowest byte of the first half: the lowest set bit names the lane.
  std::uint64_t halves[2];
  std::memcpy(halves, &marks, sizeof halves);
  for (int half = from / 8; half < 2; ++half) {
    std::uint64_t bits = halves[half];
    if (half == from / 8) bits &= ~std::uint64_t{0} << (8 * (from % 8));
    if (bits != 0) return half * 8 + __builtin_ctzll(bits) / 8;
  }
  return SIXTEEN;
#else
  unsigned char lanes[SIXTEEN];
  std::memcpy(lanes, &marks, sizeof lanes);
  for (int lane = from; lane < SIXTEEN; ++lane) {
    if (lanes[lane] != 0) return lane;
  }
  return SIXTEEN;
#endif
}

}  // namespace quorlist
