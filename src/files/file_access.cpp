#include "files/file_access.h"

#include <algorithm>
#include <cerrno>

#include "files/path_resolution.h"
#include "files/system_errors.h"

namespace quorlist {

TextItemReader FileAccess::openTextInput(const text& path, Position where) {
  return TextItemReader(fileSystem_, openPrepared(path, OpenMode::READ_EXISTING, where));
}

LineWriter FileAccess::openLineOutput(const text& path, Position where) {
  int handle = openPrepared(path, OpenMode::WRITE_CREATE, where);
  SystemAnswer emptied = fileSystem_.truncateFile(handle);
  if (emptied.failed()) raiseSystemError(emptied.error, where);
  return LineWriter(fileSystem_, handle);
}

RecordFile FileAccess::openRecordInput(const text& path, int recordSize, Position where) {
  return RecordFile(fileSystem_, openPrepared(path, OpenMode::READ_CREATE, where), recordSize);
}

void FileAccess::closeFile(int handle) {
  auto found = std::find(openHandles_.begin(), openHandles_.end(), handle);
  if (found == openHandles_.end()) return;
  openHandles_.erase(found);
  fileSystem_.closeFile(handle);
}

void FileAccess::closeAllFiles() {
  std::vector<int> handles;
  handles.swap(openHandles_);
  for (int handle : handles)
    fileSystem_.closeFile(handle);
}

// The bad-name check comes before any call to the file system. Only a missing file leads to
// its creation, and that is the open's own doing (the mode): a missing directory is error 76
// before the open is tried, so nothing is created anywhere else.
int FileAccess::openPrepared(const text& path, OpenMode mode, Position where) {
  prepareFilePath(path, where);
  ResolvedPath resolved = resolveFilePath(fileSystem_, path);
  if (!resolved.directoryFound) raiseRunError(PATH_NOT_FOUND, where);
  openHandles_.reserve(openHandles_.size() + 1);  // so that an opened file is always registered
  SystemAnswer answer = fileSystem_.openFile(resolved.hostPath, mode);
  if (answer.failed()) {
    // The directory was found, so a missing entry is the file itself.
    if (answer.error == ENOENT && mode == OpenMode::READ_EXISTING) {
      raiseRunError(FILE_NOT_FOUND, where);
    }
    raiseSystemError(answer.error, where);
  }
  int handle = static_cast<int>(answer.value);
  openHandles_.push_back(handle);
  return handle;
}

}  // namespace quorlist
