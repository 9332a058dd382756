// The bulletin file, written from top to bottom straight through: the opening line, the header
// file copied item by item, the column heading, one line per listed call, the empty lines, the
// trailer and the closing line. The board sends the bulletin to every later caller's terminal,
// so what callers typed reaches it as plain text only: in an entry line the control bytes
// (0 to 31 and 127) are written as spaces. What the sysop wrote is written as it is.
#pragma once

#include <span>
#include <string>
#include <string_view>

#include "files/file_access.h"
#include "text/text.h"

namespace quorlist {

extern const text OPENING_CONTROL_LINE;
extern const text CLOSING_CONTROL_LINE;
extern const text TRAILER_CREDIT;
extern const text TRAILER_ADVERT;

class BulletinWriter {
 public:
  explicit BulletinWriter(LineWriter writer) : writer_(writer) {}

  // One line of the same length as `entryLine`, each control byte in it a space, then the line
  // end. Run error at WRITE_ENTRY_LINE: 61 when the disk takes only part of the line (that part
  // stays in the file), the failure table's number for any other refusal.
  void writeEntryLine(std::string_view entryLine);
  // The empty lines, then the two trailer lines and the closing line. `trailingBlankLines` is
  // rounded to the nearest whole number, a half to the even one: that many empty lines, at most
  // 32766, none for 0 or less. Run errors at WRITE_BULLETIN_TAIL as for an entry line. The
  // bulletin stays open; closeAllFiles closes it.
  void writeBulletinTail(float trailingBlankLines);
  // Everything written to the bulletin so far, its head included.
  const WrittenTally& written() const { return writer_.written(); }

 private:
  LineWriter writer_;
  std::string plainLine_;  // for a line longer than an entry line; its storage is kept
};

// Reads the header file's items from `header` as the bulletin's head takes them, one line of the
// bulletin each, handing each to `take` until the file ends or `take` answers false. Run errors
// at READ_HEADER: 62 for an item begun with nothing left to read, 15 for an item longer than a
// text, the failure table's number for a read fault. `take` is called as it is, item by item,
// with nothing between the reader and it.
template <typename Take>
void readHeaderItems(TextItemReader& header, Take&& take) {
  while (!header.atEndOfFile(Position::READ_HEADER)) {
    if (!take(header.readTextItem(Position::READ_HEADER))) return;
  }
}

// Creates or empties the bulletin file, writes its head and leaves it open for the rest of the
// run; the header file is open only while it is copied. The bulletin may be none of the files
// it is made from, the header file and `otherInputs` (the caller log, the configuration file):
// a bulletin path that names one of them stops the run with error 75 before anything is
// created or emptied.
// Run errors, each at the position of its step, and at every step the failure table's number
// for a refusal of the file system:
// - OPEN_BULLETIN: 64 for a bad name, 76 for a missing directory, 70 when another run keeps
//   the bulletin's lock; nothing is created or emptied then;
// - WRITE_BULLETIN_HEAD: 61 for a full disk;
// - OPEN_HEADER: 53 when the header file does not exist (the bulletin then holds the opening
//   line alone);
// - READ_HEADER: 62 for an item begun with nothing left to read, 15 for an item longer than a
//   text.
// After a failure the bulletin holds what was written up to it and, like a header file still
// open, stays open for the error stop to close.
BulletinWriter writeBulletinHead(FileAccess& files, const text& bulletinPath,
                                 const text& headerPath, std::span<const text> otherInputs = {});

}  // namespace quorlist
