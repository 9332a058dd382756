/*
 * Plays a disk out of maps keyed by canonical path, so tests can run file code without real files.
 * The file system calls that take a spelling send it through walk to a key, then look that key up
 * in files_, links_ or directories_. An open binds the key to a handle, and later reads, writes
 * and locks go by that handle. Test-side setters such as addFile skip walk and store under the
 * canonical spelling. Changes to a file's bytes go through touch, whose single counter is the
 * clock behind the stamps.
 */
#include "testing/memory_file_system.h"

#include <algorithm>
#include <cstring>

#include "files/path_resolution.h"
#include "testing/host_errors.h"

namespace quorlist::testing {

// Both starting points of walk must be directories, or "./x" would be refused at its second name.
MemoryFileSystem::MemoryFileSystem() : directories_{".", "/"} {}

// Works on the text alone and knows nothing of links: "a/./b//../c" gives "a/c", and an empty path
// gives ".". Callers that must honour links go through walk, which calls this one step at a time.
std::string MemoryFileSystem::canonical(const std::string& path) {
  const bool absolute = !path.empty() && path.front() == '/';
  std::vector<std::string> parts;
  std::size_t start = 0;
  while (start <= path.size()) {
    std::size_t slash = path.find('/', start);
    if (slash == std::string::npos) slash = path.size();
    std::string part = path.substr(start, slash - start);
    start = slash + 1;
    if (part.empty() || part == ".") continue;
    // A ".." takes back the name before it. With none to take back, it is dropped in an absolute
    // path ("/../a" is "/a") and kept in a relative one ("../a").
    if (part == ".." && !parts.empty() && parts.back() != "..") {
      parts.pop_back();
    } else if (part != ".." || !absolute) {
      parts.push_back(std::move(part));
    }
  }
  std::string joined = absolute ? "/" : "";
  for (const std::string& part : parts) {
    if (!joined.empty() && joined.back() != '/') joined += '/';
    joined += part;
  }
  return joined.empty() ? "." : joined;
}

// The current directory's parents ("..", "../.." and so on) are directories, as on a disk, even
// though nothing above the current directory is ever added.
bool MemoryFileSystem::isDirectory(const std::string& key) const {
  if (directories_.count(key) != 0) return true;
  // Steps over the key three characters at a time, the length of "../": "../.." passes, while
  // "../x" and "..a" fail.
  for (std::size_t at = 0; at < key.size(); at += 3) {
    if (key.compare(at, 2, "..") != 0 || (at + 2 < key.size() && key[at + 2] != '/')) return false;
  }
  return !key.empty();
}

// Adds no parent directories: after addFile("a/b") alone, opening "a/b" fails with a missing
// directory until "a" is added too. Replacing a file's bytes this way keeps its identity.
void MemoryFileSystem::addFile(const std::string& path, const std::string& bytes) {
  files_[canonical(path)] = bytes;
  touch(canonical(path));
}

void MemoryFileSystem::removeFile(const std::string& path) {
  files_.erase(canonical(path));
  links_.erase(canonical(path));
  // Forgetting the number makes a file added later under this name a different file to
  // identifyFile.
  identities_.erase(canonical(path));
}

void MemoryFileSystem::renameFile(const std::string& from, const std::string& to) {
  const std::string source = canonical(from), target = canonical(to);
  FileIdentity identity;
  // Gives the source a number if it has none yet, so that the target can take it over in place of
  // its own. This has to come before the source's entries are erased.
  identifyFile(source, identity);
  files_[target] = files_[source];
  identities_[target] = identity.file;
  touch(target);
  files_.erase(source);
  identities_.erase(source);
}

void MemoryFileSystem::removeDirectory(const std::string& path) {
  const std::string key = canonical(path);
  auto under = [&](const std::string& entry) {
    // The added "/" keeps neighbours out: removing "a" takes "a/x" but leaves "ab".
    return entry == key || entry.rfind(key + "/", 0) == 0;
  };
  std::erase_if(files_, [&](const auto& file) { return under(file.first); });
  std::erase_if(identities_, [&](const auto& file) { return under(file.first); });
  std::erase_if(links_, [&](const auto& link) { return under(link.first); });
  std::erase_if(directories_, under);
}

void MemoryFileSystem::addDirectory(const std::string& path) {
  directories_.insert(canonical(path));
}

void MemoryFileSystem::addLink(const std::string& path, const std::string& target) {
  // The target is kept as written, since walk must resolve any ".." in it against the links met on
  // the way. It must not be empty, because walk reads its first character.
  links_[canonical(path)] = target;
}

// Looks the canonical spelling up without following links, so a link whose target is missing still
// exists.
bool MemoryFileSystem::exists(const std::string& path) const {
  const std::string key = canonical(path);
  return files_.count(key) != 0 || isDirectory(key) || links_.count(key) != 0;
}

std::string MemoryFileSystem::contents(const std::string& path) const {
  Walk walked = walk(path);
  // If the walk fails, the canonical spelling is tried, so a file whose parent was not added can
  // still be read here. A missing file and an empty one both give an empty string.
  auto found = files_.find(walked.error == 0 ? walked.key : canonical(path));
  return found == files_.end() ? std::string() : found->second;
}

void MemoryFileSystem::appendToFile(const std::string& path, const std::string& bytes) {
  files_[canonical(path)] += bytes;
  touch(canonical(path));
}

void MemoryFileSystem::rewriteKeepingTime(const std::string& path, const std::string& bytes) {
  const std::string key = canonical(path);
  const std::int64_t modified = modified_[key];
  files_[key] = bytes;
  touch(key);
  // touch has moved both times, so only the written time goes back: a file last changed at count 4
  // ends with modified 4 and changed 5 if nothing else changed between.
  modified_[key] = modified;
}

const MemoryFileSystem::OpenFile* MemoryFileSystem::findHandle(int handle) const {
  auto found = handles_.find(handle);
  return found == handles_.end() ? nullptr : &found->second;
}

namespace {

// As many links in a row as a disk follows before it gives up.
constexpr int MOST_LINKS_FOLLOWED = 40;

}  // namespace

// Component by component, as a disk looks a name up: each name on the way must be a directory
// ("." and ".." included, so "FILE/." and "FILE/.." are no way through a file). A link met on
// the way is replaced by what it holds and the lookup starts again there, with the rest of the
// path after it; separators after a link's name follow it even where the last name is not to be
// followed, as on a disk.
MemoryFileSystem::Walk MemoryFileSystem::walk(const std::string& original, bool followLast) const {
  // Errors are set only for names on the way. The last name may be missing or be a file, so each
  // caller checks the key itself.
  Walk walk;
  std::string spelling = original;
  int followed = 0;
  bool restart = true;
  while (restart) {
    restart = false;
    walk.key.assign(1, !spelling.empty() && spelling.front() == '/' ? '/' : '.');
    std::size_t start = 0;
    bool named = false;
    while (start < spelling.size()) {
      std::size_t slash = spelling.find('/', start);
      if (slash == std::string::npos) slash = spelling.size();
      std::string part = spelling.substr(start, slash - start);
      start = slash + 1;
      if (part.empty()) continue;
      // Tested only when another name follows, so "FILE/." fails here while "FILE/" gets through
      // and is reported by trailing.
      if (named && !isDirectory(walk.key)) {
        walk.error = files_.count(walk.key) != 0 ? notADirectoryError() : missingDirectoryError();
        return walk;
      }
      std::string next = walk.key;
      next.append(1, '/').append(part);
      // Resolving ".." one step at a time, after links are replaced, makes it climb from where the
      // link led.
      next = canonical(next);
      auto link = links_.find(next);
      bool last =
          slash >= spelling.size() || spelling.find_first_not_of('/', slash) == std::string::npos;
      bool separatorsFollow = slash < spelling.size();
      if (link != links_.end() && (!last || followLast || separatorsFollow)) {
        // The count survives restarts, so a link to itself is followed 40 times and refused at the
        // next.
        if (++followed > MOST_LINKS_FOLLOWED) {
          walk.error = linkLoopError();
          return walk;
        }
        const std::string& target = link->second;
        std::string base = target.front() == '/' ? target : hostDirectoryOf(next) + "/" + target;
        // The unread rest is kept with its leading separator. With "l" holding "d/e", the path
        // "l/../f" becomes "d/e/../f" below the link's directory and reaches "d/f", not "f".
        spelling = base + (separatorsFollow ? spelling.substr(slash) : std::string());
        restart = true;
        break;
      }
      walk.key = std::move(next);
      named = true;
    }
    // Judged on the last spelling used, so a link that holds "f/" sets it too. A bare "/" does
    // not, as no name was met.
    walk.trailing = !restart && named && spelling.back() == '/';
  }
  return walk;
}

SystemAnswer MemoryFileSystem::openFile(const std::string& spelling, OpenMode mode) {
  ++openCalls_;
  // Looked up by the spelling asked for, before any link is followed, so a failure set on a link's
  // target does not hit an open through the link. Read and write failures go by the path reached
  // instead.
  if (auto knob = openFailures_.find(canonical(spelling)); knob != openFailures_.end()) {
    return SystemAnswer::failure(knob->second);
  }
  Walk walked = walk(spelling);
  if (walked.error != 0) return SystemAnswer::failure(walked.error);
  const std::string& path = walked.key;
  if (isDirectory(path)) return SystemAnswer::failure(isADirectoryError());
  // A name with separators after it: a creating open is refused as for a directory; reading
  // finds no directory there.
  if (walked.trailing) {
    if (mode != OpenMode::READ_EXISTING) return SystemAnswer::failure(isADirectoryError());
    return SystemAnswer::failure(files_.count(path) != 0 ? notADirectoryError()
                                                         : missingFileError());
  }
  bool present = files_.count(path) != 0;
  if (!present && mode == OpenMode::READ_EXISTING) return SystemAnswer::failure(missingFileError());
  // Existing bytes are kept on a creating open; emptying the file is left to truncateFile. The key
  // is the one walk reached, so the new file lands at a dangling link's target.
  if (!present) {
    files_[path].clear();
    touch(path);
  }
  // Numbers only go up, so a closed handle is not mistaken for a newer one.
  int handle = nextHandle_++;
  handles_[handle] = OpenFile{path, mode};
  return SystemAnswer::success(handle);
}

SystemAnswer MemoryFileSystem::readAt(int handle, std::uint64_t offset, char* buffer,
                                      std::size_t size) {
  ++readCalls_;
  // Runs before the length is taken, so bytes the hook appends are seen by this same read.
  if (beforeRead_) beforeRead_();
  const OpenFile* file = findHandle(handle);
  if (file == nullptr || file->mode == OpenMode::WRITE_CREATE)
    return SystemAnswer::failure(badHandleError());
  if (auto knob = readFailures_.find(file->path); knob != readFailures_.end()) {
    return SystemAnswer::failure(knob->second);
  }
  const std::string& bytes = files_[file->path];
  // Reading at or past the end is a success of 0 bytes. It also keeps the subtraction below from
  // wrapping: with 10 bytes, offset 8 and size 4, the count is 2.
  if (offset >= bytes.size()) return SystemAnswer::success(0);
  std::size_t count = std::min(size, bytes.size() - static_cast<std::size_t>(offset));
  std::memcpy(buffer, bytes.data() + offset, count);
  return SystemAnswer::success(static_cast<std::int64_t>(count));
}

SystemAnswer MemoryFileSystem::writeBytes(int handle, const char* data, std::size_t size) {
  ++writeCalls_;
  const OpenFile* file = findHandle(handle);
  if (file == nullptr || file->mode != OpenMode::WRITE_CREATE)
    return SystemAnswer::failure(badHandleError());
  if (auto knob = writeFailures_.find(file->path); knob != writeFailures_.end()) {
    return SystemAnswer::failure(knob->second);
  }
  std::size_t taken = size;
  // With 5 bytes left, a write of 8 succeeds with 5 and the next one fails as a full disk; an
  // empty write still succeeds. Truncating or removing files gives no space back.
  if (limitedSpace_) {
    if (spaceLeft_ == 0 && size > 0) return SystemAnswer::failure(diskFullError());
    taken = std::min(size, spaceLeft_);
    spaceLeft_ -= taken;
  }
  // Writes carry no offset: bytes go at the file's present end, even if something else has added
  // to it since the open.
  files_[file->path].append(data, taken);
  touch(file->path);
  return SystemAnswer::success(static_cast<std::int64_t>(taken));
}

SystemAnswer MemoryFileSystem::fileLength(int handle) {
  const OpenFile* file = findHandle(handle);
  if (file == nullptr) return SystemAnswer::failure(badHandleError());
  return SystemAnswer::success(static_cast<std::int64_t>(files_[file->path].size()));
}

void MemoryFileSystem::closeFile(int handle) {
  ++closeCalls_;
  if (const OpenFile* file = findHandle(handle); file != nullptr) {
    auto lock = lockHolders_.find(file->path);
    // Only the handle that took the lock gives it up; closing another handle on the same file
    // leaves it held. This must precede the erase below, which destroys the entry that file points
    // to.
    if (lock != lockHolders_.end() && lock->second == handle) lockHolders_.erase(lock);
  }
  handles_.erase(handle);
}

SystemAnswer MemoryFileSystem::listDirectory(const std::string& spelling,
                                             std::vector<std::string>& names) {
  ++listCalls_;
  // Cleared before any check, so a failed listing leaves no old names behind.
  names.clear();
  Walk walked = walk(spelling);
  if (walked.error != 0) return SystemAnswer::failure(walked.error);
  const std::string& directory = walked.key;
  if (files_.count(directory) != 0) return SystemAnswer::failure(notADirectoryError());
  if (!isDirectory(directory)) return SystemAnswer::failure(missingDirectoryError());
  for (const auto& [path, bytes] : files_) {
    if (hostDirectoryOf(path) == directory) names.push_back(hostEntryNameOf(path));
  }
  for (const auto& [path, target] : links_) {
    if (hostDirectoryOf(path) == directory) names.push_back(hostEntryNameOf(path));
  }
  for (const auto& path : directories_) {
    // Keeps a directory from appearing as an entry of itself.
    if (path != directory && path != "." && path != "/" && hostDirectoryOf(path) == directory) {
      names.push_back(hostEntryNameOf(path));
    }
  }
  // The three passes each add their own run of names, so one sort at the end gives a single order.
  std::sort(names.begin(), names.end());
  return SystemAnswer::success(0);
}

bool MemoryFileSystem::entryExists(const std::string& path) {
  if (!entryCheck_) return false;
  Walk walked = walk(path, false);
  if (walked.error != 0) return false;
  const std::string& key = walked.key;
  // "FILE/" does not exist, though "DIR/" does.
  if (files_.count(key) != 0) return !walked.trailing;
  return isDirectory(key) || links_.count(key) != 0;
}

SystemAnswer MemoryFileSystem::readLink(const std::string& path, std::string& target) {
  // A separator after the link's name still makes walk follow it, so "link/" asks about the target
  // and is answered as not a link if the target exists.
  Walk walked = walk(path, false);
  if (walked.error != 0) return SystemAnswer::failure(walked.error);
  auto link = links_.find(walked.key);
  if (link != links_.end()) {
    target = link->second;
    return SystemAnswer::success(0);
  }
  return SystemAnswer::failure(exists(walked.key) ? notALinkError() : missingFileError());
}

SystemAnswer MemoryFileSystem::identifyFile(const std::string& path, FileIdentity& identity) {
  Walk walked = walk(path);
  if (walked.error != 0) return SystemAnswer::failure(walked.error);
  const std::string& key = walked.key;
  if (walked.trailing && files_.count(key) != 0) return SystemAnswer::failure(notADirectoryError());
  if (!exists(key)) return SystemAnswer::failure(missingFileError());
  // Numbers are handed out on first asking, from 1 up, and try_emplace leaves an earlier number
  // alone. The counter moves only when one is added.
  auto [entry, added] = identities_.try_emplace(key, lastIdentity_ + 1);
  if (added) ++lastIdentity_;
  identity = FileIdentity{1, entry->second};
  return SystemAnswer::success(0);
}

SystemAnswer MemoryFileSystem::stampFile(const std::string& path, FileStamp& stamp) {
  stamp = FileStamp{};
  // Success here means the key exists and the second walk ends at the same place, so files_[key]
  // below creates nothing.
  if (SystemAnswer answer = identifyFile(path, stamp.identity); answer.failed()) return answer;
  const std::string key = walk(path).key;
  stamp.isDirectory = isDirectory(key);
  stamp.size = stamp.isDirectory ? 0 : files_[key].size();
  stamp.modified = modified_[key];
  stamp.changed = changed_[key];
  return SystemAnswer::success(0);
}

// Another handle of this file system holding the lock counts as another holder, so two runs on
// one memory file system take turns as two processes would.
SystemAnswer MemoryFileSystem::lockForWriting(int handle, std::chrono::milliseconds patience) {
  // Recorded before any check, so a refused call counts too. The call itself does not wait.
  lastLockPatience_ = patience;
  const OpenFile* file = findHandle(handle);
  if (file == nullptr) return SystemAnswer::failure(badHandleError());
  if (lockedByOthers_.count(file->path) != 0) return SystemAnswer::failure(lockHeldError());
  // Inserts only when nobody holds the path. If handle 3 holds it, 3 may ask again and succeed,
  // while handle 4 on the same file is refused until 3 is closed.
  auto [holder, added] = lockHolders_.try_emplace(file->path, handle);
  if (holder->second != handle) return SystemAnswer::failure(lockHeldError());
  return SystemAnswer::success(0);
}

SystemAnswer MemoryFileSystem::truncateFile(int handle) {
  const OpenFile* file = findHandle(handle);
  if (file == nullptr || file->mode != OpenMode::WRITE_CREATE)
    return SystemAnswer::failure(badHandleError());
  files_[file->path].clear();
  touch(file->path);
  return SystemAnswer::success(0);
}

std::optional<DriveFolder> MemoryFileSystem::driveFolder(char letter) {
  auto found = driveFolders_.find(letter);
  if (found == driveFolders_.end()) return std::nullopt;
  DriveFolder folder = found->second;
  // Worked out on a copy at each call, so a directory added after mapDrive is found. The folder is
  // compared as written and must be in canonical form, "/c" rather than "/c/".
  folder.found = directories_.count(folder.folder) != 0;
  return folder;
}

}  // namespace quorlist::testing
