#include <gtest/gtest.h>
#include <windows.h>

#include <cstdlib>
#include <thread>

#include "run/process_start.h"
#include "run/win32_console_stop.h"

namespace quorlist {
namespace {

// The exit code of a console program that Ctrl-C ended.
const auto ENDED_BY_CTRL_C = ::testing::ExitedWithCode(static_cast<int>(STATUS_CONTROL_C_EXIT));

// Each case runs in a process of its own, which holdStopRequests() and the end change for good.
TEST(ConsoleStopTest, CtrlCAndCtrlBreakDuringTheRunEndTheProgramOnceTheFilesAreClosed) {
  for (DWORD event : {DWORD{CTRL_C_EVENT}, DWORD{CTRL_BREAK_EVENT}}) {
    SCOPED_TRACE(event);
    EXPECT_EXIT(
        {
          holdStopRequests();
          if (!holdConsoleStop(event)) std::_Exit(1);  // not held: the system ends it at once
          releaseStopRequests();
          std::_Exit(2);  // the request was forgotten
        },
        ENDED_BY_CTRL_C, "");
  }
}

TEST(ConsoleStopTest, ClosingTheConsoleWaitsForTheFilesToBeClosed) {
  EXPECT_EXIT(
      {
        holdStopRequests();
        std::thread console([] {
          holdConsoleStop(CTRL_CLOSE_EVENT);
          std::_Exit(1);  // the system ends the program as soon as the handler returns
        });
        console.detach();
        ::Sleep(200);
        releaseStopRequests();
        std::_Exit(2);
      },
      ENDED_BY_CTRL_C, "");
}

TEST(ConsoleStopTest, WithNoRequestTheRunEndsAsUsualAndALaterRequestActsAtOnce) {
  EXPECT_EXIT(
      {
        holdStopRequests();
        releaseStopRequests();
        std::_Exit(holdConsoleStop(CTRL_C_EVENT) ? 1 : 0);
      },
      ::testing::ExitedWithCode(0), "");
}

}  // namespace
}  // namespace quorlist
