#include "files/text_item_reader.h"

#include <algorithm>
#include <string_view>

#include "files/number_item.h"
#include "files/system_errors.h"
#include "text/sixteen_bytes.h"

namespace quorlist {

namespace {

constexpr int NO_BYTE = -1;
constexpr unsigned char SPACE = 32;
constexpr unsigned char TAB = 9;
constexpr unsigned char LINE_FEED = 10;
constexpr unsigned char CARRIAGE_RETURN = 13;
constexpr unsigned char DOUBLE_QUOTE = 34;
constexpr unsigned char COMMA = 44;

// The bytes of the file from a start offset, fetched one block of BLOCK_SIZE at a time as the
// reading moves past the block in hand. It holds that one block only, and lives for one call
// of the reader only.
class BlockCursor {
 public:
  BlockCursor(FileSystem& fileSystem, int handle, std::uint64_t start, Position where)
      : fileSystem_(fileSystem), handle_(handle), where_(where), blockStart_(start) {}

  // The byte after the cursor, or NO_BYTE beyond the physical end of the file.
  int peek() {
    if (index_ == blockSize_ && !atPhysicalEnd_) fetchNextBlock();
    if (index_ == blockSize_) return NO_BYTE;
    return static_cast<unsigned char>(block_[index_]);
  }
  // The bytes of the block in hand from the cursor on, fetching the next block first when the
  // cursor stands at the end of this one (as peek() does); empty beyond the physical end.
  std::string_view available() {
    if (index_ == blockSize_ && !atPhysicalEnd_) fetchNextBlock();
    return {block_ + index_, blockSize_ - index_};
  }
  // Consumes the byte that peek() has just shown.
  void advance() { ++index_; }
  // Consumes `count` bytes of those available() has just shown.
  void advanceBy(std::size_t count) { index_ += count; }
  // Consumes the next byte when it is `byte`.
  bool take(unsigned char byte) {
    if (peek() != byte) return false;
    advance();
    return true;
  }
  std::uint64_t position() const { return blockStart_ + index_; }

 private:
  // A block that comes back short ends at the end of the file; no further block is asked for.
  void fetchNextBlock() {
    blockStart_ += blockSize_;
    index_ = 0;
    blockSize_ = 0;
    SystemAnswer answer = fileSystem_.readAt(handle_, blockStart_, block_, BLOCK_SIZE);
    if (answer.failed()) raiseSystemError(answer.error, where_);
    blockSize_ = static_cast<std::size_t>(std::clamp<std::int64_t>(answer.value, 0, BLOCK_SIZE));
    atPhysicalEnd_ = blockSize_ < BLOCK_SIZE;
  }

  FileSystem& fileSystem_;
  int handle_;
  Position where_;
  char block_[BLOCK_SIZE];
  std::size_t blockSize_ = 0;
  std::size_t index_ = 0;
  // The file offset of block_[0].
  std::uint64_t blockStart_;
  bool atPhysicalEnd_ = false;
};

// An item's bytes as they are gathered into the text the reader hands out; one byte beyond
// MAX_TEXT_LENGTH is run error 15, raised before the byte is kept so that a huge file is never
// drawn into memory.
class ItemBytes {
 public:
  ItemBytes(text& bytes, Position where) : bytes_(bytes), where_(where) { bytes_.clear(); }
  // Bytes kept together, as if added one by one: the error comes as it would at the byte that
  // goes past the limit.
  void addRun(std::string_view run) {
    if (run.size() > static_cast<std::size_t>(MAX_TEXT_LENGTH - bytes_.length())) {
      raiseRunError(TEXT_TOO_LONG, where_);
    }
    bytes_.append(run);
  }

 private:
  text& bytes_;
  Position where_;
};

// A number item's bytes; it never holds more than MAX_NUMBER_ITEM_LENGTH of them.
class NumberItemBytes {
 public:
  bool full() const { return size_ == MAX_NUMBER_ITEM_LENGTH; }
  void add(int byte) { bytes_[size_++] = static_cast<char>(byte); }
  std::string_view bytes() const { return {bytes_, size_}; }

