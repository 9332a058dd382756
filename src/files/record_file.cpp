/*
 * Asks the file system afresh on each call and turns failed answers into run errors at the
 * caller's position.
 */
#include "files/record_file.h"

#include "files/system_errors.h"

namespace quorlist {

std::uint64_t RecordFile::fileLength(Position where) {
  SystemAnswer answer = fileSystem_.fileLength(handle_);
  if (answer.failed()) raiseSystemError(answer.error, where);
  return static_cast<std::uint64_t>(answer.value);
}

std::string RecordFile::readRecordBytes(std::uint64_t offset, Position where) {
  std::string bytes(static_cast<std::size_t>(recordSize_), '\0');
  // Only ever shrinks: with 128-byte records, a 40-byte tail yields 40 bytes, without zero
  // padding.
  bytes.resize(readRecordInto(offset, bytes.data(), where));
  return bytes;
}

}  // namespace quorlist
