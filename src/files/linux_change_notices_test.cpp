#include <fcntl.h>
#include <gtest/gtest.h>
#include <sys/resource.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include <chrono>
#include <cstdio>
#include <fstream>
#include <memory>
#include <string>
#include <thread>
#include <vector>

#include "files/change_notices.h"
#include "testing/change_notices_contract.h"
#include "testing/temporary_directory.h"

namespace quorlist {
namespace {

using namespace std::chrono_literals;

class LinuxChangeNotices : public ::testing::Test {
 protected:
  // The names that one wait's notices of `watch` give, in order (an ended watch's last notice
  // may come too).
  std::vector<std::string> namesOfAWait(std::chrono::milliseconds timeout = 2000ms) {
    std::vector<ChangeNotice> got;
    notices->waitForChanges(timeout, got);
    std::vector<std::string> names;
    for (const ChangeNotice& notice : got) {
      // The watch number keeps out notices of other watches, and the overflow notice, which
      // carries watch 0.
      if (notice.watch == watch) names.push_back(notice.name);
    }
    return names;
  }

  testing::TemporaryDirectory directory;
  std::unique_ptr<ChangeNotices> notices = systemChangeNotices();
  // The initialiser uses both members above, so the order of the three matters. A failed call
  // leaves the value 0, which the first test rules out with its check for a number above 0.
  int watch = static_cast<int>(notices->watchDirectory(directory.path()).value);
};

TEST_F(LinuxChangeNotices, EachKindOfChangeNamesItsEntry) {
  ASSERT_GT(watch, 0);
  // inotify keeps one watch per directory and instance, so asking again answers the same number.
  EXPECT_EQ(notices->watchDirectory(directory.path()).value, watch);
  directory.writeFile("LOG", "x");  // created, written, closed
  // One written file may give several notices, so only the first name is compared.
  std::vector<std::string> names = namesOfAWait();
  ASSERT_FALSE(names.empty());
  EXPECT_EQ(names.front(), "LOG");
  ASSERT_EQ(std::rename(directory.at("LOG").c_str(), directory.at("OLD").c_str()), 0);
  // A rename within the directory gives two notices, the old name first and then the new one.
  EXPECT_EQ(namesOfAWait(), (std::vector<std::string>{"LOG", "OLD"}));
  ASSERT_EQ(::truncate(directory.at("OLD").c_str(), 0), 0);
  EXPECT_EQ(namesOfAWait(), std::vector<std::string>{"OLD"});
  ASSERT_EQ(::unlink(directory.at("OLD").c_str()), 0);
  EXPECT_EQ(namesOfAWait(), std::vector<std::string>{"OLD"});
}

TEST_F(LinuxChangeNotices, ADirectoryThatGoesAwayEndsItsWatchWithANoticeOfItself) {
  directory.makeDirectory("LOGS");
  notices->unwatchDirectory(watch);
  // The fixture's member is replaced so that namesOfAWait filters for the new watch; notices of
  // the parent directory carry the old number and drop out.
  watch = static_cast<int>(notices->watchDirectory(directory.at("LOGS")).value);
  ASSERT_EQ(::rmdir(directory.at("LOGS").c_str()), 0);
  std::vector<std::string> names = namesOfAWait();
  ASSERT_FALSE(names.empty());
  // Both the removal of the directory and the end of its watch are turned into notices with an
  // empty name.
  for (const std::string& name : names)
    EXPECT_EQ(name, "");
  EXPECT_TRUE(notices->watchDirectory(directory.at("LOGS")).failed());
}

TEST_F(LinuxChangeNotices, AWaitEndsAtItsTimeoutOrAtAWakeFromAnotherThread) {
  auto start = std::chrono::steady_clock::now();
  EXPECT_TRUE(namesOfAWait(50ms).empty());
  EXPECT_GE(std::chrono::steady_clock::now() - start, 50ms);
  std::thread waker([&] {
    std::this_thread::sleep_for(50ms);
    notices->wake();
  });
  std::vector<ChangeNotice> got;
  // Without a timeout only a change or a wake ends this wait, and a wake adds no notice.
  notices->waitForChanges(std::nullopt, got);
  waker.join();
  EXPECT_TRUE(got.empty());
  // A wake before the wait ends the next wait at once.
  notices->wake();
  // The eventfd holds the wake until a wait reads it, so a wake that comes early is not lost.
  start = std::chrono::steady_clock::now();
  notices->waitForChanges(std::nullopt, got);
  EXPECT_LT(std::chrono::steady_clock::now() - start, 1s);
}

std::string settingOf(const std::string& path) {
  std::ifstream setting(path);
  std::string value;
  setting >> value;
  return value;
}

// Each refusal names the limit it reached, with the value this process sees (the host's, unless
// the user namespace it runs in sets a smaller one).
TEST(LinuxWatchLimit, EachRefusalNamesTheLimitItReached) {
  const bool ownNamespaceLimits = std::stoll(settingOf("/proc/sys/user/max_inotify_watches")) <
                                  std::stoll(settingOf("/proc/sys/fs/inotify/max_user_watches"));
  const struct {
    int error;
    std::string name;
  } cases[] = {
      {ENOSPC, ownNamespaceLimits ? "user.max_inotify_watches (" +
                                        settingOf("/proc/sys/user/max_inotify_watches") +
                                        ") of this user namespace"
                                  : "fs.inotify.max_user_watches (" +
                                        settingOf("/proc/sys/fs/inotify/max_user_watches") + ")"},
      {EMFILE, ownNamespaceLimits ? "user.max_inotify_instances (" +
                                        settingOf("/proc/sys/user/max_inotify_instances") +
                                        ") of this user namespace"
                                  : "fs.inotify.max_user_instances (" +
                                        settingOf("/proc/sys/fs/inotify/max_user_instances") + ")"},
      {ENFILE, "fs.file-max (" + settingOf("/proc/sys/fs/file-max") + ")"},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.error);
    EXPECT_TRUE(isWatchLimitError(c.error));
    EXPECT_EQ(watchLimitName(c.error), c.name);
  }
  EXPECT_FALSE(isWatchLimitError(EACCES));
}

// With every open file the process may have taken, the set-up's EMFILE is that limit, not the
// user's inotify instances. The files are taken in a child process, whose answer comes back
// through a pipe opened before.
TEST(LinuxWatchLimit, NoOpenFileLeftIsTheProcesssOwnLimit) {
  int answer[2];
  ASSERT_EQ(::pipe(answer), 0);
  const pid_t child = ::fork();
  ASSERT_GE(child, 0);
  if (child == 0) {
    rlimit few{64, 64};
    ::setrlimit(RLIMIT_NOFILE, &few);
    while (::open("/dev/null", O_RDONLY) >= 0) {
    }
    const std::string name = watchLimitName(EMFILE);
    const bool told =
        ::write(answer[1], name.data(), name.size()) == static_cast<ssize_t>(name.size());
    ::_exit(told ? 0 : 1);
  }
  ::close(answer[1]);
  std::string name;
  char buffer[256];
  for (ssize_t got; (got = ::read(answer[0], buffer, sizeof buffer)) > 0;)
    name.append(buffer, static_cast<std::size_t>(got));
  ::close(answer[0]);
  ::waitpid(child, nullptr, 0);
  EXPECT_EQ(name, "the open files of this process (ulimit -n, 64)");
}

// The promises that every system's notices keep, run on this system's.
TEST(LinuxChangeNoticesContract, KeepsThePromisesOfTheSeam) {
  testing::expectChangeNoticesContract([] { return systemChangeNotices(); });
}

}  // namespace
}  // namespace quorlist
