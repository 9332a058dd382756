// The check's view of a POSIX host. Reads go through the host file system of the run, with
// O_NOATIME set on each opened file (Linux lets the owner or a privileged process do so; for
// anyone else the flag is left off and the system's own rule applies). Directories are listed
// through a descriptor that carries the same flag. A named pipe, a device or a socket is never
// opened, since opening one acts on it (a pipe's blocked writer is let go, a terminal may become
// this process's own): each is looked at with stat only, and read as an empty file. Every open
// carries O_NOCTTY all the same. Who holds a lock, the system tells in a file of its own
// (diagnosis/posix_process_view.h).
#include <dirent.h>
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <climits>
#include <map>
#include <string>
#include <vector>

#include "diagnosis/host_view.h"
#include "diagnosis/posix_process_view.h"
#include "diagnosis/read_only_file_system.h"
#include "files/path_resolution.h"
#include "files/posix_calls.h"

namespace quorlist {

namespace {

#ifdef O_NOATIME
constexpr int NO_ACCESS_TIME = O_NOATIME;
#else
constexpr int NO_ACCESS_TIME = 0;
#endif

// The lock of another open file description, where the system has them (the run takes that
// kind); elsewhere the process-wide kind.
#ifdef F_OFD_GETLK
constexpr int LOOK_AT_LOCK = F_OFD_GETLK;
#else
constexpr int LOOK_AT_LOCK = F_GETLK;
#endif

// Sets O_NOATIME on an open descriptor; where the system refuses, the descriptor stays as it is.
void keepAccessTime(int descriptor) {
  if (NO_ACCESS_TIME == 0) return;
  int flags = repeatWhileInterrupted([&] { return ::fcntl(descriptor, F_GETFL); });
  if (flags < 0) return;
  repeatWhileInterrupted([&] { return ::fcntl(descriptor, F_SETFL, flags | NO_ACCESS_TIME); });
}

constexpr int LOOKING_FLAGS = O_RDONLY | O_CLOEXEC | O_NOCTTY | O_NONBLOCK;

enum class Special { NONE, PIPE, OTHER };

// What `path` is when it is there and is neither a regular file nor a directory: what the
// check does not open.
Special specialFileKind(const std::string& path) {
  struct stat status {};
  if (::stat(path.c_str(), &status) != 0 || S_ISREG(status.st_mode) || S_ISDIR(status.st_mode)) {
    return Special::NONE;
  }
  return S_ISFIFO(status.st_mode) ? Special::PIPE : Special::OTHER;
}

// The run's own host file system underneath, read only; its handles are file descriptors, on
// which O_NOATIME is set as each is opened. A special file is opened as a stand-in, with a
// handle number no descriptor has, where this user may read it: its length is 0, as the system
// gives it, and it reads as empty, except that a named pipe refuses a read at an offset (all reads
// of the run are), as the system refuses it.
class TimeKeepingFileSystem : public ReadOnlyFileSystem {
 public:
  explicit TimeKeepingFileSystem(FileSystem& host) : ReadOnlyFileSystem(host, {EROFS, EBADF}) {}

  SystemAnswer openFile(const std::string& path, OpenMode mode) override {
    Special kind = mode == OpenMode::READ_EXISTING && isUsableName(path) ? specialFileKind(path)
                                                                         : Special::NONE;
    if (kind == Special::NONE) return ReadOnlyFileSystem::openFile(path, mode);
    // The stand-in is refused as the system would refuse the run's open of the file itself.
    if (::faccessat(AT_FDCWD, path.c_str(), R_OK, AT_EACCESS) != 0) {
      return SystemAnswer::failure(errno);
    }
    int handle = nextStandIn_--;
    standIns_[handle] = kind;
    return SystemAnswer::success(handle);
  }
  SystemAnswer readAt(int handle, std::uint64_t offset, char* buffer, std::size_t size) override {
    auto standIn = standIns_.find(handle);
    if (standIn == standIns_.end()) return ReadOnlyFileSystem::readAt(handle, offset, buffer, size);
    return standIn->second == Special::PIPE ? SystemAnswer::failure(ESPIPE)
                                            : SystemAnswer::success(0);
  }
  SystemAnswer fileLength(int handle) override {
    if (standIns_.count(handle) != 0) return SystemAnswer::success(0);
    return ReadOnlyFileSystem::fileLength(handle);
  }
  void closeFile(int handle) override {
    if (standIns_.erase(handle) == 0) ReadOnlyFileSystem::closeFile(handle);
  }

