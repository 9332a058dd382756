// A file read as fixed-size records at byte offsets: the caller log. Nothing is cached; every
// read is one positioned read of the file as it is at that moment.
#pragma once

#include <algorithm>
#include <cstdint>
#include <string>

#include "core/run_error.h"
#include "files/file_system.h"
#include "files/system_errors.h"

namespace quorlist {

class RecordFile {
 public:
  RecordFile(FileSystem& fileSystem, int handle, int recordSize)
      : fileSystem_(fileSystem), handle_(handle), recordSize_(recordSize) {}

  // The file's length now, in bytes.
  std::uint64_t fileLength(Position where);
  // Up to recordSize() bytes from `offset` into `buffer` (which holds at least recordSize()
  // bytes), fewer at the end of the file, in one read; the number of bytes read. Defined here:
  // a scan makes one such read per record.
  std::size_t readRecordInto(std::uint64_t offset, char* buffer, Position where) {
    auto size = static_cast<std::size_t>(recordSize_);
    SystemAnswer answer = fileSystem_.readAt(handle_, offset, buffer, size);
    if (answer.failed()) raiseSystemError(answer.error, where);
    return std::min(static_cast<std::size_t>(answer.value), size);
  }
  // The same read, handed back as a string.
  std::string readRecordBytes(std::uint64_t offset, Position where);

  int recordSize() const { return recordSize_; }
  int handle() const { return handle_; }

 private:
  FileSystem& fileSystem_;
  int handle_;
  int recordSize_;
};

}  // namespace quorlist
