// The bulletin file, written from top to bottom straight through: the opening line, the header
// file copied item by item, the column heading, one line per listed call, the empty lines, the
// trailer and the closing line. The board sends the bulletin to every later caller's terminal,
// so what callers typed reaches it as plain text only: in an entry line the control bytes
// (0 to 31 and 127) are written as spaces. What the sysop wrote is written as it is.
#pragma once

#include <span>
#include <string>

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

  // One line of the same length as `entryLine`, each control byte in it a space.
  void writeEntryLine(const text& entryLine);
  void writeBulletinTail(float trailingBlankLines);

 private:
  LineWriter writer_;
  std::string plainLine_;  // kept from line to line, so that its storage is taken once
};

// Creates or empties the bulletin file, writes its head and leaves it open for the rest of the
// run; the header file is open only while it is copied. The bulletin may be none of the files
// it is made from, the header file and `otherInputs` (the caller log, the configuration file):
// a bulletin path that names one of them stops the run with error 75 before anything is
// created or emptied.
BulletinWriter writeBulletinHead(FileAccess& files, const text& bulletinPath,
                                 const text& headerPath, std::span<const text> otherInputs = {});

}  // namespace quorlist
