#include "files/file_access.h"

#include <algorithm>

#include "files/same_file.h"
#include "files/system_errors.h"

namespace quorlist {

TextItemReader FileAccess::openTextInput(const text& path, Position where) {
  return TextItemReader(fileSystem_, openPrepared(path, OpenMode::READ_EXISTING, where));
}

// The file is opened without being cut, so that a run that waits for its turn has not yet
// taken away what the run before it is writing.
LineWriter FileAccess::openLineOutput(const text& path, Position where,
                                      std::span<const text> inputs) {
  ResolvedPath resolved = prepareAndResolve(path, where);
  refuseInputs(resolved.hostPath, inputs, where);
  int handle = openResolved(resolved.hostPath, OpenMode::WRITE_CREATE, where);
  waitForTurn(handle, where);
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

int FileAccess::openPrepared(const text& path, OpenMode mode, Position where) {
  return openResolved(prepareAndResolve(path, where).hostPath, mode, where);
}

// The bad-name check comes before any call to the file system. Only a missing file leads to
// its creation, and that is the open's own doing (the mode): a missing directory is error 76
// before the open is tried, so nothing is created anywhere else.
ResolvedPath FileAccess::prepareAndResolve(const text& path, Position where) {
  prepareFilePath(path, where);
  ResolvedPath resolved = resolveFilePath(fileSystem_, path);
  if (!resolved.directoryFound) raiseRunError(PATH_NOT_FOUND, where);
  return resolved;
}

// The output is identified once, each input once.
void FileAccess::refuseInputs(const std::string& hostPath, std::span<const text> inputs,
                              Position where) {
  if (inputs.empty()) return;
  NamedFile output = identifyNamedFile(fileSystem_, hostPath);
  for (const text& input : inputs) {
    if (!isGoodFileName(input)) continue;
    ResolvedPath resolved = resolveFilePath(fileSystem_, input);
    if (!resolved.directoryFound) continue;
    if (namesSameFile(fileSystem_, output, identifyNamedFile(fileSystem_, resolved.hostPath))) {
      raiseRunError(ACCESS_REFUSED, where);
    }
  }
}

// A file system that keeps no locks (a network drive without a lock service) cannot give
// turns; the file is then written as it was before locks were taken, rather than not at all.
void FileAccess::waitForTurn(int handle, Position where) {
  SystemAnswer locked = fileSystem_.lockForWriting(handle, LINE_OUTPUT_LOCK_PATIENCE);
  if (!locked.failed() || isLockingUnsupported(locked.error)) return;
  raiseSystemError(locked.error, where);
}

int FileAccess::openResolved(const std::string& hostPath, OpenMode mode, Position where) {
  openHandles_.reserve(openHandles_.size() + 1);  // so that an opened file is always registered
  SystemAnswer answer = fileSystem_.openFile(hostPath, mode);
  if (answer.failed()) {
    // The directory was found, so a missing entry is the file itself.
    if (isMissingEntry(answer.error) && mode == OpenMode::READ_EXISTING) {
      raiseRunError(FILE_NOT_FOUND, where);
    }
    raiseSystemError(answer.error, where);
  }
  int handle = static_cast<int>(answer.value);
  openHandles_.push_back(handle);
  return handle;
}

}  // namespace quorlist
