// The system log of a plain run: a run that stops with an error sends its one-line ending, with
// the check's advice for it, to syslog as quorlist's error, a normal run sends nothing, and where
// no log listens the run writes nothing anywhere else. The test takes the log's place: in a mount
// namespace of its own (as root) /dev/log becomes its own datagram socket, or nothing at all, for
// the programs it starts there; the machine's own /dev is left as it is.
#include <fcntl.h>
#include <sched.h>
#include <sys/mount.h>
// A macro of <sys/mount.h> that the files room's own constant of that name would meet.
#undef BLOCK_SIZE
#include <sys/socket.h>
#include <sys/stat.h>
#include <sys/un.h>
#include <unistd.h>

#include <cerrno>
#include <cstring>
#include <filesystem>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "diagnosis/ending_advice.h"
#include "run/error_line.h"
#include "support/e2e_node.h"
#include "support/tmux_session.h"

namespace quorlist::e2e {
namespace {

constexpr const char* DEV_LOG = "/dev/log";

// While it lives, this process and the programs it starts see /dev through an overlay of its
// own, in a private mount namespace, with the test's socket at /dev/log or no /dev/log at all.
class PrivateDevLog {
 public:
  explicit PrivateDevLog(bool withSocket) {
    if (::geteuid() != 0) {
      refusal_ = "it needs root";
      return;
    }
    home_ = ::open("/proc/self/ns/mnt", O_RDONLY | O_CLOEXEC);
    workingDirectory_ = ::open(".", O_RDONLY | O_DIRECTORY | O_CLOEXEC);
    if (home_ < 0 || workingDirectory_ < 0) {
      refusal_ = std::string("its mount namespace cannot be opened: ") + std::strerror(errno);
      return;
    }
    if (!attempt(::unshare(CLONE_NEWNS), "unshare(CLONE_NEWNS)")) return;
    moved_ = true;
    if (!attempt(::mount(nullptr, "/", nullptr, MS_REC | MS_PRIVATE, nullptr), "making / private"))
      return;
    // The overlay's writable layer lives on a tmpfs of this namespace: an overlay's upper layer
    // cannot itself be an overlay, as a container's /tmp often is.
    std::string layers = scratch_.path();
    if (!attempt(::mount("tmpfs", layers.c_str(), "tmpfs", 0, "mode=0700"), "a tmpfs")) return;
    ::mkdir((layers + "/upper").c_str(), 0755);
    ::mkdir((layers + "/work").c_str(), 0755);
    std::string options = "lowerdir=/dev,upperdir=" + layers + "/upper,workdir=" + layers + "/work";
    if (!attempt(::mount("overlay", "/dev", "overlay", 0, options.c_str()), "an overlay on /dev"))
      return;
    if (::unlink(DEV_LOG) != 0 && errno != ENOENT) {
      attempt(-1, "removing /dev/log in the overlay");
      return;
    }
    if (withSocket) bindSocket();
  }

  ~PrivateDevLog() {
    if (socket_ >= 0) ::close(socket_);
    if (moved_) {
      // Back to the machine's namespace; the private one, with its mounts, goes with the last
      // process in it.
      if (::setns(home_, CLONE_NEWNS) != 0 || ::fchdir(workingDirectory_) != 0) std::abort();
    }
    if (home_ >= 0) ::close(home_);
    if (workingDirectory_ >= 0) ::close(workingDirectory_);
  }
  PrivateDevLog(const PrivateDevLog&) = delete;
  PrivateDevLog& operator=(const PrivateDevLog&) = delete;

  // Why this machine does not allow it; empty when it does.
  const std::string& refusal() const { return refusal_; }

  // Every datagram that has arrived at the socket so far.
  std::vector<std::string> received() const {
    std::vector<std::string> messages;
    char buffer[4096];
    for (ssize_t size; (size = ::recv(socket_, buffer, sizeof buffer, MSG_DONTWAIT)) >= 0;)
      messages.emplace_back(buffer, static_cast<std::size_t>(size));
    return messages;
  }

 private:
  bool attempt(int result, const char* what) {
    if (result == 0) return true;
    refusal_ = std::string(what) + " failed: " + std::strerror(errno);
    return false;
  }

