// Writes a file line by line with no buffer of its own: each putText is one write, each
// putLineEnd one write of the bytes 13, 10, so the file always holds exactly what was written.
#pragma once

#include <string_view>

#include "core/run_error.h"
#include "files/file_system.h"
#include "text/text.h"

namespace quorlist {

class LineWriter {
 public:
  LineWriter(FileSystem& fileSystem, int handle) : fileSystem_(fileSystem), handle_(handle) {}

  // Hands the bytes to the file in one write; the empty text writes nothing. Run error 61 when
  // the file system takes fewer bytes (they stay in the file), the failure table's number for
  // any other refusal.
  void putText(const text& s, Position where);
  // The same for bytes that are not held in a text.
  void putBytes(std::string_view bytes, Position where);
  void putLineEnd(Position where);

  int handle() const { return handle_; }

 private:
  void writeAll(const char* data, std::size_t size, Position where);

  FileSystem& fileSystem_;
  int handle_;
};

}  // namespace quorlist
