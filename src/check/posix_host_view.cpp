// The check's view of a POSIX host. Reads go through the host file system of the run, with
// O_NOATIME set on each opened file (Linux lets the owner or a privileged process do so; for
// anyone else the flag is left off and the system's own rule applies). Directories are listed
// through a descriptor that carries the same flag.
#include <dirent.h>
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <string>
#include <vector>

#include "check/host_view.h"
#include "check/read_only_file_system.h"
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

// The run's own host file system underneath, read only; its handles are file descriptors, on
// which O_NOATIME is set as each is opened.
class TimeKeepingFileSystem : public ReadOnlyFileSystem {
 public:
  explicit TimeKeepingFileSystem(FileSystem& host) : ReadOnlyFileSystem(host, {EROFS, EBADF}) {}

  SystemAnswer listDirectory(const std::string& directory,
                             std::vector<std::string>& names) override {
    names.clear();
    if (!isUsableName(directory)) return SystemAnswer{0, EINVAL};
    int descriptor = repeatWhileInterrupted([&] {
      return ::open(directory.c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC | NO_ACCESS_TIME);
    });
    if (descriptor < 0 && errno == EPERM) return host().listDirectory(directory, names);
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
};

// Asks the system with the process's effective ids, as an open would be judged. A named pipe
// is taken to have no reader (the check cannot learn otherwise without opening it).
class HostWriteProbe : public WriteProbe {
 public:
  int writeRefusal(const std::string& path) override {
    if (!isUsableName(path)) return EINVAL;
    struct stat status {};
    if (::stat(path.c_str(), &status) == 0) {
      if (S_ISDIR(status.st_mode)) return EISDIR;
      if (S_ISFIFO(status.st_mode)) return ENXIO;
      return accessRefusal(path, W_OK);
    }
    if (errno != ENOENT) return errno;
    return accessRefusal(hostDirectoryOf(path), W_OK | X_OK);
  }

  // Asked through a descriptor opened for reading only: the lock is looked at, never taken.
  bool writeLockHeld(const std::string& path) override {
    if (!isUsableName(path)) return false;
    int descriptor = repeatWhileInterrupted(
        [&] { return ::open(path.c_str(), O_RDONLY | O_CLOEXEC | O_NONBLOCK | NO_ACCESS_TIME); });
    if (descriptor < 0 && errno == EPERM) {
      descriptor = repeatWhileInterrupted(
          [&] { return ::open(path.c_str(), O_RDONLY | O_CLOEXEC | O_NONBLOCK); });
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

  bool isDevice(const std::string& path) override {
    struct stat status {};
    return isUsableName(path) && ::stat(path.c_str(), &status) == 0 &&
           (S_ISCHR(status.st_mode) || S_ISBLK(status.st_mode));
  }

 private:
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

// A POSIX stream takes bytes as they are already.
void writeStandardOutputAsBytes() {}

}  // namespace quorlist