  void bindSocket() {
    socket_ = ::socket(AF_UNIX, SOCK_DGRAM | SOCK_CLOEXEC, 0);
    sockaddr_un address{};
    address.sun_family = AF_UNIX;
    std::strcpy(address.sun_path, DEV_LOG);
    attempt(::bind(socket_, reinterpret_cast<const sockaddr*>(&address), sizeof address),
            "binding a socket at /dev/log");
  }

  ScratchDirectory scratch_;
  std::string refusal_;
  int home_ = -1;
  int workingDirectory_ = -1;
  int socket_ = -1;
  bool moved_ = false;
};

// Why the test is skipped on a machine that does not allow it.
std::string notAllowed(const PrivateDevLog& devLog) {
  return "this machine does not let the test put its own socket at /dev/log (" + devLog.refusal() +
         "), so the system log of a failing run is untested here";
}

// What syslog(3) sends for one line: "<11>" (the user facility's error), a time stamp, then
// "quorlist[PID]: " and the line.
std::string lineOf(const std::string& message) {
  std::size_t name = message.find(" quorlist[");
  std::size_t text = message.find("]: ", name);
  if (message.rfind("<11>", 0) != 0 || name == std::string::npos || text == std::string::npos)
    return "not a message of quorlist as the user facility's error: " + message;
  return message.substr(text + 3);
}

// The line the watcher's journal gives for `error` in `directory`: the check's Here/Fix sentence
// for the node there, asked as the run's directory.
std::string journalLineIn(const std::string& directory, const RunError& error) {
  const std::filesystem::path here = std::filesystem::current_path();
  std::filesystem::current_path(directory);
  std::string line = runErrorLine("1", error, adviceOnRunEnding({"1"}, error));
  std::filesystem::current_path(here);
  return line;
}

// A failed run's line carries what the check says it means for the node and what to change: a
// configuration file that is not there, a header named one letter off the file beside it.
TEST(SystemLog, AFailingRunSendsItsEndingWithTheFixAndANormalRunNothing) {
  PrivateDevLog devLog(true);
  if (!devLog.refusal().empty()) GTEST_SKIP() << notAllowed(devLog);
  ScratchDirectory empty;
  ScratchDirectory misnamed;
  writeTwoCallNode(misnamed);
  configureNode(misnamed, "CALLERS.LOG", "BULLETIN.TXT", "HEADR.TXT");
  struct Case {
    const ScratchDirectory& node;
    RunError error;
    std::vector<std::string> words;  // what the check's sentence names
  };
  const Case cases[] = {
      {empty, {FILE_NOT_FOUND, 10}, {"CALL1.CFG", "Fix: "}},
      {misnamed, {FILE_NOT_FOUND, 22}, {"\"HEADER.TXT\"", "item 3", "Fix: "}},
  };
  for (const Case& c : cases) {
    ProgramEnding failing = runWithoutTerminal({{"1"}, c.node.path()});

    EXPECT_EQ(failing.exitStatus, 0);
    std::vector<std::string> messages = devLog.received();
    ASSERT_EQ(messages.size(), 1u);
    const std::string expected = journalLineIn(c.node.path(), c.error);
    EXPECT_EQ(lineOf(messages[0]), expected);
    for (const std::string& word : c.words)
      EXPECT_NE(expected.find(word), std::string::npos) << expected << " names no " << word;
  }

  ScratchDirectory node;
  writeTwoCallNode(node);
  ProgramEnding normal = runWithoutTerminal({{"1"}, node.path()});

  EXPECT_EQ(normal.exitStatus, 0);
  EXPECT_TRUE(node.exists("BULLETIN.TXT"));
  EXPECT_EQ(devLog.received(), std::vector<std::string>{});
}

TEST(SystemLog, WithoutALogAFailingRunWritesNothingElsewhere) {
  PrivateDevLog devLog(false);
  if (!devLog.refusal().empty()) GTEST_SKIP() << notAllowed(devLog);
  ScratchDirectory empty;

  ProgramEnding failing = runWithoutTerminal({{"1"}, empty.path()});

  EXPECT_EQ(failing.exitStatus, 0);
  EXPECT_EQ(failing.standardOutput, "");
  EXPECT_EQ(failing.standardError, "");
  EXPECT_EQ(empty.entries(), std::vector<std::string>{});
}

}  // namespace
}  // namespace quorlist::e2e
