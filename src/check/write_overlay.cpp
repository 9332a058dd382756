/*
 * Plays a run's file access with its writes kept in memory, while the host's files are opened for
 * reading only. files_ holds the bytes of each path that was created or opened for writing, and
 * handles_ ties a handle number either to such a path or to a host handle. openFile chooses the
 * way in by mode, and the calls on a handle then go to memory or to the host by its inMemory mark.
 * The host's old bytes are fetched when first needed, and not at all if truncateFile comes before
 * that.
 */
#include "check/write_overlay.h"

#include <algorithm>
#include <cerrno>
#include <cstring>

#include "files/path_resolution.h"

namespace quorlist {

namespace {

// READ_CREATE does not count as writing, although it may create a file; openForReading deals with
// that.
bool writes(OpenMode mode) {
  return mode == OpenMode::WRITE_CREATE;
}

// Identities of the files that exist only in the overlay: a volume no host file is on.
constexpr std::uint64_t OVERLAY_VOLUME = ~std::uint64_t{0};

}  // namespace

// Writing is allowed unless a refusal was set for exactly this spelling of the path.
int AllowingWriteProbe::writeRefusal(const std::string& path) {
  auto refusal = refusals_.find(path);
  return refusal == refusals_.end() ? 0 : refusal->second;
}

SystemAnswer WriteOverlay::openFile(const std::string& path, OpenMode mode) {
  return writes(mode) ? openForWriting(path, mode) : openForReading(path, mode);
}

// A file the run has changed is read from memory; any other from the host, opened for reading
// only. A missing file that the mode creates is created here, where the host would allow it.
SystemAnswer WriteOverlay::openForReading(const std::string& path, OpenMode mode) {
  // Memory comes before the host, so a file that the run wrote and opens again shows the run's
  // bytes.
  if (holds(path)) return newHandle(Handle{path, true});
  SystemAnswer opened = host_.openFile(path, OpenMode::READ_EXISTING);
  if (!opened.failed()) return newHandle(Handle{path, false, static_cast<int>(opened.value)});
  // Only a file that is not there may be created; any other failure goes back to the caller as the
  // host gave it.
  if (opened.error != ENOENT || mode != OpenMode::READ_CREATE) return opened;
  if (int refusal = probe_.writeRefusal(path); refusal != 0) return SystemAnswer::failure(refusal);
  // The right side of an assignment is evaluated first since C++17, so the size is taken before
  // the new entry goes in, and the first file gets number 1.
  files_[path] = MemoryFile{"", true, false, files_.size() + 1};
  return newHandle(Handle{path, true});
}

// The file keeps its bytes until the run cuts it (truncateFile), as the host's would. What the
// host itself says of the name comes first: a directory, or a path through a file, refuses a
// write just as it refuses a read.
SystemAnswer WriteOverlay::openForWriting(const std::string& path, OpenMode /*mode*/) {
  // A path already held was judged when it entered files_, so it is not judged again.
  if (!holds(path)) {
    int presence = hostPresence(path);
    if (presence == EISDIR || presence == ENOTDIR) return SystemAnswer::failure(presence);
    if (int refusal = probe_.writeRefusal(path); refusal != 0)
      return SystemAnswer::failure(refusal);
    // Any answer but ENOENT counts as existing, so a file that may be written but not read is not
    // taken for one the run created.
    bool existing = presence != ENOENT;
    files_[path] = MemoryFile{"", !existing, existing, files_.size() + 1};
  }
  // Keeps each path once, in the order of first opening. Opening for writing is enough to be
  // listed, even if no byte follows.
  if (std::find(writtenPaths_.begin(), writtenPaths_.end(), path) == writtenPaths_.end()) {
    writtenPaths_.push_back(path);
  }
  return newHandle(Handle{path, true});
}

// 0 when the host opens `path` for reading, else the error code it answers (ENOENT: nothing is
// there).
int WriteOverlay::hostPresence(const std::string& path) {
  SystemAnswer opened = host_.openFile(path, OpenMode::READ_EXISTING);
  if (opened.failed()) return opened.error;
  host_.closeFile(static_cast<int>(opened.value));
  return 0;
}

// Gives the file's current bytes, reading the host's the first time. Callers pass the path of an
// in-memory handle, whose entry exists; for another path, operator[] would add an empty one.
WriteOverlay::MemoryFile& WriteOverlay::bytesOf(const std::string& path) {
  MemoryFile& file = files_[path];
  if (file.hostBytesPending) {
    file.hostBytesPending = false;
    file.bytes = readHostFile(host_, path);
  }
  return file;
}

// Numbers only count up, so a closed handle's number is not given to a later file and calls on it
// answer EBADF.
SystemAnswer WriteOverlay::newHandle(Handle handle) {
  int number = nextHandle_++;
  handles_[number] = std::move(handle);
  return SystemAnswer::success(number);
}

WriteOverlay::Handle* WriteOverlay::findHandle(int handle) {
  auto found = handles_.find(handle);
  return found == handles_.end() ? nullptr : &found->second;
}

std::size_t WriteOverlay::bytesHeld() const {
  std::size_t held = 0;
  for (const auto& [path, file] : files_)
    held += file.bytes.size();
  return held;
}

SystemAnswer WriteOverlay::readAt(int handle, std::uint64_t offset, char* buffer,
                                  std::size_t size) {
  Handle* opened = findHandle(handle);
  if (opened == nullptr) return SystemAnswer::failure(EBADF);
  if (!opened->inMemory) return host_.readAt(opened->hostHandle, offset, buffer, size);
  const std::string& bytes = bytesOf(opened->path).bytes;
  // Reading at or past the end gives 0 bytes, the sign of the file's end, and keeps the
  // subtraction below from wrapping round.
  if (offset >= bytes.size()) return SystemAnswer::success(0);
  // With 10 bytes held, a read of 4 at offset 8 gives 2.
  std::size_t count = std::min<std::size_t>(size, bytes.size() - offset);
  std::memcpy(buffer, bytes.data() + offset, count);
  return SystemAnswer::success(static_cast<std::int64_t>(count));
}

SystemAnswer WriteOverlay::writeBytes(int handle, const char* data, std::size_t size) {
  Handle* opened = findHandle(handle);
  if (opened == nullptr || !opened->inMemory) return SystemAnswer::failure(EBADF);
  std::size_t held = bytesHeld();
  // The comparison keeps the unsigned subtraction from wrapping round. With a capacity of 100 and
  // 90 held, appending 25 bytes stores 10 and answers 10; the next write fails with ENOSPC, as on
  // a full disk.
  std::size_t room = held >= capacity_ ? 0 : capacity_ - held;
  if (room == 0 && size > 0) return SystemAnswer::failure(ENOSPC);
  std::size_t count = std::min(size, room);
  std::string& bytes = bytesOf(opened->path).bytes;
  // The string must reach the end of the write first, because replace throws when its position
  // lies past the end. Any gap is filled with zero bytes, and bytes after the written part stay.
  if (bytes.size() < opened->writePosition + count) bytes.resize(opened->writePosition + count);
  bytes.replace(opened->writePosition, count, data, count);
  opened->writePosition += count;
  return SystemAnswer::success(static_cast<std::int64_t>(count));
}

SystemAnswer WriteOverlay::fileLength(int handle) {
  Handle* opened = findHandle(handle);
  if (opened == nullptr) return SystemAnswer::failure(EBADF);
  if (!opened->inMemory) return host_.fileLength(opened->hostHandle);
  return SystemAnswer::success(static_cast<std::int64_t>(bytesOf(opened->path).bytes.size()));
}

SystemAnswer WriteOverlay::identifyFile(const std::string& path, FileIdentity& identity) {
  // Only files that the run created need an identity of their own. A host file that was merely
  // changed keeps the host's, so another spelling of its path still compares as the same file.
  if (created(path)) {
    identity = FileIdentity{OVERLAY_VOLUME, files_.at(path).number};
    return SystemAnswer::success(0);
  }
  return host_.identifyFile(path, identity);
}

// Nothing outside shares the memory, so the lock is granted at once and the patience goes unused.
SystemAnswer WriteOverlay::lockForWriting(int handle, std::chrono::milliseconds /*patience*/) {
  Handle* opened = findHandle(handle);
  if (opened == nullptr || !opened->inMemory) return SystemAnswer::failure(EBADF);
  return SystemAnswer::success(0);
}

SystemAnswer WriteOverlay::truncateFile(int handle) {
  Handle* opened = findHandle(handle);
  if (opened == nullptr || !opened->inMemory) return SystemAnswer::failure(EBADF);
  // Goes to files_ directly, as bytesOf would read the host's bytes only to drop them. The
  // handle's write position stays where it was.
  MemoryFile& file = files_[opened->path];
  file.hostBytesPending = false;
  file.bytes.clear();
  return SystemAnswer::success(0);
}

// Only the handle goes away; the bytes stay in files_ for a later opening. An unknown number is
// ignored.
void WriteOverlay::closeFile(int handle) {
  Handle* opened = findHandle(handle);
  if (opened == nullptr) return;
  if (!opened->inMemory) host_.closeFile(opened->hostHandle);
  handles_.erase(handle);
}

// The host's names with those of the files the run created in that directory.
SystemAnswer WriteOverlay::listDirectory(const std::string& directory,
                                         std::vector<std::string>& names) {
  SystemAnswer listed = host_.listDirectory(directory, names);
  if (listed.failed()) return listed;
  for (const auto& [path, file] : files_) {
    // Changed host files are in the host's list already, so only created ones are added.
    if (file.created && hostDirectoryOf(path) == directory) names.push_back(hostEntryNameOf(path));
  }
  // unique removes only neighbouring duplicates, so the names must be sorted first.
  std::sort(names.begin(), names.end());
  names.erase(std::unique(names.begin(), names.end()), names.end());
  return listed;
}

bool WriteOverlay::entryExists(const std::string& path) {
  return holds(path) || host_.entryExists(path);
}

// Reads at most the given number of bytes. A file that cannot be opened gives an empty string, the
// same as an empty file, so callers that must tell them apart have to ask otherwise.
std::string readHostFile(FileSystem& host, const std::string& path, std::size_t most) {
  std::string bytes;
  SystemAnswer opened = host.openFile(path, OpenMode::READ_EXISTING);
  if (opened.failed()) return bytes;
  int handle = static_cast<int>(opened.value);
  std::string block(65536, '\0');
  while (bytes.size() < most) {
    // The last request is cut to what is still wanted: for a limit of 100,000 the requests are
    // 65,536 and then 34,464 bytes, if the first is filled.
    SystemAnswer got = host.readAt(handle, bytes.size(), block.data(),
                                   std::min(block.size(), most - bytes.size()));
    // An error ends the loop just as the file's end does, and what was read before it is returned.
    if (got.failed() || got.value <= 0) break;
    bytes.append(block.data(), static_cast<std::size_t>(got.value));
  }
  host.closeFile(handle);
  return bytes;
}

}  // namespace quorlist
