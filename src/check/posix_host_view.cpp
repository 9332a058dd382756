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

namespace quorlist {

namespace {

#ifdef O_NOATIME
constexpr int NO_ACCESS_TIME = O_NOATIME;
#else
constexpr int NO_ACCESS_TIME = 0;
#endif

template <typename Call>
auto repeatWhileInterrupted(Call call) {
  for (;;) {
    auto result = call();
    if (result >= 0 || errno != EINTR) return result;
  }
}

// Sets O_NOATIME on an open descriptor; where the system refuses, the descriptor stays as it is.
void keepAccessTime(int descriptor) {
  if (NO_ACCESS_TIME == 0) return;
  int flags = repeatWhileInterrupted([&] { return ::fcntl(descriptor, F_GETFL); });
  if (flags < 0) return;
  repeatWhileInterrupted([&] { return ::fcntl(descriptor, F_SETFL, flags | NO_ACCESS_TIME); });
}

bool isUsableName(const std::string& path) {
  return path.find('\0') == std::string::npos;
}

std::string parentOf(const std::string& path) {
  std::size_t slash = path.rfind('/');
  if (slash == std::string::npos) return ".";
  return slash == 0 ? "/" : path.substr(0, slash);
}

// The run's own host file system underneath (its handles are file descriptors), for reading
// only: an open that could create or write a file, and every write, lock and cut, is refused
// here, so that nothing the check does can change a file even by mistake.
class TimeKeepingFileSystem : public FileSystem {
 public:
  explicit TimeKeepingFileSystem(FileSystem& host) : host_(host) {}

  SystemAnswer openFile(const std::string& path, OpenMode mode) override {
    if (mode != OpenMode::READ_EXISTING) return SystemAnswer{0, EROFS};
    SystemAnswer opened = host_.openFile(path, mode);
    if (!opened.failed()) keepAccessTime(static_cast<int>(opened.value));
    return opened;
  }
  SystemAnswer readAt(int handle, std::uint64_t offset, char* buffer, std::size_t size) override {
    return host_.readAt(handle, offset, buffer, size);
  }
  SystemAnswer writeBytes(int, const char*, std::size_t) override { return SystemAnswer{0, EBADF}; }
  SystemAnswer fileLength(int handle) override { return host_.fileLength(handle); }
  void closeFile(int handle) override { host_.closeFile(handle); }
  SystemAnswer identifyFile(const std::string& path, FileIdentity& identity) override {
    return host_.identifyFile(path, identity);
  }
  SystemAnswer lockForWriting(int, std::chrono::milliseconds) override {
    return SystemAnswer{0, EBADF};
  }
  SystemAnswer truncateFile(int) override { return SystemAnswer{0, EBADF}; }
  bool entryExists(const std::string& path) override { return host_.entryExists(path); }
  std::optional<DriveFolder> driveFolder(char letter) override { return host_.driveFolder(letter); }

  SystemAnswer listDirectory(const std::string& directory,
                             std::vector<std::string>& names) override {
    names.clear();
    if (!isUsableName(directory)) return SystemAnswer{0, EINVAL};
    int descriptor = repeatWhileInterrupted([&] {
      return ::open(directory.c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC | NO_ACCESS_TIME);
    });
    if (descriptor < 0 && errno == EPERM) return host_.listDirectory(directory, names);
    if (descriptor < 0) return SystemAnswer{0, errno};
    DIR* stream = ::fdopendir(descriptor);
    if (stream == nullptr) {
      int error = errno;
      ::close(descriptor);
      return SystemAnswer{0, error};
    }
    int error = readNames(stream, names);
    ::closedir(stream);
    if (error != 0) names.clear();
    std::sort(names.begin(), names.end());
    return SystemAnswer{0, error};
  }

 private:
  static int readNames(DIR* stream, std::vector<std::string>& names) {
    for (;;) {
      errno = 0;
      const dirent* entry = ::readdir(stream);
      if (entry == nullptr) return errno;
      std::string name = entry->d_name;
      if (name != "." && name != "..") names.push_back(std::move(name));
    }
  }

  FileSystem& host_;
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
    return accessRefusal(parentOf(path), W_OK | X_OK);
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

}  // namespace quorlist
