// The item rules of the configuration and header files, written out a second time as plain
// loops over the whole file in memory: what a text item or a number item read at a given offset
// must give, and where the next read must begin. The fuzz targets hold the real reader, which
// reads the file in blocks and keeps nothing between calls, to this account of the same rules.
#pragma once

#include <cstddef>
#include <string>

namespace quorlist::fuzz {

inline constexpr unsigned char EOF_MARK = 26;
inline constexpr std::size_t LONGEST_TEXT = 32750;
inline constexpr std::size_t LONGEST_NUMBER_ITEM = 255;

struct ExpectedItem {
  int errorNumber = 0;   // 62 (nothing left), 15 (longer than a text), or 0
  std::string bytes;     // the item's bytes as kept, a number item's before conversion
  std::size_t next = 0;  // where the next read begins
};

class ItemRules {
 public:
  explicit ItemRules(const std::string& file) : file_(file) {}

  // True with no byte left at `at` or the end-of-file mark there.
  bool atEnd(std::size_t at) const { return at >= file_.size() || byteAt(at) == EOF_MARK; }

  ExpectedItem textItem(std::size_t at) const {
    ExpectedItem item;
    at = skipSpaces(at);
    if (atEnd(at)) return pastEnd(at);
    if (byteAt(at) == '"') {
      ++at;
      while (at < file_.size() && byteAt(at) != '"')
        item.bytes += file_[at++];
      if (at < file_.size()) at = afterSeparator(at + 1);
    } else {
      at = unquotedText(at, item.bytes);
    }
    item.next = at;
    if (item.bytes.size() > LONGEST_TEXT) item.errorNumber = 15;
    return item;
  }

  ExpectedItem numberItem(std::size_t at) const {
    ExpectedItem item;
    at = skipSpaces(at);
    if (atEnd(at)) return pastEnd(at);
    while (!atEnd(at)) {
      unsigned char byte = byteAt(at);
      if (item.bytes.size() == LONGEST_NUMBER_ITEM) {
        at = afterFullNumber(at);
        break;
      }
      if (byte == '\r') {
        at = afterCarriageReturn(at + 1);
        break;
      }
      ++at;
      if (byte == ',') break;
      if (byte == ' ') {
        at = afterSeparator(at);
        break;
      }
      if (byte != '\n' && byte != '\t') item.bytes += static_cast<char>(byte);
    }
    item.next = at;
    return item;
  }

 private:
  unsigned char byteAt(std::size_t at) const { return static_cast<unsigned char>(file_[at]); }

  static ExpectedItem pastEnd(std::size_t at) {
    ExpectedItem item;
    item.errorNumber = 62;
    item.next = at;
    return item;
  }

  std::size_t skipSpaces(std::size_t at) const {
    while (at < file_.size() && byteAt(at) == ' ')
      ++at;
    return at;
  }

  // An unquoted text item: a comma or a carriage return (with one line feed after it) ends it
  // and is consumed, the mark or the physical end ends it unconsumed, tabs and line feeds drop.
  std::size_t unquotedText(std::size_t at, std::string& bytes) const {
    while (!atEnd(at)) {
      unsigned char byte = byteAt(at);
      if (byte == '\r') return afterCarriageReturn(at + 1);
      ++at;
      if (byte == ',') return at;
      if (byte != '\n' && byte != '\t') bytes += static_cast<char>(byte);
    }
    return at;
  }

  std::size_t afterCarriageReturn(std::size_t at) const {
    return at < file_.size() && byteAt(at) == '\n' ? at + 1 : at;
  }

  // After a closing quote or a number's space: spaces, tabs and line feeds, then one comma or
  // one carriage return with the line feed directly after it, if there is one.
  std::size_t afterSeparator(std::size_t at) const {
    while (at < file_.size() && (byteAt(at) == ' ' || byteAt(at) == '\t' || byteAt(at) == '\n'))
      ++at;
    if (at < file_.size() && byteAt(at) == ',') return at + 1;
    if (at < file_.size() && byteAt(at) == '\r') return afterCarriageReturn(at + 1);
    return at;
  }

  // A number item that reached 255 bytes: the byte after it counts as its terminator when it is
  // one, a double quote like a text item's closing quote; any other byte stays.
  std::size_t afterFullNumber(std::size_t at) const {
    unsigned char byte = byteAt(at);
    if (byte == ',') return at + 1;
    if (byte == '\r') return afterCarriageReturn(at + 1);
    if (byte == ' ' || byte == '"') return afterSeparator(at + 1);
    return at;
  }

  const std::string& file_;
};

}  // namespace quorlist::fuzz
