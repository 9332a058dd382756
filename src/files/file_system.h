// The seam between the program and the operating system's files: a handful of calls shaped
// like the C interface beneath them. Each call answers with a value or with the operating
// system's error code (an errno value, or a GetLastError value on Windows); turning that code into
// a run error is the business of the file-access room, in one place (system_errors.h). Tests swap
// in an in-memory file system whose calls can be made to fail.
#pragma once

#include <cerrno>
#include <chrono>
#include <cstddef>
#include <cstdint>
#include <optional>
#include <string>
#include <vector>

namespace quorlist {

enum class OpenMode {
  READ_EXISTING,  // read only; the file must exist
  WRITE_CREATE,   // write only; created empty when missing, not cut (see truncateFile)
  READ_CREATE,    // read only; created empty when missing
};

// A call's answer: `error` 0 and the call's value (a handle, a byte count, a length), or the
// operating system's error code and no value.
struct SystemAnswer {
  std::int64_t value = 0;
  int error = 0;
  bool failed() const { return error != 0; }

  static SystemAnswer failure(int systemError) { return SystemAnswer{0, systemError}; }
  static SystemAnswer success(std::int64_t value) { return SystemAnswer{value, 0}; }
};

// What makes a file the file it is, whatever the path that names it: the volume (device) and
// the file's number on it. Two paths name the same file exactly when their identities are equal.
struct FileIdentity {
  std::uint64_t volume = 0;
  std::uint64_t file = 0;
  friend bool operator==(const FileIdentity&, const FileIdentity&) = default;
};

// What tells that a file has changed without reading it: which file it is, its length, when it
// was last written and when its entry last changed, in the system's own units (nanoseconds since
// 1970 on POSIX, ticks of 100 ns since 1601 on Windows). The change time moves with every write
// and also when the written time is set back (a file rewritten at the same size, then given its
// old time), which no program can undo. A file system that keeps no times leaves both at 0.
struct FileStamp {
  FileIdentity identity;
  std::uint64_t size = 0;
  std::int64_t modified = 0;
  std::int64_t changed = 0;
  bool isDirectory = false;
  friend bool operator==(const FileStamp&, const FileStamp&) = default;
};

// The host folder that a drive letter stands for, as a DOS emulator on this machine keeps its
// drives in folders.
struct DriveFolder {
  std::string folder;                  // as the setting names it
  bool found = false;                  // it exists and is a directory
  bool holdsCurrentDirectory = false;  // the current directory is that folder or lies in it
  int currentDirectoryDepth = 0;       // then: how many directories below the folder it lies
};

// Every call of the seam is pure here, so that a layer that passes calls on to another file
// system (ForwardingFileSystem) cannot be built without passing on a call added later. The
// answers most file systems give alike are BasicFileSystem's.
class FileSystem {
 public:
  virtual ~FileSystem() = default;
  // Opens `path` (a host path) shared: the open takes no lock of its own. Value: a handle.
  virtual SystemAnswer openFile(const std::string& path, OpenMode mode) = 0;
  // Opens `path` as openFile does; while another program holds the file open in a way that
  // keeps this open out (Windows' sharing modes), the open is tried again until `patience` is
  // over, and the last refusal is the answer.
  virtual SystemAnswer openFileWaiting(const std::string& path, OpenMode mode,
                                       std::chrono::milliseconds patience) = 0;
  // Reads up to `size` bytes at `offset` in one positioned read. Value: the bytes read, fewer
  // at the end of the file.
  virtual SystemAnswer readAt(int handle, std::uint64_t offset, char* buffer, std::size_t size) = 0;
  // Appends `size` bytes in one write. Value: the bytes the file system took.
  virtual SystemAnswer writeBytes(int handle, const char* data, std::size_t size) = 0;
  // Value: the file's length in bytes now.
  virtual SystemAnswer fileLength(int handle) = 0;
  virtual void closeFile(int handle) = 0;
  // Value 0 and `identity` set for the existing file `path` names (following links); the error
  // code (ENOENT when nothing is there) otherwise.
  virtual SystemAnswer identifyFile(const std::string& path, FileIdentity& identity) = 0;
  // Value 0 and `target` set to what the symbolic link `path` holds, as written in the link;
  // EINVAL (or the system's code for it) when `path` is no link.
  virtual SystemAnswer readLink(const std::string& path, std::string& target) = 0;
  // Value 0 and `stamp` set for what `path` names (following links), the error code as for
  // identifyFile otherwise. Opens nothing.
  virtual SystemAnswer stampFile(const std::string& path, FileStamp& stamp) = 0;
  // Takes an advisory lock for writing over the whole file open at `handle`, waiting at most
  // `patience` for another holder to let go; readers are not kept out. EAGAIN when another
  // holder kept it that long. The lock goes with the handle's close.
  virtual SystemAnswer lockForWriting(int handle, std::chrono::milliseconds patience) = 0;
  // Cuts the open file to length 0.
  virtual SystemAnswer truncateFile(int handle) = 0;
  // The names in `directory` ("." for the current one), without "." and "..". Value: 0.
  virtual SystemAnswer listDirectory(const std::string& directory,
                                     std::vector<std::string>& names) = 0;
  // True when an entry spelled exactly `path` is known to exist (a link counts, whatever it
  // leads to). False means "not known": the caller then looks for the name in the directory's
  // listing.
  virtual bool entryExists(const std::string& path) = 0;
  // Whether `first` and `second`, host paths of files that do not exist yet, would be created
  // as one file, where the system has rules of its own for this (Windows drops trailing dots
  // and spaces, takes ".." by the name and folds case beyond ASCII). None: the caller compares
  // the last names in their directories.
  virtual std::optional<bool> namesOneFileToBe(const std::string& first,
                                               const std::string& second) = 0;
  // The folder that drive `letter` (A to Z) stands for, when one is set. None means the drive
  // letter names nothing here.
  virtual std::optional<DriveFolder> driveFolder(char letter) = 0;
  // True when the file system itself reads names the way the board writes them: drive letters,
  // "\\" between directories, no regard to case (Windows). Such a file system is handed each
  // path as written and finds the file on its own; any other is handed the host path that the
  // file room works out for it, one directory at a time.
  virtual bool takesBoardPaths() const = 0;
};

// A file system of its own, not a layer over another: the calls whose answer most systems give
// alike are answered here, and each system overrides those it answers otherwise.
class BasicFileSystem : public FileSystem {
 public:
  // Without other programs holding files in a way that keeps an open out: opened at once.
  SystemAnswer openFileWaiting(const std::string& path, OpenMode mode,
                               std::chrono::milliseconds /*patience*/) override {
    return openFile(path, mode);
  }
  // Without symbolic links: no path is a link.
  SystemAnswer readLink(const std::string& /*path*/, std::string& /*target*/) override {
    return SystemAnswer::failure(EINVAL);
  }
  // Without lengths or times to tell: the identity alone.
  SystemAnswer stampFile(const std::string& path, FileStamp& stamp) override {
    stamp = FileStamp{};
    return identifyFile(path, stamp.identity);
  }
  // Without a cheap check: not known.
  bool entryExists(const std::string& /*path*/) override { return false; }
  std::optional<bool> namesOneFileToBe(const std::string& /*first*/,
                                       const std::string& /*second*/) override {
    return std::nullopt;
  }
  std::optional<DriveFolder> driveFolder(char /*letter*/) override { return std::nullopt; }
  bool takesBoardPaths() const override { return false; }
};

// The real file system of the machine. Through the POSIX C interface, a call that a signal
// interrupts (EINTR) is simply repeated. On either, drive folders come from the environment (see
// files/drive_letters.h); on Windows a drive letter without one is the system's own drive.
FileSystem& hostFileSystem();

}  // namespace quorlist
