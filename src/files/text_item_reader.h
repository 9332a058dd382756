// Reads a text file as items: the configuration file and the header file. The reader keeps only
// its read position; every readTextItem, readNumberItem and atEndOfFile reads afresh from there
// in blocks of BLOCK_SIZE bytes, so the file is never held or read as a whole. The text item it
// hands out lives in storage of the reader's own, refilled by the next readTextItem: a header
// of any number of items is read without taking storage for each one.
#pragma once

#include <cstdint>
#include <string>
#include <string_view>

#include "core/run_error.h"
#include "files/file_system.h"
#include "text/text.h"

namespace quorlist {

inline constexpr unsigned char END_OF_FILE_MARK = 26;
inline constexpr std::size_t BLOCK_SIZE = 128;

// What ended the last item read: a comma, a line end (carriage return), the closing double
// quote of a quoted item, a space after a number item, a number item's full length, or the end
// of the file (its last byte, or END_OF_FILE_MARK, with no ending before it).
enum class ItemEnding { COMMA, LINE_END, QUOTE, SPACE, FULL_LENGTH, END_OF_FILE };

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
  // The last item as it stood in the file: the offset of its first byte (after the spaces
  // before it), and what ended it.
  std::uint64_t itemStart() const { return itemStart_; }
  ItemEnding itemEnding() const { return ending_; }
  // The bytes of the last number item as they were handed to the conversion (its ending, tabs
  // and line feeds left out); empty after a text item.
  std::string_view numberBytes() const { return numberBytes_; }

 private:
  FileSystem& fileSystem_;
  int handle_;
  std::uint64_t position_ = 0;
  std::uint64_t itemStart_ = 0;
  ItemEnding ending_ = ItemEnding::END_OF_FILE;
  std::string numberBytes_;
  // The last item read; nothing reads from it, it only carries the item to the caller.
  text item_;
};

}  // namespace quorlist
