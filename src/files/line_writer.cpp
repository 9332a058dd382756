#include "files/line_writer.h"

#include <cstring>

#include "files/system_errors.h"

namespace quorlist {

// Each line feed found ends a line when a carriage return stands just before it, in these bytes
// or at the end of those written before them.
void LineWriter::tally(const char* data, std::size_t size) {
  if (size == 0) return;
  WrittenTally& written = *written_;
  written.bytes += size;
  const char* end = data + size;
  for (const char* feed = static_cast<const char*>(std::memchr(data, '\n', size)); feed != nullptr;
       feed = static_cast<const char*>(
           std::memchr(feed + 1, '\n', static_cast<std::size_t>(end - feed - 1)))) {
    if (feed == data ? written.endsInCarriageReturn : feed[-1] == '\r') ++written.lineEnds;
  }
  written.endsInCarriageReturn = end[-1] == '\r';
}

// Bytes with no carriage return and no line feed end no line, and leave none begun.
void LineWriter::tallyPlain(std::size_t size) {
  if (size == 0) return;
  written_->bytes += size;
  written_->endsInCarriageReturn = false;
}

void LineWriter::writeAll(const char* data, std::size_t size, bool plain, Position where) {
  SystemAnswer answer = fileSystem_.writeBytes(handle_, data, size);
  if (answer.failed()) raiseSystemError(answer.error, where);
  if (plain) {
    tallyPlain(static_cast<std::size_t>(answer.value));
  } else {
    tally(data, static_cast<std::size_t>(answer.value));
  }
  if (static_cast<std::size_t>(answer.value) < size) raiseRunError(DISK_FULL, where);
}

void LineWriter::putText(const text& s, Position where) {
  putBytes(s.bytes(), where);
}

void LineWriter::putBytes(std::string_view bytes, Position where) {
  if (bytes.empty()) return;
  writeAll(bytes.data(), bytes.size(), false, where);
}

void LineWriter::putPlainBytes(std::string_view bytes, Position where) {
  if (bytes.empty()) return;
  writeAll(bytes.data(), bytes.size(), true, where);
}

// The tally of a line end needs no search: a whole one is one more line end, and a carriage
// return alone is where a later line feed would end one.
void LineWriter::putLineEnd(Position where) {
  SystemAnswer answer = fileSystem_.writeBytes(handle_, "\r\n", 2);
  if (answer.failed()) raiseSystemError(answer.error, where);
  WrittenTally& written = *written_;
  if (answer.value >= 2) {
    written.bytes += 2;
    written.lineEnds += 1;
    written.endsInCarriageReturn = false;
    return;
  }
  if (answer.value == 1) {
    written.bytes += 1;
    written.endsInCarriageReturn = true;
  }
  raiseRunError(DISK_FULL, where);
}

}  // namespace quorlist
