// The machine's own files through the POSIX C interface. Only lockForWriting takes a lock, and
// an advisory one, so the board on this node or another may read and write a file while the run
// has it open. A call that a signal interrupts (EINTR) is repeated; every other failure is
// handed back as its errno value.
#include <dirent.h>
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <climits>
#include <cstdlib>
#include <thread>

#include "files/drive_letters.h"
#include "files/file_system.h"
#include "files/posix_calls.h"

namespace quorlist {

namespace {

int openFlags(OpenMode mode) {
  switch (mode) {
    case OpenMode::READ_EXISTING:
      return O_RDONLY;
    case OpenMode::WRITE_CREATE:
      return O_WRONLY | O_CREAT;
    case OpenMode::READ_CREATE:
      return O_RDONLY | O_CREAT;
  }
  return O_RDONLY;
}

// open() with O_NONBLOCK, so that a named pipe without a writer cannot hold the run up, and
// O_NOCTTY, so that a terminal named as a file never becomes the program's own.
int openDescriptor(const std::string& path, OpenMode mode) {
  const int flags = openFlags(mode) | O_CLOEXEC | O_NONBLOCK | O_NOCTTY;
  return repeatWhileInterrupted([&] { return ::open(path.c_str(), flags, 0666); });
}

// Reads and writes of a pipe or a device are meant to wait for their data, so the flag is taken
// off again there. A regular file's reads and writes wait whatever the flag says, and keep it.
int waitForData(int descriptor) {
  int flags = repeatWhileInterrupted([&] { return ::fcntl(descriptor, F_GETFL); });
  if (flags < 0) return errno;
  auto setFlags = [&] { return ::fcntl(descriptor, F_SETFL, flags & ~O_NONBLOCK); };
  if (repeatWhileInterrupted(setFlags) != 0) return errno;
  return 0;
}

// Zero, or the errno value that makes the opened descriptor unusable as a file. A directory
// opens for reading on this system, so it is refused here.
int checkOpened(int descriptor) {
  struct stat status {};
  if (repeatWhileInterrupted([&] { return ::fstat(descriptor, &status); }) != 0) return errno;
  if (S_ISDIR(status.st_mode)) return EISDIR;
  return S_ISREG(status.st_mode) ? 0 : waitForData(descriptor);
}

// A lock that belongs to the open file description where the system has them: it conflicts
// with every other open of the file, in this process too, and only the last close of the
// handle lets it go. Elsewhere the process-wide lock stands in.
#ifdef F_OFD_SETLK
inline constexpr int TRY_LOCK = F_OFD_SETLK;
#else
inline constexpr int TRY_LOCK = F_SETLK;
#endif

// Tries once to take the write lock over the whole file. Another holder is EAGAIN, whichever
// of EAGAIN and EACCES the system reports it with.
int tryLockForWriting(int descriptor) {
  struct flock lock {};
  lock.l_type = F_WRLCK;
  lock.l_whence = SEEK_SET;
  lock.l_start = 0;
  lock.l_len = 0;  // to the end of the file, however long it grows
  if (repeatWhileInterrupted([&] { return ::fcntl(descriptor, TRY_LOCK, &lock); }) == 0) return 0;
  return errno == EACCES ? EAGAIN : errno;
}

inline constexpr std::chrono::milliseconds LOCK_RETRY_INTERVAL{10};

// The name with every symbolic link, "." and ".." taken out; empty when it cannot be found.
std::string realName(const std::string& path) {
  if (!isUsableName(path)) return {};
  char buffer[PATH_MAX];
  return ::realpath(path.c_str(), buffer) != nullptr ? std::string(buffer) : std::string();
}

bool isDirectory(const std::string& path) {
  if (!isUsableName(path)) return false;
  struct stat status {};
  return repeatWhileInterrupted([&] { return ::stat(path.c_str(), &status); }) == 0 &&
         S_ISDIR(status.st_mode);
}

// How many directories below `folder` the current directory lies (0 for the folder itself), or
// none when it lies elsewhere.
std::optional<int> currentDirectoryDepth(const std::string& folder) {
  std::string real = realName(folder);
  std::string current = realName(".");
  if (real.empty() || current.empty()) return std::nullopt;
  if (current == real) return 0;
  std::string inside = real == "/" ? "/" : real + "/";
  if (current.compare(0, inside.size(), inside) != 0) return std::nullopt;
  std::string below = current.substr(inside.size());
  return 1 + static_cast<int>(std::count(below.begin(), below.end(), '/'));
}

class PosixFileSystem : public BasicFileSystem {
 public:
  SystemAnswer openFile(const std::string& path, OpenMode mode) override {
    if (!isUsableName(path)) return SystemAnswer::failure(EINVAL);
    int descriptor = openDescriptor(path, mode);
    if (descriptor < 0) return SystemAnswer::failure(errno);
    if (int error = checkOpened(descriptor); error != 0) {
      ::close(descriptor);
      return SystemAnswer::failure(error);
    }
    return SystemAnswer::success(descriptor);
  }

  SystemAnswer readAt(int handle, std::uint64_t offset, char* buffer, std::size_t size) override {
    ssize_t count = repeatWhileInterrupted(
        [&] { return ::pread(handle, buffer, size, static_cast<off_t>(offset)); });
    return count < 0 ? SystemAnswer::failure(errno) : SystemAnswer::success(count);
  }

  SystemAnswer writeBytes(int handle, const char* data, std::size_t size) override {
    ssize_t count = repeatWhileInterrupted([&] { return ::write(handle, data, size); });
    return count < 0 ? SystemAnswer::failure(errno) : SystemAnswer::success(count);
  }

