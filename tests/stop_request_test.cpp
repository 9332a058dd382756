// A request to stop that comes in the middle of a run (Ctrl-C at the console, a shutdown's
// SIGTERM, SIGQUIT) waits until the bulletin is whole and the files are closed; then the
// program ends as that signal ends any program, so that the shell or supervisor that asked sees
// it obeyed. The bulletin is a named pipe that the test reads, so the run is held in the middle
// of its listing for as long as the test likes: the signal is sent with most of the bulletin
// still to come.
#include <fcntl.h>
#include <gtest/gtest.h>
#include <signal.h>
#include <sys/resource.h>
#include <unistd.h>

#include <cerrno>
#include <chrono>
#include <cstring>
#include <functional>
#include <string>
#include <thread>
#include <vector>

#include "support/e2e_node.h"
#include "support/tmux_session.h"

namespace quorlist::e2e {
namespace {

using Clock = std::chrono::steady_clock;

const std::vector<std::string> HEADER_LINES = {"Welcome"};
// Far more than a pipe holds, so that the run waits for the reader long before its end.
constexpr int CALLS = 4000;

std::vector<Call> manyCalls() {
  std::vector<Call> calls;
  for (int i = 0; i < CALLS; ++i)
    calls.push_back(Call{"CALLER " + std::to_string(i)});
  return calls;
}

// The bulletin of a run that lists every call, newest first.
std::string wholeBulletin(const std::vector<Call>& calls) {
  std::vector<std::string> lines;
  for (auto call = calls.rbegin(); call != calls.rend(); ++call)
    lines.push_back(expectedEntryLine(*call));
  return expectedBulletin(HEADER_LINES, lines, 2);
}

// Reads the pipe until its writer has come and gone, calling `atFirstBytes` once the first
// bytes have arrived.
std::string readPipe(int fd, const std::function<void()>& atFirstBytes) {
  std::string bytes;
  Clock::time_point deadline = Clock::now() + std::chrono::seconds(20);
  char buffer[4096];
  while (Clock::now() < deadline) {
    ssize_t count = ::read(fd, buffer, sizeof buffer);
    if (count > 0) {
      if (bytes.empty()) atFirstBytes();
      bytes.append(buffer, static_cast<std::size_t>(count));
    } else if (count == 0 && !bytes.empty()) {
      break;  // the writer has closed it
    } else if (count == 0 || errno == EAGAIN || errno == EINTR) {
      std::this_thread::sleep_for(std::chrono::milliseconds(5));
    } else {
      break;
    }
  }
  return bytes;
}

TEST(StopRequest, ASignalInTheMiddleOfARunEndsItOnlyOnceTheBulletinIsWhole) {
  // SIGQUIT's own action writes a core file; none is wanted from a test.
  rlimit noCore{0, 0};
  ::setrlimit(RLIMIT_CORE, &noCore);
  std::vector<Call> calls = manyCalls();
  for (int stop : {SIGINT, SIGTERM, SIGQUIT}) {
    SCOPED_TRACE(::strsignal(stop));
    ScratchDirectory node;
    node.writeFile("CALL1.CFG", configuration("CALLERS.LOG", "BULLETIN.TXT", "HEADER.TXT",
                                              std::to_string(CALLS), "2"));
    node.writeFile("HEADER.TXT", HEADER_LINES.front() + "\r\n");
    node.writeFile("CALLERS.LOG", callerLog(calls));
    makeFifo(node.at("BULLETIN.TXT"));
    // Open before the run, so that the run's open finds a reader.
    int pipe = ::open(node.at("BULLETIN.TXT").c_str(), O_RDONLY | O_NONBLOCK);
    ASSERT_GE(pipe, 0);

    std::string bulletin;
    ProgramEnding ending = runWithoutTerminal({{"1"}, node.path()}, [&](int pid) {
      bulletin = readPipe(pipe, [&] { ::kill(pid, stop); });
    });
    ::close(pipe);

    ASSERT_TRUE(ending.ended);
    EXPECT_EQ(ending.signal, stop);
    EXPECT_EQ(ending.standardOutput, "");
    EXPECT_EQ(bulletin.size(), wholeBulletin(calls).size());
    EXPECT_TRUE(bulletin == wholeBulletin(calls)) << "the bulletin differs from the whole one";
  }
}

}  // namespace
}  // namespace quorlist::e2e
