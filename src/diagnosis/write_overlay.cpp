#include "diagnosis/write_overlay.h"

#include <algorithm>
#include <cstring>

#include "files/path_resolution.h"
#include "files/same_file.h"
#include "files/system_errors.h"
#include "files/whole_file.h"

namespace quorlist {

namespace {

bool writes(OpenMode mode) {
  return mode == OpenMode::WRITE_CREATE;
}

// Identities of the files that exist only in the overlay: a volume no host file is on.
constexpr std::uint64_t OVERLAY_VOLUME = ~std::uint64_t{0};

}  // namespace

// A disk refuses to create a name that ends in a separator as it refuses to write a directory.
int AllowingWriteProbe::writeRefusal(const std::string& path) {
  auto refusal = refusals_.find(path);
  if (refusal != refusals_.end()) return refusal->second;
  return !path.empty() && path.back() == '/' ? directoryRefusalAnswer().error : 0;
}

SystemAnswer WriteOverlay::openFile(const std::string& path, OpenMode mode) {
  const std::string key = keyOf(path);
  if (std::optional<SystemAnswer> refused = refusalOnTheWay(key, mode)) return *refused;
  return writes(mode) ? openForWriting(key) : openForReading(key, mode);
}

// A file the run created here stands in the way of a path through it as a disk's file would:
// "not a directory", or for an open that creates a name with only separators after the file,
// "is a directory". The host knows nothing of these files, so it cannot say so itself.
std::optional<SystemAnswer> WriteOverlay::refusalOnTheWay(const std::string& path,
                                                          OpenMode mode) const {
  for (std::size_t slash = path.find('/', 1); slash != std::string::npos;
       slash = path.find('/', slash + 1)) {
    if (!created(path.substr(0, slash))) continue;
    bool trailing = path.find_first_not_of('/', slash) == std::string::npos;
    return trailing && mode != OpenMode::READ_EXISTING ? directoryRefusalAnswer()
                                                       : notADirectoryAnswer();
  }
  return std::nullopt;
}

// A file the run has changed is read from memory; any other from the host, opened for reading
// only. A missing file that the mode creates is created here, where the host would allow it;
// past a way that is clear, the host's answer to the creating open comes first, since it can
// differ from the answer to reading (a name that ends in a separator).
SystemAnswer WriteOverlay::openForReading(const std::string& path, OpenMode mode) {
  if (holds(path)) return newHandle(Handle{path, true});
  SystemAnswer opened = host_.openFile(path, OpenMode::READ_EXISTING);
  if (!opened.failed()) return newHandle(Handle{path, false, static_cast<int>(opened.value)});
  if (std::optional<std::string> target = danglingTarget(path, opened)) {
    return openLinkTarget(path, *target, mode);
  }
  if (mode != OpenMode::READ_CREATE) return opened;
  if (std::optional<SystemAnswer> noWay = hostWayMissing(path, opened)) return *noWay;
  if (int refusal = probe_.writeRefusal(path); refusal != 0) return SystemAnswer::failure(refusal);
  if (!isMissingEntry(opened.error)) return opened;
  files_[path] = MemoryFile{"", true, false, files_.size() + 1};
  return newHandle(Handle{path, true});
}

// The file keeps its bytes until the run cuts it (truncateFile), as the host's would. A way that
// is not there comes first, then what the host says of the name, then what reading it shows: a
// directory refuses a write just as it refuses a read.
SystemAnswer WriteOverlay::openForWriting(const std::string& path) {
  if (!holds(path)) {
    SystemAnswer presence = hostPresence(path);
    if (std::optional<std::string> target = danglingTarget(path, presence)) {
      return openLinkTarget(path, *target, OpenMode::WRITE_CREATE);
    }
    if (std::optional<SystemAnswer> noWay = hostWayMissing(path, presence)) return *noWay;
    // Links that lead round in a loop refuse every open before any right is looked at.
    if (presence.failed() && isLinkLoop(presence.error)) return presence;
    if (int refusal = probe_.writeRefusal(path); refusal != 0)
      return SystemAnswer::failure(refusal);
    if (presence.failed() && isDirectoryRefusal(presence.error)) return presence;
    bool existing = !presence.failed() || !isMissingEntry(presence.error);
    files_[path] = MemoryFile{"", !existing, existing, files_.size() + 1};
  }
  if (std::find(writtenPaths_.begin(), writtenPaths_.end(), path) == writtenPaths_.end()) {
    writtenPaths_.push_back(path);
  }
  Handle handle{path, true};
  if (!created(path)) handle.writeFailure = probe_.writeFailure(path);
  return newHandle(handle);
}

// Where the host found nothing at `path` (its answer was `answer`) but `path` is a link, the path
// the link leads to in the end; none otherwise.
std::optional<std::string> WriteOverlay::danglingTarget(const std::string& path,
                                                        SystemAnswer answer) {
  if (!answer.failed() || !isMissingEntry(answer.error)) return std::nullopt;
  std::string target = followLinks(host_, path);
  if (target == path) return std::nullopt;
  return target;
}

// The open's own lookup of a link's target: a directory on the way to it that is missing, or a
// file there, refuses the open as it would refuse the target's own path. The run looked only
// at the way to the link.
SystemAnswer WriteOverlay::openLinkTarget(const std::string& link, const std::string& target,
                                          OpenMode mode) {
  std::string name = target.substr(0, target.find_last_not_of('/') + 1);
  if (!name.empty()) {
    FileStamp directory;
    SystemAnswer way = stampFile(hostDirectoryOf(name), directory);
    if (way.failed()) return way;
    if (!directory.isDirectory) return notADirectoryAnswer();
  }
  SystemAnswer opened = openFile(target, mode);
  if (!opened.failed() && files_.count(target) != 0) followedLinks_[link] = target;
  return opened;
}

// Success when the host opens `path` for reading, else its answer.
SystemAnswer WriteOverlay::hostPresence(const std::string& path) {
  SystemAnswer opened = host_.openFile(path, OpenMode::READ_EXISTING);
  if (!opened.failed()) host_.closeFile(static_cast<int>(opened.value));
  return opened;
}

// A disk's lookup stops at the first name on the way that is missing or no directory, so that
// answer comes before anything about the last name (which a creating open refuses as a
// directory when separators follow it). Reading the name with those separators would ask for
// a directory of the last name too, so it is read again without them.
std::optional<SystemAnswer> WriteOverlay::hostWayMissing(const std::string& path,
                                                         SystemAnswer read) {
  std::size_t last = path.find_last_not_of('/');
  if (last != std::string::npos && last + 1 < path.size()) {
    read = hostPresence(path.substr(0, last + 1));
  }
  if (read.failed() && isMissingDirectory(read.error) && !isMissingEntry(read.error)) return read;
  return std::nullopt;
}

WriteOverlay::MemoryFile& WriteOverlay::bytesOf(const std::string& path) {
  MemoryFile& file = files_[path];
  if (file.hostBytesPending) {
    file.hostBytesPending = false;
    file.bytes = readWholeFile(host_, path);
  }
  return file;
}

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
  if (opened == nullptr) return badHandleAnswer();
  if (!opened->inMemory) return host_.readAt(opened->hostHandle, offset, buffer, size);
  const std::string& bytes = bytesOf(opened->path).bytes;
  if (offset >= bytes.size()) return SystemAnswer::success(0);
  std::size_t count = std::min<std::size_t>(size, bytes.size() - offset);
  std::memcpy(buffer, bytes.data() + offset, count);
  return SystemAnswer::success(static_cast<std::int64_t>(count));
}

