// The size of one caller-log record. The board writes its caller log as records of exactly this
// many bytes, newest last; record n starts at byte (n - 1) * RECORD_SIZE.
#pragma once

namespace quorlist {

inline constexpr int RECORD_SIZE = 64;

}  // namespace quorlist
