// Change notices on Linux: one inotify instance for every watched directory, and an eventfd
// that wake() writes to, so that a signal handler can end the wait with one system call.
#include <fcntl.h>
#include <poll.h>
#include <sys/eventfd.h>
#include <sys/inotify.h>
#include <sys/resource.h>
#include <unistd.h>

#include <cerrno>
#include <cstdint>
#include <fstream>
#include <optional>
#include <string>

#include "files/change_notices.h"
#include "files/posix_calls.h"

namespace quorlist {

namespace {

constexpr std::uint32_t WATCHED_EVENTS = IN_CREATE | IN_DELETE | IN_MODIFY | IN_CLOSE_WRITE |
                                         IN_ATTRIB | IN_MOVED_FROM | IN_MOVED_TO | IN_DELETE_SELF |
                                         IN_MOVE_SELF | IN_ONLYDIR;
constexpr std::uint32_t WATCHED_FILE_EVENTS =
    IN_MODIFY | IN_CLOSE_WRITE | IN_ATTRIB | IN_DELETE_SELF | IN_MOVE_SELF;

class InotifyChangeNotices : public ChangeNotices {
 public:
  InotifyChangeNotices()
      : inotify_(::inotify_init1(IN_NONBLOCK | IN_CLOEXEC)),
        setUpError_(inotify_ < 0 ? errno : 0),
        wakeUp_(::eventfd(0, EFD_NONBLOCK | EFD_CLOEXEC)) {}
  ~InotifyChangeNotices() override {
    if (inotify_ >= 0) ::close(inotify_);
    if (wakeUp_ >= 0) ::close(wakeUp_);
  }
  InotifyChangeNotices(const InotifyChangeNotices&) = delete;
  InotifyChangeNotices& operator=(const InotifyChangeNotices&) = delete;

  SystemAnswer watchDirectory(const std::string& directory) override {
    if (inotify_ < 0) return SystemAnswer::failure(setUpError_);
    int watch = ::inotify_add_watch(inotify_, directory.c_str(), WATCHED_EVENTS);
    return watch < 0 ? SystemAnswer::failure(errno) : SystemAnswer::success(watch);
  }

  SystemAnswer watchFile(const std::string& path) override {
    if (inotify_ < 0) return SystemAnswer::failure(setUpError_);
    int watch = ::inotify_add_watch(inotify_, path.c_str(), WATCHED_FILE_EVENTS);
    return watch < 0 ? SystemAnswer::failure(errno) : SystemAnswer::success(watch);
  }

  void unwatchDirectory(int watch) override {
    if (inotify_ >= 0) ::inotify_rm_watch(inotify_, watch);
  }

  void waitForChanges(std::optional<std::chrono::milliseconds> timeout,
                      std::vector<ChangeNotice>& notices) override {
    pollfd waits[] = {{inotify_, POLLIN, 0}, {wakeUp_, POLLIN, 0}};
    int milliseconds = timeout ? static_cast<int>(timeout->count()) : -1;
    // An interrupted wait simply ends early: the caller looks at the time and its flags anyway.
    ::poll(waits, 2, milliseconds);
    std::uint64_t wakes = 0;
    if (wakeUp_ >= 0) repeatWhileInterrupted([&] { return ::read(wakeUp_, &wakes, sizeof wakes); });
    readNotices(notices);
  }

  // eventfd_write is one write(2): safe in a signal handler and from any thread.
  void wake() override {
    if (wakeUp_ >= 0) ::eventfd_write(wakeUp_, 1);
  }

 private:
  void readNotices(std::vector<ChangeNotice>& notices) {
    if (inotify_ < 0) return;
    alignas(inotify_event) char buffer[16384];
    for (;;) {
      ssize_t got = repeatWhileInterrupted([&] { return ::read(inotify_, buffer, sizeof buffer); });
      if (got <= 0) return;
      for (ssize_t at = 0; at < got;) {
        const auto* event = reinterpret_cast<const inotify_event*>(buffer + at);
        notices.push_back(noticeOf(*event));
        at += static_cast<ssize_t>(sizeof(inotify_event) + event->len);
      }
    }
  }

  static ChangeNotice noticeOf(const inotify_event& event) {
    if (event.mask & IN_Q_OVERFLOW) return ChangeNotice{0, ""};
    const bool ofDirectory = (event.mask & (IN_DELETE_SELF | IN_MOVE_SELF | IN_IGNORED)) != 0;
    // The name is padded with NUL bytes up to `len`.
    std::string name = ofDirectory || event.len == 0 ? std::string() : std::string(event.name);
    return ChangeNotice{event.wd, name};
  }

  int inotify_;
  int setUpError_;
  int wakeUp_;
};

}  // namespace

std::unique_ptr<ChangeNotices> systemChangeNotices() {
  return std::make_unique<InotifyChangeNotices>();
}

// inotify_add_watch answers ENOSPC when the user's watches reach their limit; the set-up
// answers EMFILE when the user's instances reach theirs (or the process its open files), and
// ENFILE when the whole system's open files reach theirs.
bool isWatchLimitError(int systemError) {
  return systemError == ENOSPC || systemError == EMFILE || systemError == ENFILE;
}

namespace {

// A setting under /proc/sys as this process sees it; none when it cannot be read.
std::optional<long long> systemSetting(const std::string& path) {
  std::ifstream setting(path);
  long long value = 0;
  if (setting >> value) return value;
  return std::nullopt;
}

std::string withValue(const std::string& name, std::optional<long long> value) {
  return value ? name + " (" + std::to_string(*value) + ")" : name;
}

// A count of inotify's, of which the host sets fs.inotify.`host`, and each user namespace its own
// user.`inNamespace` beneath it: the smaller one of the namespace this process runs in is the
// one reached (in the host's own namespace both are the same setting).
std::string inotifyLimit(const std::string& host, const std::string& inNamespace) {
  const std::optional<long long> hostValue = systemSetting("/proc/sys/fs/inotify/" + host);
  const std::optional<long long> ownValue = systemSetting("/proc/sys/user/" + inNamespace);
  if (ownValue && (!hostValue || *ownValue < *hostValue)) {
    return withValue("user." + inNamespace, ownValue) + " of this user namespace";
  }
  return withValue("fs.inotify." + host, hostValue);
}

// True when this process may open no more files: one more open is refused as the set-up was.
bool processFilesExhausted() {
  const int descriptor = ::open("/dev/null", O_RDONLY | O_CLOEXEC);
  if (descriptor >= 0) ::close(descriptor);
  return descriptor < 0 && errno == EMFILE;
}

}  // namespace

std::string watchLimitName(int systemError) {
  if (systemError == ENFILE)
    return withValue("fs.file-max", systemSetting("/proc/sys/fs/file-max"));
  if (systemError == EMFILE) {
    rlimit files{};
    if (processFilesExhausted() && ::getrlimit(RLIMIT_NOFILE, &files) == 0) {
      return "the open files of this process (ulimit -n, " + std::to_string(files.rlim_cur) + ")";
    }
    return inotifyLimit("max_user_instances", "max_inotify_instances");
  }
  return inotifyLimit("max_user_watches", "max_inotify_watches");
}

}  // namespace quorlist