SystemAnswer WriteOverlay::writeBytes(int handle, const char* data, std::size_t size) {
  Handle* opened = findHandle(handle);
  if (opened == nullptr || !opened->inMemory) return badHandleAnswer();
  if (opened->writeFailure != 0) return SystemAnswer::failure(opened->writeFailure);
  std::size_t held = bytesHeld();
  std::size_t room = held >= capacity_ ? 0 : capacity_ - held;
  if (room == 0 && size > 0) return diskFullAnswer();
  std::size_t count = std::min(size, room);
  std::string& bytes = bytesOf(opened->path).bytes;
  if (bytes.size() < opened->writePosition + count) bytes.resize(opened->writePosition + count);
  bytes.replace(opened->writePosition, count, data, count);
  opened->writePosition += count;
  return SystemAnswer::success(static_cast<std::int64_t>(count));
}

SystemAnswer WriteOverlay::fileLength(int handle) {
  Handle* opened = findHandle(handle);
  if (opened == nullptr) return badHandleAnswer();
  if (!opened->inMemory) return host_.fileLength(opened->hostHandle);
  return SystemAnswer::success(static_cast<std::int64_t>(bytesOf(opened->path).bytes.size()));
}

// The path under which the overlay holds what `path` names: `path` itself, or the target of the
// dangling link it is on the host; empty where the overlay holds neither.
std::string WriteOverlay::heldPathOf(const std::string& path) {
  if (holds(path)) return keyOf(path);
  FileIdentity identity;
  std::optional<std::string> target = danglingTarget(path, host_.identifyFile(path, identity));
  return target && holds(*target) ? *target : std::string();
}