  SystemAnswer fileLength(int handle) override {
    struct stat status {};
    if (repeatWhileInterrupted([&] { return ::fstat(handle, &status); }) != 0) {
      return SystemAnswer::failure(errno);
    }
    return SystemAnswer::success(status.st_size);
  }

  SystemAnswer identifyFile(const std::string& path, FileIdentity& identity) override {
    if (!isUsableName(path)) return SystemAnswer::failure(EINVAL);
    struct stat status {};
    if (repeatWhileInterrupted([&] { return ::stat(path.c_str(), &status); }) != 0) {
      return SystemAnswer::failure(errno);
    }
    identity.volume = static_cast<std::uint64_t>(status.st_dev);
    identity.file = static_cast<std::uint64_t>(status.st_ino);
    return SystemAnswer::success(0);
  }

  SystemAnswer readLink(const std::string& path, std::string& target) override {
    if (!isUsableName(path)) return SystemAnswer::failure(EINVAL);
    char buffer[PATH_MAX];
    ssize_t length =
        repeatWhileInterrupted([&] { return ::readlink(path.c_str(), buffer, sizeof buffer); });
    if (length < 0) return SystemAnswer::failure(errno);
    if (static_cast<std::size_t>(length) == sizeof buffer)
      return SystemAnswer::failure(ENAMETOOLONG);
    target.assign(buffer, static_cast<std::size_t>(length));
    return SystemAnswer::success(0);
  }

  SystemAnswer stampFile(const std::string& path, FileStamp& stamp) override {
    if (!isUsableName(path)) return SystemAnswer::failure(EINVAL);
    struct stat status {};
    if (repeatWhileInterrupted([&] { return ::stat(path.c_str(), &status); }) != 0) {
      return SystemAnswer::failure(errno);
    }
    stamp.identity = {static_cast<std::uint64_t>(status.st_dev),
                      static_cast<std::uint64_t>(status.st_ino)};
    stamp.size = static_cast<std::uint64_t>(status.st_size);
    stamp.modified = std::int64_t{status.st_mtim.tv_sec} * 1000000000 + status.st_mtim.tv_nsec;
    stamp.changed = std::int64_t{status.st_ctim.tv_sec} * 1000000000 + status.st_ctim.tv_nsec;
    stamp.isDirectory = S_ISDIR(status.st_mode);
    return SystemAnswer::success(0);
  }

  // The system offers a wait without a bound or no wait at all, so the lock is tried again
  // every few milliseconds until `patience` has passed.
  SystemAnswer lockForWriting(int handle, std::chrono::milliseconds patience) override {
    const auto deadline = std::chrono::steady_clock::now() + patience;
    for (;;) {
      int error = tryLockForWriting(handle);
      if (error != EAGAIN)
        return error == 0 ? SystemAnswer::success(0) : SystemAnswer::failure(error);
      auto now = std::chrono::steady_clock::now();
      if (now >= deadline) return SystemAnswer::failure(EAGAIN);
      std::this_thread::sleep_for(
          std::min<std::chrono::steady_clock::duration>(LOCK_RETRY_INTERVAL, deadline - now));
    }
  }

  // Only a regular file has a length to cut; a device or a pipe is left as it is, as opening
  // it with O_TRUNC would. Such a file is what makes ftruncate answer EINVAL for a handle open
  // for writing, so only then is the file's kind asked.
  SystemAnswer truncateFile(int handle) override {
    if (repeatWhileInterrupted([&] { return ::ftruncate(handle, 0); }) == 0)
      return SystemAnswer::success(0);
    const int error = errno;
    struct stat status {};
    if (error == EINVAL && repeatWhileInterrupted([&] { return ::fstat(handle, &status); }) == 0 &&
        !S_ISREG(status.st_mode)) {
      return SystemAnswer::success(0);
    }
    return SystemAnswer::failure(error);
  }

  // close() is not repeated after EINTR: the descriptor is released by then, and a second close
  // could only hit a descriptor opened meanwhile.
  void closeFile(int handle) override { ::close(handle); }

  SystemAnswer listDirectory(const std::string& directory,
                             std::vector<std::string>& names) override {
    names.clear();
    if (!isUsableName(directory)) return SystemAnswer::failure(EINVAL);
    DIR* stream = repeatWhileInterrupted([&] { return ::opendir(directory.c_str()); });
    if (stream == nullptr) return SystemAnswer::failure(errno);
    return listOpenedDirectory(stream, names);
  }

  bool entryExists(const std::string& path) override {
    if (!isUsableName(path)) return false;
    struct stat status {};
    return repeatWhileInterrupted([&] { return ::lstat(path.c_str(), &status); }) == 0;
  }

  std::optional<DriveFolder> driveFolder(char letter) override {
    std::optional<std::string> folder = driveSetting(letter, processEnvironment);
    if (!folder) return std::nullopt;
    std::optional<int> depth = currentDirectoryDepth(*folder);
    return DriveFolder{*folder, isDirectory(*folder), depth.has_value(), depth.value_or(0)};
  }
};

int readNames(DIR* stream, std::vector<std::string>& names) {
  for (;;) {
    errno = 0;
    const dirent* entry = ::readdir(stream);
    if (entry == nullptr) return errno;
    std::string name = entry->d_name;
    if (name != "." && name != "..") names.push_back(std::move(name));
  }
}

}  // namespace

SystemAnswer listOpenedDirectory(DIR* stream, std::vector<std::string>& names) {
  int error = readNames(stream, names);
  ::closedir(stream);
  if (error != 0) {
    names.clear();
    return SystemAnswer::failure(error);
  }
  std::sort(names.begin(), names.end());
  return SystemAnswer::success(0);
}

FileSystem& hostFileSystem() {
  static PosixFileSystem fileSystem;
  return fileSystem;
}

}  // namespace quorlist