 private:
  char bytes_[MAX_NUMBER_ITEM_LENGTH];
  std::size_t size_ = 0;
};

bool endsInput(int byte) {
  return byte == NO_BYTE || byte == END_OF_FILE_MARK;
}

bool isDroppedByte(int byte) {
  return byte == LINE_FEED || byte == TAB;
}

// Skips the spaces before an item; with nothing or END_OF_FILE_MARK next there is no item.
void skipToItem(BlockCursor& cursor, Position where) {
  while (cursor.take(SPACE)) {
  }
  if (endsInput(cursor.peek())) raiseRunError(READ_PAST_END, where);
}

// A carriage return ends a line together with at most one line feed directly after it.
void takeLineEnd(BlockCursor& cursor) {
  cursor.advance();
  cursor.take(LINE_FEED);
}

// After a closing quote or a space: every space, tab and line feed, then one comma, or one
// carriage return with a line feed directly after it, just as a carriage return ends a line
// anywhere else. Anything else is left for the next read.
void takeSeparatorTail(BlockCursor& cursor) {
  for (int byte = cursor.peek(); byte == SPACE || isDroppedByte(byte); byte = cursor.peek()) {
    cursor.advance();
  }
  if (cursor.take(COMMA)) return;
  if (cursor.peek() == CARRIAGE_RETURN) takeLineEnd(cursor);
}

// The bytes up to the next double quote, whatever they are, or up to the physical end; taken a
// block's run at a time.
ItemEnding readQuotedItem(BlockCursor& cursor, ItemBytes& item) {
  for (std::string_view bytes = cursor.available(); !bytes.empty(); bytes = cursor.available()) {
    std::size_t run = std::min(bytes.find(static_cast<char>(DOUBLE_QUOTE)), bytes.size());
    item.addRun(bytes.substr(0, run));
    cursor.advanceBy(run);
    if (run < bytes.size()) {
      cursor.advance();
      takeSeparatorTail(cursor);
      return ItemEnding::QUOTE;
    }
  }
  return ItemEnding::END_OF_FILE;
}

bool endsPlainRun(unsigned char byte) {
  return byte == CARRIAGE_RETURN || byte == COMMA || byte == END_OF_FILE_MARK ||
         byte == LINE_FEED || byte == TAB;
}

// Whether any of the 16 bytes at `from` ends a plain run.
bool holdsPlainRunEnd(const char* from) {
  SixteenBytes bytes;
  loadSixteen(from, bytes);
  auto stops = reinterpret_cast<SixteenBytes>((bytes == CARRIAGE_RETURN) | (bytes == COMMA) |
                                              (bytes == END_OF_FILE_MARK) | (bytes == LINE_FEED) |
                                              (bytes == TAB));
  return anyMarked(stops);
}

// How many bytes from the start of `bytes` an unquoted item keeps as they are: up to the first
// that ends it or is dropped (carriage return, comma, END_OF_FILE_MARK, line feed, tab). The
// bytes are looked at 16 at a time until a group holds such a byte.
std::size_t plainRunLength(std::string_view bytes) {
  std::size_t at = 0;
  while (at + sizeof(SixteenBytes) <= bytes.size() && !holdsPlainRunEnd(bytes.data() + at))
    at += sizeof(SixteenBytes);
  while (at < bytes.size() && !endsPlainRun(static_cast<unsigned char>(bytes[at])))
    ++at;
  return at;
}

// The bytes of the block in hand are taken a run at a time, up to the next byte that ends the
// item or is dropped.
ItemEnding readUnquotedItem(BlockCursor& cursor, ItemBytes& item) {
  for (std::string_view bytes = cursor.available(); !bytes.empty(); bytes = cursor.available()) {
    std::size_t run = plainRunLength(bytes);
    item.addRun(bytes.substr(0, run));
    cursor.advanceBy(run);
    if (run == bytes.size()) continue;
    auto byte = static_cast<unsigned char>(bytes[run]);
    if (byte == END_OF_FILE_MARK) break;
    if (byte == CARRIAGE_RETURN) {
      takeLineEnd(cursor);
      return ItemEnding::LINE_END;
    }
    cursor.advance();
    if (byte == COMMA) return ItemEnding::COMMA;
  }
  return ItemEnding::END_OF_FILE;
}

// A number item that has reached its full length ends there; the byte after it is taken as its
// terminator when it is one, a double quote like the closing quote of a text item.
ItemEnding takeTerminatorAfterFullItem(BlockCursor& cursor) {
  int byte = cursor.peek();
  if (byte == COMMA) {
    cursor.advance();
    return ItemEnding::COMMA;
  }
  if (byte == CARRIAGE_RETURN) {
    takeLineEnd(cursor);
    return ItemEnding::LINE_END;
  }
  if (byte == SPACE || byte == DOUBLE_QUOTE) {
    cursor.advance();
    takeSeparatorTail(cursor);
    return byte == SPACE ? ItemEnding::SPACE : ItemEnding::QUOTE;
  }
  return endsInput(byte) ? ItemEnding::END_OF_FILE : ItemEnding::FULL_LENGTH;
}

ItemEnding gatherNumberItem(BlockCursor& cursor, NumberItemBytes& item) {
  for (int byte = cursor.peek(); !endsInput(byte); byte = cursor.peek()) {
    if (item.full()) return takeTerminatorAfterFullItem(cursor);
    if (byte == CARRIAGE_RETURN) {
      takeLineEnd(cursor);
      return ItemEnding::LINE_END;
    }
    cursor.advance();
    if (byte == COMMA) return ItemEnding::COMMA;
    if (byte == SPACE) {
      takeSeparatorTail(cursor);
      return ItemEnding::SPACE;
    }
    if (!isDroppedByte(byte)) item.add(byte);
  }
  return ItemEnding::END_OF_FILE;
}

}  // namespace

const text& TextItemReader::readTextItem(Position where) {
  BlockCursor cursor(fileSystem_, handle_, position_, where);
  skipToItem(cursor, where);
  itemStart_ = cursor.position();
  numberBytes_.clear();
  ItemBytes item(item_, where);
  ending_ =
      cursor.take(DOUBLE_QUOTE) ? readQuotedItem(cursor, item) : readUnquotedItem(cursor, item);
  position_ = cursor.position();
  return item_;
}

float TextItemReader::readNumberItem(Position where) {
  BlockCursor cursor(fileSystem_, handle_, position_, where);
  skipToItem(cursor, where);
  itemStart_ = cursor.position();
  NumberItemBytes item;
  ending_ = gatherNumberItem(cursor, item);
  position_ = cursor.position();
  numberBytes_.assign(item.bytes());
  return convertNumberItem(item.bytes(), where);
}

bool TextItemReader::atEndOfFile(Position where) {
  BlockCursor cursor(fileSystem_, handle_, position_, where);
  return endsInput(cursor.peek());
}

}  // namespace quorlist
