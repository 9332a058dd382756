// Reads a text file as items: the configuration file and the header file. The reader keeps only
// its read position; every readTextItem, readNumberItem and atEndOfFile reads afresh from there
// in blocks of BLOCK_SIZE bytes, so the file is never held or read as a whole. The text item it
// hands out lives in storage of the reader's own, refilled by the next readTextItem: a header
// of any number of items is read without taking storage for each one.
#pragma once

#include <cstdint>

#include "core/run_error.h"
#include "files/file_system.h"
#include "text/text.h"

namespace quorlist {

inline constexpr unsigned char END_OF_FILE_MARK = 26;
inline constexpr std::size_t BLOCK_SIZE = 128;

class TextItemReader {
 public:
  TextItemReader(FileSystem& fileSystem, int handle) : fileSystem_(fileSystem), handle_(handle) {}

  // The next text item. Run error 62 with nothing but spaces left or END_OF_FILE_MARK next,
  // 15 for an item longer than MAX_TEXT_LENGTH, the failure table's number for a read fault.
  // The text stays as it is until the next readTextItem of this reader; copy it to keep it.
  const text& readTextItem(Position where);
  // The next number item, converted and rounded to single precision (run error 6 beyond it).
  float readNumberItem(Position where);
  // True when no byte is left or END_OF_FILE_MARK is next; consumes nothing.
  bool atEndOfFile(Position where);

  int handle() const { return handle_; }
  std::uint64_t readPosition() const { return position_; }

 private:
  FileSystem& fileSystem_;
  int handle_;
  std::uint64_t position_ = 0;
  // The last item read; nothing reads from it, it only carries the item to the caller.
  text item_;
};

}  // namespace quorlist