  SystemAnswer listDirectory(const std::string& directory,
                             std::vector<std::string>& names) override {
    names.clear();
    if (!isUsableName(directory)) return SystemAnswer{0, EINVAL};
    int descriptor = repeatWhileInterrupted(
        [&] { return ::open(directory.c_str(), LOOKING_FLAGS | O_DIRECTORY | NO_ACCESS_TIME); });
    if (descriptor < 0 && errno == EPERM) {
      descriptor = repeatWhileInterrupted(
          [&] { return ::open(directory.c_str(), LOOKING_FLAGS | O_DIRECTORY); });
    }
    if (descriptor < 0) return SystemAnswer{0, errno};
    DIR* stream = ::fdopendir(descriptor);
    if (stream == nullptr) {
      int error = errno;
      ::close(descriptor);
      return SystemAnswer{0, error};
    }
    return listOpenedDirectory(stream, names);
  }

 protected:
  void afterOpen(int handle) override { keepAccessTime(handle); }

 private:
  std::map<int, Special> standIns_;
  int nextStandIn_ = INT_MAX;
};

// Asks the system with the process's effective ids, as an open would be judged. A named pipe
// is taken to have no reader (the check cannot learn otherwise without opening it). A name that
// ends in a separator is refused as a directory by an open that creates, file or not.
class HostWriteProbe : public WriteProbe {
 public:
  int writeRefusal(const std::string& path) override {
    if (!isUsableName(path)) return EINVAL;
    if (!path.empty() && path.back() == '/') return endsInSeparatorRefusal(path);
    struct stat status {};
    if (::stat(path.c_str(), &status) == 0) {
      if (S_ISDIR(status.st_mode)) return EISDIR;
      // A pipe whose lock another run holds while it writes into it has a reader, as that run
      // could open it only so; any other is taken to have none.
      if (S_ISFIFO(status.st_mode)) return writeLockHeld(path) ? 0 : ENXIO;
      if (int refusal = accessRefusal(path, W_OK); refusal != 0) return refusal;
      return runningProgramRefusal(path, status);
    }
    if (errno != ENOENT) return errno;
    return accessRefusal(hostDirectoryOf(path), W_OK | X_OK);
  }

  // Asked through a descriptor opened for reading only, and only of a regular file: the lock is
  // looked at, never taken. A named pipe is never opened (a writer waiting for a reader would be
  // let go): its locks are looked up in the system's list of them.
  bool writeLockHeld(const std::string& path) override {
    if (!isUsableName(path)) return false;
    if (struct stat status{}; ::stat(path.c_str(), &status) == 0 && S_ISFIFO(status.st_mode)) {
      return writeLockListed(status.st_dev, status.st_ino);
    }
    if (!isRegularFile(path)) return false;
    int descriptor = repeatWhileInterrupted(
        [&] { return ::open(path.c_str(), LOOKING_FLAGS | NO_ACCESS_TIME); });
    if (descriptor < 0 && errno == EPERM) {
      descriptor = repeatWhileInterrupted([&] { return ::open(path.c_str(), LOOKING_FLAGS); });
    }
    if (descriptor < 0) return false;
    struct stat status {};
    bool held = false;
    if (::fstat(descriptor, &status) == 0 && S_ISREG(status.st_mode)) {
      struct flock lock {};
      lock.l_type = F_WRLCK;
      lock.l_whence = SEEK_SET;
      held = ::fcntl(descriptor, LOOK_AT_LOCK, &lock) == 0 && lock.l_type != F_UNLCK;
    }
    ::close(descriptor);
    return held;
  }

