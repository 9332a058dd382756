// A file system that reads the machine's files and keeps every change in memory: the check runs
// the real program over it, so a run happens in full while nothing on disk is created, emptied,
// written or has its times changed. Reads of a file the run has not changed go to the host;
// opening a file for writing, creating one and writing to it happen only here. Before the
// overlay takes a write the host would refuse, it asks a WriteProbe, so that the run over the
// overlay fails where a real run would.
#pragma once

#include <chrono>
#include <cstdint>
#include <map>
#include <optional>
#include <set>
#include <string>
#include <vector>

#include "files/file_system.h"
#include "files/forwarding_file_system.h"

namespace quorlist {

// Says whether the host would let a file be opened for writing, without opening it.
class WriteProbe {
 public:
  virtual ~WriteProbe() = default;
  // The operating system's error code with which opening `path` for writing (created when
  // missing) would be refused, or 0 when it would be allowed.
  virtual int writeRefusal(const std::string& path) = 0;
  // True when another program holds a write lock on the existing file `path` now.
  virtual bool writeLockHeld(const std::string& /*path*/) { return false; }
  // The process that holds that lock, as "1234 (quorlist)", where the system shows it; else "".
  virtual std::string lockHolder(const std::string& /*path*/) { return ""; }
  // True when `path` is a named pipe: the check never opens one, and cannot know whether a
  // program reads or writes it.
  virtual bool isNamedPipe(const std::string& /*path*/) { return false; }
  // True when `path` is a device (such as /dev/full), whose way of taking a write the check
  // cannot know without writing.
  virtual bool isDevice(const std::string& /*path*/) { return false; }
  // Where a write to the device `path` goes, as words after "a run writes the bulletin to it,"
  // ("which keeps nothing"); empty where the system does not say.
  virtual std::string deviceDestination(const std::string& /*path*/) { return ""; }
  // True when `path` is the null device, which reads as empty: what a run reads from it is known
  // without reading, as it is of no other device.
  virtual bool isNullDevice(const std::string& /*path*/) { return false; }
  // The operating system's error code with which every write to the device `path` fails once it
  // is open (a console's input takes none), or 0 where writes are taken or cannot be known.
  virtual int writeFailure(const std::string& /*path*/) { return 0; }
};

// A probe that allows every write: for tests whose host is an in-memory file system.
class AllowingWriteProbe : public WriteProbe {
 public:
  int writeRefusal(const std::string& path) override;
  // Every later probe of `path` answers `systemError`.
  void refuse(const std::string& path, int systemError) { refusals_[path] = systemError; }
  bool writeLockHeld(const std::string& path) override { return locked_.count(path) != 0; }
  // Another program holds the write lock on `path` from now on.
  void lock(const std::string& path) { locked_.insert(path); }
  bool isDevice(const std::string& path) override { return devices_.count(path) != 0; }
  bool isNullDevice(const std::string& path) override {
    return devices_.count(path) != 0 && devices_[path];
  }
  bool isNamedPipe(const std::string& path) override { return pipes_.count(path) != 0; }
  // `path` is a device from now on (the null device where `null`), or a named pipe; the file
  // system stands for what the check's host view makes of it, a file that reads as empty.
  void makeDevice(const std::string& path, bool null = false) { devices_[path] = null; }
  void makePipe(const std::string& path) { pipes_.insert(path); }

 private:
  std::map<std::string, int> refusals_;
  std::set<std::string> locked_;
  std::map<std::string, bool> devices_;
  std::set<std::string> pipes_;
};

// Calls that change nothing and find nothing the run made (a link's text, a drive's folder) go to
// the host whole (ForwardingFileSystem). A path whose last name is a symbolic link on the host
// that leads nowhere yet is followed to where the link leads, as an open follows it: an open
// that creates the file creates the link's target here, and a read of the link reads that.
class WriteOverlay : public ForwardingFileSystem {
 public:
  // The most bytes the overlay holds in all; a write beyond it is taken short, as by a full
  // disk, so that a run that reads back what it writes cannot eat the machine's memory.
  static constexpr std::size_t CAPACITY = 64u << 20;

