// The Windows watcher's answer to its console: each control event handed to the handler as the
// system hands it, on a thread of its own, and what it asks of the watcher.
#include <gtest/gtest.h>

#include <atomic>
#include <chrono>
#include <memory>
#include <thread>

#include "watch/stop_requests.h"
#include "watch/win32_stop_requests.h"

namespace quorlist {
namespace {

using namespace std::chrono_literals;

class CountingNotices : public ChangeNotices {
 public:
  SystemAnswer watchDirectory(const std::string&) override { return SystemAnswer::success(1); }
  void unwatchDirectory(int) override {}
  void waitForChanges(std::optional<std::chrono::milliseconds>,
                      std::vector<ChangeNotice>&) override {}
  void wake() override { ++wakes; }
  std::atomic<int> wakes{0};
};

// The handler keeps the objects it was given for the life of the process, as the watcher's do.
StopRequests requests;
CountingNotices notices;

class Win32StopRequestsTest : public ::testing::Test {
 protected:
  static void SetUpTestSuite() { listenForStopRequests(requests, notices); }
  void SetUp() override {
    requests.stop = false;
    notices.wakes = 0;
  }
};

TEST_F(Win32StopRequestsTest, CtrlCAndCtrlBreakAskForAStopAndWakeTheWait) {
  for (DWORD event : {CTRL_C_EVENT, CTRL_BREAK_EVENT}) {
    SetUp();
    BOOL answered = FALSE;
    std::thread system([&] { answered = answerConsoleControl(event); });
    system.join();
    EXPECT_TRUE(answered) << event;
    EXPECT_TRUE(requests.stop) << event;
    EXPECT_EQ(notices.wakes, 1) << event;
    EXPECT_FALSE(requests.lookAgain) << event;
  }
}

TEST_F(Win32StopRequestsTest, ALogoffLeavesTheWatcherRunning) {
  EXPECT_TRUE(answerConsoleControl(CTRL_LOGOFF_EVENT));
  EXPECT_FALSE(requests.stop);
  EXPECT_EQ(notices.wakes, 0);
}

// The system ends the process when the handler returns: it must not, so that the watcher's own
// exit, once the run in progress is done, ends it with its own status.
TEST_F(Win32StopRequestsTest, AClosingConsoleOrShutdownAsksForAStopAndHoldsTheProcess) {
  for (DWORD event : {CTRL_CLOSE_EVENT, CTRL_SHUTDOWN_EVENT}) {
    SetUp();
    auto returned = std::make_shared<std::atomic<bool>>(false);
    std::thread system([event, returned] {
      answerConsoleControl(event);
      *returned = true;
    });
    // The handler is held until the test program ends, as the process would be.
    system.detach();
    const auto deadline = std::chrono::steady_clock::now() + 5s;
    while (notices.wakes == 0 && std::chrono::steady_clock::now() < deadline)
      std::this_thread::sleep_for(10ms);
    EXPECT_TRUE(requests.stop) << event;
    EXPECT_EQ(notices.wakes, 1) << event;
    std::this_thread::sleep_for(200ms);
    EXPECT_FALSE(*returned) << event;
  }
}

}  // namespace
}  // namespace quorlist
