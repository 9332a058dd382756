// The bulletin file, written from top to bottom straight through: the opening line, the header
// file copied item by item, the column heading, one line per listed call, the empty lines, the
// trailer and the closing line.
#pragma once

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

  void writeEntryLine(const text& entryLine);
  void writeBulletinTail(float trailingBlankLines);

 private:
  LineWriter writer_;
};

// Creates or empties the bulletin file, writes its head and leaves it open for the rest of the
// run; the header file is open only while it is copied.
BulletinWriter writeBulletinHead(FileAccess& files, const text& bulletinPath,
                                 const text& headerPath);

}  // namespace quorlist