  WriteOverlay(FileSystem& host, WriteProbe& probe, std::size_t capacity = CAPACITY)
      : ForwardingFileSystem(host), host_(host), probe_(probe), capacity_(capacity) {}

  SystemAnswer openFile(const std::string& path, OpenMode mode) override;
  // Nothing here is held by another program: the open is made at once.
  SystemAnswer openFileWaiting(const std::string& path, OpenMode mode,
                               std::chrono::milliseconds /*patience*/) override {
    return openFile(path, mode);
  }
  SystemAnswer readAt(int handle, std::uint64_t offset, char* buffer, std::size_t size) override;
  SystemAnswer writeBytes(int handle, const char* data, std::size_t size) override;
  SystemAnswer fileLength(int handle) override;
  void closeFile(int handle) override;
  SystemAnswer identifyFile(const std::string& path, FileIdentity& identity) override;
  // A file the run changed has the length it has here; one it created has no time.
  SystemAnswer stampFile(const std::string& path, FileStamp& stamp) override;
  // Granted at once, unless the probe says another program holds the host file's lock now.
  SystemAnswer lockForWriting(int handle, std::chrono::milliseconds patience) override;
  SystemAnswer truncateFile(int handle) override;
  SystemAnswer listDirectory(const std::string& directory,
                             std::vector<std::string>& names) override;
  bool entryExists(const std::string& path) override;

  // What the run did, by host path.
  // A path through a link that the run followed to a file made here names that file.
  bool holds(const std::string& path) const { return files_.count(keyOf(path)) != 0; }
  const std::string& contents(const std::string& path) const {
    return files_.at(keyOf(path)).bytes;
  }
  // True when the run cut, wrote or created the file: opening it alone changes nothing.
  bool changed(const std::string& path) const {
    return holds(path) && !files_.at(keyOf(path)).hostBytesPending;
  }
  // True when the file did not exist on the host and the run created it.
  bool created(const std::string& path) const {
    return holds(path) && files_.at(keyOf(path)).created;
  }
  // Every path the run opened for writing, in the order of their first open.
  const std::vector<std::string>& writtenPaths() const { return writtenPaths_; }
  // Handles the run left open; 0 after a run that closed everything.
  int openHandles() const { return static_cast<int>(handles_.size()); }

 private:
  struct MemoryFile {
    std::string bytes;
    bool created = false;
    // Opened for writing but not yet cut or written: its bytes are still the host file's, read
    // in only when the run reads or writes them.
    bool hostBytesPending = false;
    std::uint64_t number = 0;  // its identity, for a file that exists only here
  };
  struct Handle {
    std::string path;
    bool inMemory = false;
    int hostHandle = -1;
    std::uint64_t writePosition = 0;
    int writeFailure = 0;  // what every write answers, where the probe knows it fails
  };

  std::optional<SystemAnswer> refusalOnTheWay(const std::string& path, OpenMode mode) const;
  std::optional<std::string> danglingTarget(const std::string& path, SystemAnswer answer);
  SystemAnswer openLinkTarget(const std::string& link, const std::string& target, OpenMode mode);
  std::string heldPathOf(const std::string& path);
  const std::string& keyOf(const std::string& path) const {
    auto link = followedLinks_.find(path);
    return link == followedLinks_.end() ? path : link->second;
  }
  SystemAnswer openForReading(const std::string& path, OpenMode mode);
  SystemAnswer openForWriting(const std::string& path);
  SystemAnswer hostPresence(const std::string& path);
  // The host's refusal of a name on the way to the last name of `path` (missing, or no
  // directory), given its answer `read` to reading `path`; nothing when the way is there.
  std::optional<SystemAnswer> hostWayMissing(const std::string& path, SystemAnswer read);
  MemoryFile& bytesOf(const std::string& path);
  SystemAnswer newHandle(Handle handle);
  Handle* findHandle(int handle);
  std::size_t bytesHeld() const;

  FileSystem& host_;
  WriteProbe& probe_;
  std::size_t capacity_;
  std::map<std::string, MemoryFile> files_;
  std::map<std::string, std::string> followedLinks_;  // a link's path: the target made here
  std::map<int, Handle> handles_;
  std::vector<std::string> writtenPaths_;
  int nextHandle_ = 1;
};

}  // namespace quorlist
