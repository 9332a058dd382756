// The check's view of a POSIX host. Reads go through the host file system of the run, with
// O_NOATIME set on each opened file (Linux lets the owner or a privileged process do so; for
// anyone else the flag is left off and the system's own rule applies). Directories are listed
// through a descriptor that carries the same flag. A named pipe, a device or a socket is never
// opened, since opening one acts on it (a pipe's blocked writer is let go, a terminal may become
// this process's own): each is looked at with stat only, and read as an empty file. Every open
// carries O_NOCTTY all the same.
#include <dirent.h>
#include <fcntl.h>
#include <sys/stat.h>
#include <sys/sysmacros.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <climits>
#include <cstdlib>
#include <map>
#include <string>
#include <vector>

#include "diagnosis/host_view.h"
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

// The bytes of a small text file of the system (such as /proc/locks), or "".
std::string systemFileText(const std::string& path) {
  int descriptor = repeatWhileInterrupted([&] { return ::open(path.c_str(), LOOKING_FLAGS); });
  if (descriptor < 0) return "";
  std::string bytes;
  char block[4096];
  for (ssize_t got;
       (got = repeatWhileInterrupted([&] { return ::read(descriptor, block, sizeof block); })) > 0;)
    bytes.append(block, static_cast<std::size_t>(got));
  ::close(descriptor);
  return bytes;
}

std::vector<std::string> namesIn(const std::string& directory) {
  std::vector<std::string> names;
  int descriptor = repeatWhileInterrupted(
      [&] { return ::open(directory.c_str(), LOOKING_FLAGS | O_DIRECTORY); });
  if (descriptor < 0) return names;
  DIR* stream = ::fdopendir(descriptor);
  if (stream == nullptr) {
    ::close(descriptor);
    return names;
  }
  listOpenedDirectory(stream, names);
  return names;
}

// The process id of a write lock on the file (device, inode) in lines of the form of
// /proc/locks ("1: POSIX  ADVISORY  WRITE 1234 fe:00:5678 0 EOF"): the id, -1 where the lock
// belongs to no process (an open file description's), 0 where there is none.
long writeLockOwner(const std::string& lines, dev_t device, ino_t inode) {
  std::size_t start = 0;
  while (start < lines.size()) {
    std::size_t end = lines.find('\n', start);
    if (end == std::string::npos) end = lines.size();
    std::string line = lines.substr(start, end - start);
    start = end + 1;
    if (line.find("->") != std::string::npos || line.find(" WRITE ") == std::string::npos) continue;
    std::size_t at = line.find(" WRITE ") + 7;
    char* rest = nullptr;
    long pid = std::strtol(line.c_str() + at, &rest, 10);
    unsigned long major = std::strtoul(rest, &rest, 16);
    unsigned long minor = *rest == ':' ? std::strtoul(rest + 1, &rest, 16) : ULONG_MAX;
    unsigned long number = *rest == ':' ? std::strtoul(rest + 1, &rest, 10) : 0;
    if (major == major(device) && minor == minor(device) && number == inode) {
      return pid == 0 ? -1 : pid;
    }
  }
  return 0;
}

// The process that holds a write lock on the file, as "1234 (name)"; "" where the system does
// not show it. A process's lock is named in /proc/locks; an open file description's lock (the
// kind the run takes) only in the fdinfo of a descriptor that holds it.
std::string lockHolderOf(dev_t device, ino_t inode) {
  long pid = writeLockOwner(systemFileText("/proc/locks"), device, inode);
  if (pid < 0) {
    for (const std::string& process : namesIn("/proc")) {
      if (process.find_first_not_of("0123456789") != std::string::npos) continue;
      std::string fdinfo = "/proc/" + process + "/fdinfo";
      for (const std::string& handle : namesIn(fdinfo)) {
        if (writeLockOwner(systemFileText(fdinfo + "/" + handle), device, inode) != 0) {
          pid = std::strtol(process.c_str(), nullptr, 10);
          break;
        }
      }
      if (pid > 0) break;
    }
  }
  if (pid <= 0) return "";
  std::string name = systemFileText("/proc/" + std::to_string(pid) + "/comm");
  while (!name.empty() && name.back() == '\n')
    name.pop_back();
  return std::to_string(pid) + (name.empty() ? "" : " (" + name + ")");
}

// The run's own host file system underneath, read only; its handles are file descriptors, on
// which O_NOATIME is set as each is opened. A special file is opened as a stand-in, with a
// handle number no descriptor has: its length is 0, as the system gives it, and it reads as
// empty, except that a named pipe refuses a read at an offset (all reads of the run are), as
// the system refuses it.
class TimeKeepingFileSystem : public ReadOnlyFileSystem {
 public:
  explicit TimeKeepingFileSystem(FileSystem& host) : ReadOnlyFileSystem(host, {EROFS, EBADF}) {}

  SystemAnswer openFile(const std::string& path, OpenMode mode) override {
    Special kind = mode == OpenMode::READ_EXISTING && isUsableName(path) ? specialFileKind(path)
                                                                         : Special::NONE;
    if (kind == Special::NONE) return ReadOnlyFileSystem::openFile(path, mode);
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
      if (S_ISFIFO(status.st_mode)) return ENXIO;
      if (int refusal = accessRefusal(path, W_OK); refusal != 0) return refusal;
      return runningProgramRefusal(path, status);
    }
    if (errno != ENOENT) return errno;
    return accessRefusal(hostDirectoryOf(path), W_OK | X_OK);
  }

  // Asked through a descriptor opened for reading only, and only of a regular file: the lock is
  // looked at, never taken.
  bool writeLockHeld(const std::string& path) override {
    if (!isUsableName(path) || !isRegularFile(path)) return false;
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
    return lockHolderOf(status.st_dev, status.st_ino);
  }

  bool isDevice(const std::string& path) override {
    struct stat status {};
    return isUsableName(path) && ::stat(path.c_str(), &status) == 0 &&
           (S_ISCHR(status.st_mode) || S_ISBLK(status.st_mode));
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
    char buffer[PATH_MAX];
    ssize_t length = ::readlink("/proc/self/exe", buffer, sizeof buffer - 1);
    if (length <= 0) return "";
    std::string self(buffer, static_cast<std::size_t>(length));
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
