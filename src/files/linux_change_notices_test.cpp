#include <gtest/gtest.h>
#include <sys/stat.h>
#include <unistd.h>

#include <chrono>
#include <cstdio>
#include <thread>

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
      if (notice.watch == watch) names.push_back(notice.name);
    }
    return names;
  }

  testing::TemporaryDirectory directory;
  std::unique_ptr<ChangeNotices> notices = systemChangeNotices();
  int watch = static_cast<int>(notices->watchDirectory(directory.path()).value);
};

TEST_F(LinuxChangeNotices, EachKindOfChangeNamesItsEntry) {
  ASSERT_GT(watch, 0);
  EXPECT_EQ(notices->watchDirectory(directory.path()).value, watch);
  directory.writeFile("LOG", "x");  // created, written, closed
  std::vector<std::string> names = namesOfAWait();
  ASSERT_FALSE(names.empty());
  EXPECT_EQ(names.front(), "LOG");
  ASSERT_EQ(std::rename(directory.at("LOG").c_str(), directory.at("OLD").c_str()), 0);
  EXPECT_EQ(namesOfAWait(), (std::vector<std::string>{"LOG", "OLD"}));
  ASSERT_EQ(::truncate(directory.at("OLD").c_str(), 0), 0);
  EXPECT_EQ(namesOfAWait(), std::vector<std::string>{"OLD"});
  ASSERT_EQ(::unlink(directory.at("OLD").c_str()), 0);
  EXPECT_EQ(namesOfAWait(), std::vector<std::string>{"OLD"});
}

TEST_F(LinuxChangeNotices, ADirectoryThatGoesAwayEndsItsWatchWithANoticeOfItself) {
  directory.makeDirectory("LOGS");
  notices->unwatchDirectory(watch);
  watch = static_cast<int>(notices->watchDirectory(directory.at("LOGS")).value);
  ASSERT_EQ(::rmdir(directory.at("LOGS").c_str()), 0);
  std::vector<std::string> names = namesOfAWait();
  ASSERT_FALSE(names.empty());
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
  notices->waitForChanges(std::nullopt, got);
  waker.join();
  EXPECT_TRUE(got.empty());
  // A wake before the wait ends the next wait at once.
  notices->wake();
  start = std::chrono::steady_clock::now();
  notices->waitForChanges(std::nullopt, got);
  EXPECT_LT(std::chrono::steady_clock::now() - start, 1s);
}

TEST(LinuxWatchLimit, TheLimitIsNamedWithItsSetting) {
  EXPECT_TRUE(isWatchLimitError(ENOSPC));
  EXPECT_EQ(watchLimitName().rfind("fs.inotify.max_user_watches", 0), 0u);
}

// The promises that every system's notices keep, run on this system's.
TEST(LinuxChangeNoticesContract, KeepsThePromisesOfTheSeam) {
  testing::expectChangeNoticesContract([] { return systemChangeNotices(); });
}

}  // namespace
}  // namespace quorlist
