// Writes a file line by line with no buffer of its own: each putText is one write, each
// putLineEnd one write of the bytes 13, 10, so the file always holds exactly what was written.
#pragma once

#include <cstdint>
#include <string_view>

#include "core/run_error.h"
#include "files/file_system.h"
#include "text/text.h"

namespace quorlist {

// What a writer has handed to its file: the bytes the file system took, and the line ends (CR
// LF pairs) among them, wherever the pieces began and ended.
struct WrittenTally {
  std::uint64_t bytes = 0;
  std::uint64_t lineEnds = 0;
  bool endsInCarriageReturn = false;
};

class LineWriter {
 public:
  // `written` is where the writer counts what the file took; it outlives the writer.
  LineWriter(FileSystem& fileSystem, int handle, WrittenTally& written)
      : fileSystem_(fileSystem), handle_(handle), written_(&written) {}

  // Hands the bytes to the file in one write; the empty text writes nothing. Run error 61 when
  // the file system takes fewer bytes (they stay in the file), the failure table's number for
  // any other refusal.
  void putText(const text& s, Position where);
  // The same for bytes that are not held in a text.
  void putBytes(std::string_view bytes, Position where);
  // putBytes for bytes that hold neither a carriage return nor a line feed (a line whose
  // control bytes were made spaces): the tally needs no search of them.
  void putPlainBytes(std::string_view bytes, Position where);
  void putLineEnd(Position where);

  int handle() const { return handle_; }
  const WrittenTally& written() const { return *written_; }

 private:
  // `plain`: the bytes hold neither a carriage return nor a line feed.
  void writeAll(const char* data, std::size_t size, bool plain, Position where);
  void tally(const char* data, std::size_t size);
  void tallyPlain(std::size_t size);

  FileSystem& fileSystem_;
  int handle_;
  WrittenTally* written_;
};

}  // namespace quorlist
