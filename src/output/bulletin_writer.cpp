#include "output/bulletin_writer.h"

#include <cstdint>
#include <cstring>
#include <initializer_list>
#include <vector>

#include "core/counting.h"
#include "core/version.h"
#include "text/sixteen_bytes.h"

namespace quorlist {

const text OPENING_CONTROL_LINE = "{NS";
const text CLOSING_CONTROL_LINE = "{PB";
const text TRAILER_CREDIT = " - quorlist";
const text TRAILER_ADVERT = "Updated after every call: see who was on before you.";

namespace {

// The most empty lines the tail writes: its 16-bit loop counter must be able to step past the
// count. A larger configured value writes this many; a value below the 16-bit range none.
inline constexpr float MOST_BLANK_LINES = 32766.0F;
inline constexpr float FEWEST_BLANK_LINES = -32768.0F;

void writeLine(LineWriter& writer, const text& line, Position where) {
  writer.putText(line, where);
  writer.putLineEnd(where);
}

// Runs after the opening line is written, so a header that cannot be opened leaves that line in
// the bulletin. The callback always answers true, so the whole header is copied.
void copyHeader(FileAccess& files, LineWriter& writer, const text& headerPath) {
  TextItemReader header = files.openTextInput(headerPath, Position::OPEN_HEADER);
  readHeaderItems(header, [&](const text& item) {
    writeLine(writer, item, Position::WRITE_BULLETIN_HEAD);
    return true;
  });
  files.closeFile(header.handle());
}

// One line written as several pieces, each its own write, then the line end.
void writePieces(LineWriter& writer, std::initializer_list<text> pieces, Position where) {
  for (const text& piece : pieces)
    writer.putText(piece, where);
  writer.putLineEnd(where);
}

void writeColumnHeading(LineWriter& writer) {
  // The gaps set the columns: 5 + 21 characters put TIME ON at column 27, FROM follows at 40 and
  // BAUD RATE at 61. Changing a word's length means changing the gap after it.
  writePieces(writer,
              {" WHO ", spaceText(21), "TIME ON", spaceText(6), "FROM", spaceText(17), "BAUD RATE"},
              Position::WRITE_BULLETIN_HEAD);
}

bool isControlByte(char c) {
  // Where char is signed, byte 225 would read as -31 and pass for a control byte; the cast keeps
  // bytes from 128 up out of the test.
  auto code = static_cast<unsigned char>(c);
  return code < 32 || code == 127;
}

std::int16_t blankLineCount(float trailingBlankLines) {
  // Bounded while still a float, so that the rounding gets a value that fits 16 bits: 40000
  // becomes 32766, and -40000 becomes -32768, which writes no lines.
  float bounded = trailingBlankLines;
  if (bounded > MOST_BLANK_LINES) bounded = MOST_BLANK_LINES;
  if (bounded < FEWEST_BLANK_LINES) bounded = FEWEST_BLANK_LINES;
  return roundToCount(bounded, Position::COUNT_BLANK_LINES);
}

void copyWithoutControlBytes(const char* from, char* to) {
  SixteenBytes bytes;
  loadSixteen(from, bytes);
  auto control = reinterpret_cast<SixteenBytes>((bytes < 32) | (bytes == 127));
  bytes = (bytes & ~control) | (control & ' ');
  std::memcpy(to, &bytes, sizeof bytes);
}

// `line` with each control byte a space, into `plain`: 16 bytes at a time, the last 16 taken
// again from the line's end when its length is no multiple of 16 (what they give is the same).
void copyPlain(std::string_view line, char* plain) {
  constexpr std::size_t WIDTH = sizeof(SixteenBytes);
  if (line.size() < WIDTH) {
    for (std::size_t at = 0; at < line.size(); ++at)
      plain[at] = isControlByte(line[at]) ? ' ' : line[at];
    return;
  }
  auto copyAt = [&](std::size_t at) { copyWithoutControlBytes(line.data() + at, plain + at); };
  for (std::size_t at = 0; at + WIDTH <= line.size(); at += WIDTH)
    copyAt(at);
  copyAt(line.size() - WIDTH);
}

}  // namespace

BulletinWriter writeBulletinHead(FileAccess& files, const text& bulletinPath,
                                 const text& headerPath, std::span<const text> otherInputs) {
  // The header path joins the other inputs before the output is opened, because openLineOutput
  // must compare them all with the bulletin path before it empties anything.
  std::vector<text> inputs{headerPath};
  inputs.insert(inputs.end(), otherInputs.begin(), otherInputs.end());
  LineWriter writer = files.openLineOutput(bulletinPath, Position::OPEN_BULLETIN, inputs);
  writeLine(writer, OPENING_CONTROL_LINE, Position::WRITE_BULLETIN_HEAD);
  copyHeader(files, writer, headerPath);
  writeColumnHeading(writer);
  return BulletinWriter(writer);
}

// An entry line (at most 76 bytes) is made plain in a buffer on the stack; a longer line, which
// only a test hands over, in storage kept from line to line.
void BulletinWriter::writeEntryLine(std::string_view entryLine) {
  char onStack[INLINE_TEXT_CAPACITY];
  char* plain = onStack;
  if (entryLine.size() > sizeof onStack) {
    plainLine_.resize(entryLine.size());
    plain = plainLine_.data();
  }
  copyPlain(entryLine, plain);
  writer_.putPlainBytes(std::string_view(plain, entryLine.size()), Position::WRITE_ENTRY_LINE);
  writer_.putLineEnd(Position::WRITE_ENTRY_LINE);
}

void BulletinWriter::writeBulletinTail(float trailingBlankLines) {
  std::int16_t count = blankLineCount(trailingBlankLines);
  // With a count of 32766 the last step takes `line` to 32767, which still fits and ends the loop;
  // a count of 32767 would need 32768.
  for (std::int16_t line = 1; line <= count;
       line = toCount(line + 1, Position::COUNT_BLANK_LINES)) {
    writer_.putLineEnd(Position::WRITE_BULLETIN_TAIL);
  }
  writePieces(writer_, {"Last Callers Log v", VERSION, TRAILER_CREDIT},
              Position::WRITE_BULLETIN_TAIL);
  writeLine(writer_, TRAILER_ADVERT, Position::WRITE_BULLETIN_TAIL);
  writeLine(writer_, CLOSING_CONTROL_LINE, Position::WRITE_BULLETIN_TAIL);
}

}  // namespace quorlist
