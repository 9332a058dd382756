#include "files/file_access.h"

#include <algorithm>

#include "files/same_file.h"
#include "files/system_errors.h"

namespace quorlist {

namespace {

// What is left of the time until `deadline`, rounded up so that a wait that took no measurable
// time leaves the whole patience.
std::chrono::milliseconds patienceLeft(std::chrono::steady_clock::time_point deadline) {
  auto left =
      std::chrono::ceil<std::chrono::milliseconds>(deadline - std::chrono::steady_clock::now());
  return std::max(left, std::chrono::milliseconds(0));
}

}  // namespace

TextItemReader FileAccess::openTextInput(const text& path, Position where) {
  return TextItemReader(fileSystem_, openPrepared(path, OpenMode::READ_EXISTING, where));
}

// The file is opened without being cut, so that a run that waits for its turn has not yet
// taken away what the run before it is writing. The wait for the open and the wait for the lock
// share one patience.
LineWriter FileAccess::openLineOutput(const text& path, Position where,
                                      std::span<const text> inputs) {
  ResolvedPath resolved = prepareAndResolve(path, where);
  refuseInputs(resolved.hostPath, inputs, where);
  const auto deadline = std::chrono::steady_clock::now() + LINE_OUTPUT_LOCK_PATIENCE;
  int handle =
      openResolved(resolved.hostPath, OpenMode::WRITE_CREATE, where, LINE_OUTPUT_LOCK_PATIENCE);
  WrittenTally& written = opened_.back().second.written;
  waitForTurn(handle, where, patienceLeft(deadline));
  SystemAnswer emptied = fileSystem_.truncateFile(handle);
  if (emptied.failed()) raiseSystemError(emptied.error, where);
  return LineWriter(fileSystem_, handle, written);
}

RecordFile FileAccess::openRecordInput(const text& path, int recordSize, Position where) {
  return RecordFile(fileSystem_, openPrepared(path, OpenMode::READ_CREATE, where), recordSize);
}

OpenedFile* FileAccess::openedAt(Position where) {
  for (auto opened = opened_.rbegin(); opened != opened_.rend(); ++opened) {
    if (opened->first == where) return &opened->second;
  }
  return nullptr;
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

void FileAccess::refuseInputs(const std::string& hostPath, std::span<const text> inputs,
                              Position where) {
  if (firstOnSameFile(fileSystem_, hostPath, inputs)) raiseRunError(ACCESS_REFUSED, where);
}

// A file system that keeps no locks (a network drive without a lock service) cannot give
// turns; the file is then written as it was before locks were taken, rather than not at all.
void FileAccess::waitForTurn(int handle, Position where, std::chrono::milliseconds patience) {
  SystemAnswer locked = waitGivingWay(patience, [&](std::chrono::milliseconds slice) {
    return fileSystem_.lockForWriting(handle, slice);
  });
  if (!locked.failed() || isLockingUnsupported(locked.error)) return;
  raiseSystemError(locked.error, where);
}

// The file system's wait, in slices with the stop question between them. An answer that comes
// before its slice is over is the file system's last word: it does not wait for that holder
// (a file system in memory, an open that POSIX never makes wait), so it is not asked again.
SystemAnswer FileAccess::waitGivingWay(
    std::chrono::milliseconds patience,
    const std::function<SystemAnswer(std::chrono::milliseconds)>& wait) {
  if (!stopRequested_ || patience.count() == 0) return wait(patience);
  const auto deadline = std::chrono::steady_clock::now() + patience;
  for (;;) {
    const auto slice = std::min(STOP_QUESTION_INTERVAL, patienceLeft(deadline));
    const auto started = std::chrono::steady_clock::now();
    SystemAnswer answer = wait(slice);
    if (!answer.failed() || !isHeldByAnother(answer.error)) return answer;
    if (std::chrono::steady_clock::now() - started < slice || patienceLeft(deadline).count() == 0)
      return answer;
    if (stopRequested_()) {
      gaveWay_ = true;
      return answer;
    }
  }
}

// The record of the open is made before the open, so that an opened file is always both
// registered and remembered; an open that fails leaves no record.
int FileAccess::openResolved(const std::string& hostPath, OpenMode mode, Position where,
                             std::chrono::milliseconds patience) {
  openHandles_.reserve(openHandles_.size() + 1);
  const bool created = mode != OpenMode::READ_EXISTING && isMissing(hostPath);
  opened_.push_back({where, OpenedFile{hostPath, created, {}}});
  SystemAnswer answer = waitGivingWay(patience, [&](std::chrono::milliseconds slice) {
    return fileSystem_.openFileWaiting(hostPath, mode, slice);
  });
  if (answer.failed()) {
    opened_.pop_back();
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

// Only a missing entry is created by an open that creates: a file there, or an answer that
// tells nothing, is not.
bool FileAccess::isMissing(const std::string& hostPath) {
  FileIdentity identity;
  SystemAnswer found = fileSystem_.identifyFile(hostPath, identity);
  return found.failed() && isMissingEntry(found.error);
}

}  // namespace quorlist
