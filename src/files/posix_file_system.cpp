// The machine's own files through the POSIX C interface. No call takes a lock, so the board on
// this node or another may read and write a file while the run has it open. A call that a
// signal interrupts (EINTR) is repeated; every other failure is handed back as its errno value.
#include <dirent.h>
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>

#include "files/file_system.h"

namespace quorlist {

namespace {

SystemAnswer failure(int systemError) {
  return SystemAnswer{0, systemError};
}
SystemAnswer success(std::int64_t value) {
  return SystemAnswer{value, 0};
}

bool callFailed(long result) {
  return result < 0;
}
bool callFailed(const DIR* stream) {
  return stream == nullptr;
}

// Repeats `call` for as long as it fails because a signal interrupted it.
template <typename Call>
auto repeatWhileInterrupted(Call call) {
  for (;;) {
    auto result = call();
    if (!callFailed(result) || errno != EINTR) return result;
  }
}

// A name holding a NUL byte cannot be handed to the C interface whole; it is refused rather
// than cut, so that no other file than the one named is ever touched.
bool isUsableName(const std::string& path) {
  return path.find('\0') == std::string::npos;
}

int openFlags(OpenMode mode) {
  switch (mode) {
    case OpenMode::READ_EXISTING:
      return O_RDONLY;
    case OpenMode::WRITE_CREATE_TRUNCATE:
      return O_WRONLY | O_CREAT | O_TRUNC;
    case OpenMode::READ_CREATE:
      return O_RDONLY | O_CREAT;
  }
  return O_RDONLY;
}

// open() with O_NONBLOCK, so that a named pipe without a writer cannot hold the run up; the flag
// is taken off again at once, since reads and writes are meant to wait for their data.
int openDescriptor(const std::string& path, OpenMode mode) {
  const int flags = openFlags(mode) | O_CLOEXEC | O_NONBLOCK;
  return repeatWhileInterrupted([&] { return ::open(path.c_str(), flags, 0666); });
}

// Zero, or the errno value that makes the opened descriptor unusable as a file. A directory
// opens for reading on this system, so it is refused here.
int checkOpened(int descriptor) {
  struct stat status {};
  if (repeatWhileInterrupted([&] { return ::fstat(descriptor, &status); }) != 0) return errno;
  if (S_ISDIR(status.st_mode)) return EISDIR;
  int flags = repeatWhileInterrupted([&] { return ::fcntl(descriptor, F_GETFL); });
  if (flags < 0) return errno;
  auto setFlags = [&] { return ::fcntl(descriptor, F_SETFL, flags & ~O_NONBLOCK); };
  if (repeatWhileInterrupted(setFlags) != 0) return errno;
  return 0;
}

class PosixFileSystem : public FileSystem {
 public:
  SystemAnswer openFile(const std::string& path, OpenMode mode) override {
    if (!isUsableName(path)) return failure(EINVAL);
    int descriptor = openDescriptor(path, mode);
    if (descriptor < 0) return failure(errno);
    if (int error = checkOpened(descriptor); error != 0) {
      ::close(descriptor);
      return failure(error);
    }
    return success(descriptor);
  }

  SystemAnswer readAt(int handle, std::uint64_t offset, char* buffer, std::size_t size) override {
    ssize_t count = repeatWhileInterrupted(
        [&] { return ::pread(handle, buffer, size, static_cast<off_t>(offset)); });
    return count < 0 ? failure(errno) : success(count);
  }

  SystemAnswer writeBytes(int handle, const char* data, std::size_t size) override {
    ssize_t count = repeatWhileInterrupted([&] { return ::write(handle, data, size); });
    return count < 0 ? failure(errno) : success(count);
  }

  SystemAnswer fileLength(int handle) override {
    struct stat status {};
    if (repeatWhileInterrupted([&] { return ::fstat(handle, &status); }) != 0) {
      return failure(errno);
    }
    return success(status.st_size);
  }

  // close() is not repeated after EINTR: the descriptor is released by then, and a second close
  // could only hit a descriptor opened meanwhile.
  void closeFile(int handle) override { ::close(handle); }

  SystemAnswer listDirectory(const std::string& directory,
                             std::vector<std::string>& names) override {
    names.clear();
    if (!isUsableName(directory)) return failure(EINVAL);
    DIR* stream = repeatWhileInterrupted([&] { return ::opendir(directory.c_str()); });
    if (stream == nullptr) return failure(errno);
    int error = readNames(stream, names);
    ::closedir(stream);
    if (error != 0) {
      names.clear();
      return failure(error);
    }
    std::sort(names.begin(), names.end());
    return success(0);
  }

  bool entryExists(const std::string& path) override {
    if (!isUsableName(path)) return false;
    struct stat status {};
    return repeatWhileInterrupted([&] { return ::lstat(path.c_str(), &status); }) == 0;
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
};

}  // namespace

FileSystem& hostFileSystem() {
  static PosixFileSystem fileSystem;
  return fileSystem;
}

}  // namespace quorlist
