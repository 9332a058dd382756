// Every file a run touches is opened through here, and every open file is remembered so that
// closeAllFiles can close them at the end of the run or at the error stop. Paths are prepared
// (cut to 255 bytes, a-z made upper case, run error 64 for an empty name or one holding * or ?)
// and matched on a file system where case matters before any call to the file system.
#pragma once

#include <vector>

#include "core/run_error.h"
#include "files/file_system.h"
#include "files/line_writer.h"
#include "files/record_file.h"
#include "files/text_item_reader.h"
#include "text/text.h"

namespace quorlist {

class FileAccess {
 public:
  explicit FileAccess(FileSystem& fileSystem) : fileSystem_(fileSystem) {}
  FileAccess(const FileAccess&) = delete;
  FileAccess& operator=(const FileAccess&) = delete;

  // An existing file for reading items. Run error 53 when it does not exist (nothing is
  // created), 64 for a bad name, the failure table's number for any other refusal.
  TextItemReader openTextInput(const text& path, Position where);
  // A file for writing lines, created when missing and then empty.
  LineWriter openLineOutput(const text& path, Position where);
  // A file of fixed-size records for reading, created empty when missing.
  RecordFile openRecordInput(const text& path, int recordSize, Position where);

  // Closes one file of the run; a file that is not open is left alone.
  void closeFile(int handle);
  // Closes every open file of the run; with none open it does nothing.
  void closeAllFiles();

  FileSystem& fileSystem() { return fileSystem_; }

 private:
  int openPrepared(const text& path, OpenMode mode, Position where);

  FileSystem& fileSystem_;
  std::vector<int> openHandles_;
};

}  // namespace quorlist