SystemAnswer WriteOverlay::identifyFile(const std::string& path, FileIdentity& identity) {
  if (std::optional<SystemAnswer> refused = refusalOnTheWay(path, OpenMode::READ_EXISTING)) {
    return *refused;
  }
  const std::string held = heldPathOf(path);
  if (!held.empty() && created(held)) {
    identity = FileIdentity{OVERLAY_VOLUME, files_.at(held).number};
    return SystemAnswer::success(0);
  }
  return host_.identifyFile(path, identity);
}

SystemAnswer WriteOverlay::stampFile(const std::string& path, FileStamp& stamp) {
  stamp = FileStamp{};
  if (std::optional<SystemAnswer> refused = refusalOnTheWay(path, OpenMode::READ_EXISTING)) {
    return *refused;
  }
  const std::string held = heldPathOf(path);
  if (held.empty()) return host_.stampFile(path, stamp);
  const MemoryFile& file = files_.at(held);
  if (file.created) {
    stamp.identity = FileIdentity{OVERLAY_VOLUME, file.number};
  } else if (SystemAnswer onHost = host_.stampFile(held, stamp); onHost.failed()) {
    return onHost;
  }
  if (!file.hostBytesPending) stamp.size = file.bytes.size();
  return SystemAnswer::success(0);
}

// Held by another program where the probe says so: the run would wait for it, and the check
// cannot know whether it is let go in time.
SystemAnswer WriteOverlay::lockForWriting(int handle, std::chrono::milliseconds /*patience*/) {
  Handle* opened = findHandle(handle);
  if (opened == nullptr || !opened->inMemory) return badHandleAnswer();
  if (!created(opened->path) && probe_.writeLockHeld(opened->path)) return lockHeldAnswer();
  return SystemAnswer::success(0);
}

SystemAnswer WriteOverlay::truncateFile(int handle) {
  Handle* opened = findHandle(handle);
  if (opened == nullptr || !opened->inMemory) return badHandleAnswer();
  MemoryFile& file = files_[opened->path];
  file.hostBytesPending = false;
  file.bytes.clear();
  return SystemAnswer::success(0);
}

void WriteOverlay::closeFile(int handle) {
  Handle* opened = findHandle(handle);
  if (opened == nullptr) return;
  if (!opened->inMemory) host_.closeFile(opened->hostHandle);
  handles_.erase(handle);
}

// The host's names with those of the files the run created in that directory.
SystemAnswer WriteOverlay::listDirectory(const std::string& directory,
                                         std::vector<std::string>& names) {
  names.clear();
  if (created(directory)) return notADirectoryAnswer();
  if (std::optional<SystemAnswer> refused = refusalOnTheWay(directory, OpenMode::READ_EXISTING)) {
    return *refused;
  }
  SystemAnswer listed = host_.listDirectory(directory, names);
  if (listed.failed()) return listed;
  for (const auto& [path, file] : files_) {
    if (file.created && hostDirectoryOf(path) == directory) names.push_back(hostEntryNameOf(path));
  }
  std::sort(names.begin(), names.end());
  names.erase(std::unique(names.begin(), names.end()), names.end());
  return listed;
}

bool WriteOverlay::entryExists(const std::string& path) {
  if (refusalOnTheWay(path, OpenMode::READ_EXISTING)) return false;
  return holds(path) || host_.entryExists(path);
}

}  // namespace quorlist
