// A file system in memory for tests: files and directories by host path, and knobs that make one
// call fail the way a real machine's would (a missing directory, a locked file, a full disk).
// A name is looked up as a disk looks it up, one component at a time, so that a path through a
// file ("FILE/.", "FILE/..", "FILE/x") is refused as "not a directory"; what it reaches is taken
// as its canonical spelling ("." and empty components dropped, ".." taking the one before it
// back), and a file's identity is that spelling: case is honoured, and two spellings name one
// file exactly when they come to the same canonical path. Symbolic links are followed as a disk
// follows them: a link on the way or at the end of a path is replaced by what it holds (taken
// from the link's directory unless it starts with "/"), so that ".." after a link to a folder
// climbs from that folder, an open that creates its file through a dangling link creates the
// link's target, and a chain of more links than a disk follows is refused as a loop. Only
// readLink and entryExists take a last name that is a link as the link itself.
#pragma once

#include <cerrno>
#include <chrono>
#include <cstdint>
#include <functional>
#include <map>
#include <set>
#include <string>
#include <utility>
#include <vector>

#include "files/file_system.h"

namespace quorlist::testing {

class MemoryFileSystem : public BasicFileSystem {
 public:
  MemoryFileSystem();

  // Content. Paths use "/"; "." and "/" always exist as directories.
  void addFile(const std::string& path, const std::string& bytes);
  void addDirectory(const std::string& path);
  // A symbolic link at `path` that holds `target` (not empty), whatever is there or not.
  void addLink(const std::string& path, const std::string& target);
  bool exists(const std::string& path) const;
  std::string contents(const std::string& path) const;
  void appendToFile(const std::string& path, const std::string& bytes);
  // What the board or the sysop does to files meanwhile: a file removed, a file renamed over
  // another (which then is the renamed file), a directory removed with all it holds.
  void removeFile(const std::string& path);
  void renameFile(const std::string& from, const std::string& to);
  void removeDirectory(const std::string& path);
  // The file's bytes replaced in place, and its written time then put back to what it was, as a
  // restore that keeps times does; its change time still moves.
  void rewriteKeepingTime(const std::string& path, const std::string& bytes);

  // Knobs: every later call of that kind on that path fails with the system error code given.
  // The double's own failures are the machine's codes for them (testing/host_errors.h).
  void failOpen(const std::string& path, int systemError) {
    openFailures_[canonical(path)] = systemError;
  }
  void failReads(const std::string& path, int systemError) {
    readFailures_[canonical(path)] = systemError;
  }
  void failWrites(const std::string& path, int systemError) {
    writeFailures_[canonical(path)] = systemError;
  }
  // The disk takes `bytes` more bytes in all; a write beyond takes what is left (a short write),
  // and once nothing is left it fails as a full disk.
  void diskFullAfter(std::size_t bytes) {
    spaceLeft_ = bytes;
    limitedSpace_ = true;
  }
  // Answer entryExists with "not known", as a file system without a cheap check would, so that
  // every name is looked up in its directory's listing.
  void withoutEntryCheck() { entryCheck_ = false; }
  // Another program holds the write lock on `path`: lockForWriting answers at once that the lock is
  // held.
  void lockedByAnother(const std::string& path) { lockedByOthers_.insert(canonical(path)); }
  // ... and lets it go.
  void releasedByAnother(const std::string& path) { lockedByOthers_.erase(canonical(path)); }
  // Drive `letter` (upper case) stands for `folder`; `holdsCurrentDirectory` says whether "."
  // lies in it, `depth` directories below it. The folder is found when it has been added as a
  // directory.
  void mapDrive(char letter, const std::string& folder, bool holdsCurrentDirectory = false,
                int depth = 0) {
    driveFolders_[letter] = DriveFolder{folder, false, holdsCurrentDirectory, depth};
  }
  // Called before every readAt, so a test can play the board appending to a file meanwhile.
  void beforeEachRead(std::function<void()> hook) { beforeRead_ = std::move(hook); }

  // What the program did.
  int openFileCount() const { return static_cast<int>(handles_.size()); }
  int readCalls() const { return readCalls_; }
  int writeCalls() const { return writeCalls_; }
  int openCalls() const { return openCalls_; }
  int listCalls() const { return listCalls_; }
  int closeCalls() const { return closeCalls_; }
  // True while a handle of this file system holds the write lock on `path`.
  bool lockHeld(const std::string& path) const { return lockHolders_.count(canonical(path)) != 0; }
  // The patience the last lockForWriting was given.
  std::chrono::milliseconds lastLockPatience() const { return lastLockPatience_; }

  SystemAnswer openFile(const std::string& path, OpenMode mode) override;
  SystemAnswer readAt(int handle, std::uint64_t offset, char* buffer, std::size_t size) override;
  SystemAnswer writeBytes(int handle, const char* data, std::size_t size) override;
  SystemAnswer fileLength(int handle) override;
  void closeFile(int handle) override;
  SystemAnswer listDirectory(const std::string& directory,
                             std::vector<std::string>& names) override;
  bool entryExists(const std::string& path) override;
  SystemAnswer readLink(const std::string& path, std::string& target) override;
  SystemAnswer identifyFile(const std::string& path, FileIdentity& identity) override;
  // A file's times are counts of the changes made to this file system, taken at its last change.
  SystemAnswer stampFile(const std::string& path, FileStamp& stamp) override;
  SystemAnswer lockForWriting(int handle, std::chrono::milliseconds patience) override;
  SystemAnswer truncateFile(int handle) override;
  std::optional<DriveFolder> driveFolder(char letter) override;

 private:
  struct OpenFile {
    std::string path;
    OpenMode mode;
  };
  struct Walk {
    std::string key;        // the canonical name reached
    int error = 0;          // the answer when a name on the way is a file or is missing
    bool trailing = false;  // separators follow the last name
  };
  static std::string canonical(const std::string& path);
  // The canonical name `spelling` reaches, following every link on the way and, unless
  // `followLast` is false, a link that is its last name.
  Walk walk(const std::string& spelling, bool followLast = true) const;
  void touch(const std::string& key) { modified_[key] = changed_[key] = ++changes_; }
  bool isDirectory(const std::string& key) const;
  const OpenFile* findHandle(int handle) const;

  std::map<std::string, std::string> files_;
  std::set<std::string> directories_;
  std::map<std::string, std::string> links_;  // canonical path: what the link holds
  std::map<int, OpenFile> handles_;
  std::map<std::string, std::uint64_t> identities_;
  std::uint64_t lastIdentity_ = 0;
  std::map<std::string, std::int64_t> modified_, changed_;
  std::int64_t changes_ = 0;
  std::set<std::string> lockedByOthers_;
  std::map<std::string, int> lockHolders_;
  std::chrono::milliseconds lastLockPatience_{0};
  std::map<char, DriveFolder> driveFolders_;
  std::map<std::string, int> openFailures_, readFailures_, writeFailures_;
  std::function<void()> beforeRead_;
  std::size_t spaceLeft_ = 0;
  bool limitedSpace_ = false;
  bool entryCheck_ = true;
  int nextHandle_ = 3;
  int readCalls_ = 0, writeCalls_ = 0, openCalls_ = 0, listCalls_ = 0, closeCalls_ = 0;
};

}  // namespace quorlist::testing
