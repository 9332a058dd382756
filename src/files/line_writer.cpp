#include "files/line_writer.h"

#include "files/system_errors.h"

namespace quorlist {

void LineWriter::tally(const char* data, std::size_t size) {
  WrittenTally& written = *written_;
  written.bytes += size;
  for (std::size_t i = 0; i < size; ++i) {
    if (data[i] == '\n' && written.endsInCarriageReturn) ++written.lineEnds;
    written.endsInCarriageReturn = data[i] == '\r';
  }
}

void LineWriter::writeAll(const char* data, std::size_t size, Position where) {
  SystemAnswer answer = fileSystem_.writeBytes(handle_, data, size);
  if (answer.failed()) raiseSystemError(answer.error, where);
  tally(data, static_cast<std::size_t>(answer.value));
  if (static_cast<std::size_t>(answer.value) < size) raiseRunError(DISK_FULL, where);
}

void LineWriter::putText(const text& s, Position where) {
  putBytes(s.bytes(), where);
}

void LineWriter::putBytes(std::string_view bytes, Position where) {
  if (bytes.empty()) return;
  writeAll(bytes.data(), bytes.size(), where);
}

void LineWriter::putLineEnd(Position where) {
  writeAll("\r\n", 2, where);
}

}  // namespace quorlist
