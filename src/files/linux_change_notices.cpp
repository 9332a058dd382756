// Change notices on Linux: one inotify instance for every watched directory, and an eventfd
// that wake() writes to, so that a signal handler can end the wait with one system call.
#include <poll.h>
#include <sys/eventfd.h>
#include <sys/inotify.h>
#include <unistd.h>

#include <cerrno>
#include <cstdint>
#include <fstream>

#include "files/change_notices.h"
#include "files/posix_calls.h"

namespace quorlist {

namespace {

constexpr std::uint32_t WATCHED_EVENTS = IN_CREATE | IN_DELETE | IN_MODIFY | IN_CLOSE_WRITE |
                                         IN_ATTRIB | IN_MOVED_FROM | IN_MOVED_TO | IN_DELETE_SELF |
                                         IN_MOVE_SELF | IN_ONLYDIR;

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

// inotify_add_watch answers ENOSPC when the user's watches reach max_user_watches; the set-up
// answers EMFILE when the user's instances reach max_user_instances.
bool isWatchLimitError(int systemError) {
  return systemError == ENOSPC;
}

std::string watchLimitName() {
  std::string name = "fs.inotify.max_user_watches";
  std::ifstream setting("/proc/sys/fs/inotify/max_user_watches");
  std::string value;
  if (setting >> value) name += " (" + value + ")";
  return name;
}

}  // namespace quorlist
