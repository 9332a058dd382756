#include "files/text_item_reader.h"

#include <algorithm>
#include <string>

#include "files/number_item.h"
#include "files/system_errors.h"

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
// reading moves past what is in hand. It keeps only the bytes not yet consumed, and lives for
// one call of the reader only.
class BlockCursor {
 public:
  BlockCursor(FileSystem& fileSystem, int handle, std::uint64_t start, Position where)
      : fileSystem_(fileSystem),
        handle_(handle),
        where_(where),
        unreadStart_(start),
        nextBlockAt_(start) {}

  // The byte `ahead` places after the cursor, or NO_BYTE beyond the physical end of the file.
  int peek(std::size_t ahead = 0) {
    while (unread_.size() <= index_ + ahead && !atPhysicalEnd_)
      fetchNextBlock();
    if (unread_.size() <= index_ + ahead) return NO_BYTE;
    return static_cast<unsigned char>(unread_[index_ + ahead]);
  }
  // Consumes the byte that peek() has just shown.
  void advance() { ++index_; }
  // Consumes the next byte when it is `byte`.
  bool take(unsigned char byte) {
    if (peek() != byte) return false;
    advance();
    return true;
  }
  std::uint64_t position() const { return unreadStart_ + index_; }

 private:
  // A block that comes back short ends at the end of the file; no further block is asked for.
  void fetchNextBlock() {
    unread_.erase(0, index_);
    unreadStart_ += index_;
    index_ = 0;
    char block[BLOCK_SIZE];
    SystemAnswer answer = fileSystem_.readAt(handle_, nextBlockAt_, block, BLOCK_SIZE);
    if (answer.failed()) raiseSystemError(answer.error, where_);
    auto got = static_cast<std::size_t>(std::clamp<std::int64_t>(answer.value, 0, BLOCK_SIZE));
    unread_.append(block, got);
    nextBlockAt_ += got;
    atPhysicalEnd_ = got < BLOCK_SIZE;
  }

  FileSystem& fileSystem_;
  int handle_;
  Position where_;
  std::string unread_;
  std::size_t index_ = 0;
  std::uint64_t unreadStart_;
  std::uint64_t nextBlockAt_;
  bool atPhysicalEnd_ = false;
};

// An item's bytes as they are gathered; one byte beyond MAX_TEXT_LENGTH is run error 15, raised
// before the byte is kept so that a huge file is never drawn into memory.
class ItemBytes {
 public:
  explicit ItemBytes(Position where) : where_(where) {}
  void add(int byte) {
    if (bytes_.size() >= static_cast<std::size_t>(MAX_TEXT_LENGTH)) {
      raiseRunError(TEXT_TOO_LONG, where_);
    }
    bytes_.push_back(static_cast<char>(byte));
  }
  const std::string& bytes() const { return bytes_; }

 private:
  Position where_;
  std::string bytes_;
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

// The bytes up to the next double quote, whatever they are, or up to the physical end.
void readQuotedItem(BlockCursor& cursor, ItemBytes& item) {
  for (int byte = cursor.peek(); byte != NO_BYTE; byte = cursor.peek()) {
    cursor.advance();
    if (byte == DOUBLE_QUOTE) {
      takeSeparatorTail(cursor);
      return;
    }
    item.add(byte);
  }
}

void readUnquotedItem(BlockCursor& cursor, ItemBytes& item) {
  for (int byte = cursor.peek(); !endsInput(byte); byte = cursor.peek()) {
    if (byte == CARRIAGE_RETURN) {
      takeLineEnd(cursor);
      return;
    }
    cursor.advance();
    if (byte == COMMA) return;
    if (!isDroppedByte(byte)) item.add(byte);
  }
}

// A number item that has reached its full length ends there; the byte after it is taken as its
// terminator when it is one, a double quote like the closing quote of a text item.
void takeTerminatorAfterFullItem(BlockCursor& cursor) {
  int byte = cursor.peek();
  if (byte == COMMA) {
    cursor.advance();
  } else if (byte == CARRIAGE_RETURN) {
    takeLineEnd(cursor);
  } else if (byte == SPACE || byte == DOUBLE_QUOTE) {
    cursor.advance();
    takeSeparatorTail(cursor);
  }
}

std::string gatherNumberItem(BlockCursor& cursor) {
  std::string item;
  for (int byte = cursor.peek(); !endsInput(byte); byte = cursor.peek()) {
    if (item.size() == MAX_NUMBER_ITEM_LENGTH) {
      takeTerminatorAfterFullItem(cursor);
      break;
    }
    if (byte == CARRIAGE_RETURN) {
      takeLineEnd(cursor);
      break;
    }
    cursor.advance();
    if (byte == COMMA) break;
    if (byte == SPACE) {
      takeSeparatorTail(cursor);
      break;
    }
    if (!isDroppedByte(byte)) item.push_back(static_cast<char>(byte));
  }
  return item;
}

}  // namespace

text TextItemReader::readTextItem(Position where) {
  BlockCursor cursor(fileSystem_, handle_, position_, where);
  skipToItem(cursor, where);
  ItemBytes item(where);
  if (cursor.take(DOUBLE_QUOTE)) {
    readQuotedItem(cursor, item);
  } else {
    readUnquotedItem(cursor, item);
  }
  position_ = cursor.position();
  return text::fromBytes(item.bytes());
}

float TextItemReader::readNumberItem(Position where) {
  BlockCursor cursor(fileSystem_, handle_, position_, where);
  skipToItem(cursor, where);
  std::string item = gatherNumberItem(cursor);
  position_ = cursor.position();
  return convertNumberItem(item, where);
}

bool TextItemReader::atEndOfFile(Position where) {
  BlockCursor cursor(fileSystem_, handle_, position_, where);
  return endsInput(cursor.peek());
}

}  // namespace quorlist