  std::string lockHolder(const std::string& path) override {
    struct stat status {};
    if (!isUsableName(path) || ::stat(path.c_str(), &status) != 0) return "";
    return writeLockHolder(status.st_dev, status.st_ino);
  }

  bool isDevice(const std::string& path) override {
    struct stat status {};
    return isUsableName(path) && ::stat(path.c_str(), &status) == 0 &&
           (S_ISCHR(status.st_mode) || S_ISBLK(status.st_mode));
  }

  bool isNullDevice(const std::string& path) override {
    struct stat status {};
    struct stat null {};
    return isUsableName(path) && ::stat(path.c_str(), &status) == 0 && S_ISCHR(status.st_mode) &&
           ::stat("/dev/null", &null) == 0 && status.st_rdev == null.st_rdev;
  }

  bool isNamedPipe(const std::string& path) override {
    struct stat status {};
    return isUsableName(path) && ::stat(path.c_str(), &status) == 0 && S_ISFIFO(status.st_mode);
  }

 private:
  static bool isRegularFile(const std::string& path) {
    struct stat status {};
    return ::stat(path.c_str(), &status) == 0 && S_ISREG(status.st_mode);
  }
  // Whatever stands there, or nothing, is refused as a directory; what stands in the way of
  // the name is the system's own answer.
  static int endsInSeparatorRefusal(const std::string& path) {
    std::string name = path.substr(0, path.find_last_not_of('/') + 1);
    struct stat status {};
    return name.empty() || ::stat(name.c_str(), &status) == 0 || errno == ENOENT ? EISDIR : errno;
  }
  // A program that is running cannot be opened for writing (ETXTBSY), which the access check
  // does not tell. The run's own program is running whenever a run writes its bulletin; any
  // other executable file is opened for writing, neither created nor cut nor written, to ask.
  static int runningProgramRefusal(const std::string& path, const struct stat& status) {
    if (!S_ISREG(status.st_mode) || (status.st_mode & (S_IXUSR | S_IXGRP | S_IXOTH)) == 0) return 0;
    struct stat program {};
    if (::stat(runProgramPath().c_str(), &program) == 0 && program.st_dev == status.st_dev &&
        program.st_ino == status.st_ino) {
      return ETXTBSY;
    }
    int descriptor = repeatWhileInterrupted(
        [&] { return ::open(path.c_str(), O_WRONLY | O_CLOEXEC | O_NOCTTY | O_NONBLOCK); });
    if (descriptor >= 0) {
      ::close(descriptor);
      return 0;
    }
    return errno == ETXTBSY ? ETXTBSY : 0;
  }
  // The quorlist program installed beside this one.
  static std::string runProgramPath() {
    const std::string self = runningProgramPath();
    if (self.empty()) return "";
    return self.substr(0, self.rfind('/') + 1) + "quorlist";
  }
  static int accessRefusal(const std::string& path, int access) {
    return ::faccessat(AT_FDCWD, path.c_str(), access, AT_EACCESS) == 0 ? 0 : errno;
  }
};

}  // namespace

FileSystem& hostFileSystemKeepingTimes() {
  static TimeKeepingFileSystem fileSystem(hostFileSystem());
  return fileSystem;
}

WriteProbe& hostWriteProbe() {
  static HostWriteProbe probe;
  return probe;
}

// A POSIX stream takes bytes as they are already, and a terminal reads UTF-8 from them.
void writeStandardOutputAsBytes() {}

bool isConsoleStream(std::FILE* /*stream*/) {
  return false;
}

bool writeToConsole(std::FILE* stream, const std::string& text) {
  return std::fwrite(text.data(), 1, text.size(), stream) == text.size();
}

}  // namespace quorlist
