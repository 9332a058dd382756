// quorlist-watch on real files: its command line, --once, the journal's lines as systemd's
// journal and a terminal read them, a node kept current through the system's notices and
// through polling, the web page replaced whole, and the signals that stop it and make it look
// again. The watcher's standard error (the journal) is read while it runs.
#include <fcntl.h>
#include <gtest/gtest.h>
#include <signal.h>
#include <sys/wait.h>
#include <unistd.h>

#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <functional>
#include <regex>
#include <sstream>
#include <string>
#include <thread>
#include <vector>

#include "support/e2e_node.h"
#include "support/tmux_session.h"
#include "testing/file_bytes.h"

namespace quorlist::e2e {
namespace {

using Clock = std::chrono::steady_clock;
using namespace std::chrono_literals;

constexpr const char* WATCH_PROGRAM = QUORLIST_WATCH_BINARY;
constexpr const char* CHECK_PROGRAM = QUORLIST_CHECK_BINARY;

const std::vector<Call> TWO_CALLS = {Call{"ALICE SMITH"}, Call{"BOB JONES"}};

// The watcher started in `directory` with `arguments`, its journal written to a file outside
// that directory, so that the journal's own writes are no change the watcher sees.
class RunningWatcher {
 public:
  RunningWatcher(const std::string& directory, const std::vector<std::string>& arguments,
                 const std::vector<std::string>& environment = {}) {
    std::vector<std::string> words = {WATCH_PROGRAM};
    words.insert(words.end(), arguments.begin(), arguments.end());
    pid_ = ::fork();
    if (pid_ == 0) {
      if (::chdir(directory.c_str()) != 0) ::_exit(124);
      int journal = ::open(files_.at("journal").c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0644);
      ::dup2(journal, STDERR_FILENO);
      ::unsetenv("JOURNAL_STREAM");
      for (const std::string& setting : environment)
        ::putenv(const_cast<char*>(setting.c_str()));
      std::vector<char*> argv;
      for (std::string& word : words)
        argv.push_back(word.data());
      argv.push_back(nullptr);
      ::execv(argv[0], argv.data());
      ::_exit(127);
    }
  }
  ~RunningWatcher() {
    if (pid_ > 0 && !ended_) {
      ::kill(pid_, SIGKILL);
      ::waitpid(pid_, nullptr, 0);
    }
  }
  RunningWatcher(const RunningWatcher&) = delete;
  RunningWatcher& operator=(const RunningWatcher&) = delete;

  std::vector<std::string> journal() const {
    std::vector<std::string> lines;
    std::string bytes = files_.contents("journal");
    for (std::size_t start = 0, end; (end = bytes.find('\n', start)) != std::string::npos;
         start = end + 1)
      lines.push_back(bytes.substr(start, end - start));
    return lines;
  }
  // Waits up to ten seconds for the journal to hold `count` lines; the lines it holds then.
  std::vector<std::string> waitForLines(std::size_t count) const {
    for (Clock::time_point deadline = Clock::now() + 10s;
         journal().size() < count && Clock::now() < deadline;)
      std::this_thread::sleep_for(20ms);
    return journal();
  }
  void signal(int number) const { ::kill(pid_, number); }
  // The exit status within `patience`, or -1 when it is still running then.
  int waitForExit(std::chrono::milliseconds patience) {
    for (Clock::time_point deadline = Clock::now() + patience; Clock::now() < deadline;) {
      int status = 0;
      if (::waitpid(pid_, &status, WNOHANG) == pid_) {
        ended_ = true;
        return WIFEXITED(status) ? WEXITSTATUS(status) : 128 + WTERMSIG(status);
      }
      std::this_thread::sleep_for(10ms);
    }
    return -1;
  }
  int pid() const { return pid_; }

 private:
  ScratchDirectory files_;
  pid_t pid_ = -1;
  bool ended_ = false;
};

// The journal's line without the time stamp that leads it off systemd.
std::string withoutTimeStamp(const std::string& line) {
  static const std::regex stamp("^[0-9]{4}-[0-9]{2}-[0-9]{2} [0-9]{2}:[0-9]{2}:[0-9]{2} ");
  return std::regex_replace(line, stamp, "", std::regex_constants::format_first_only);
}

std::string listedLine(const ScratchDirectory& node, int calls) {
  const std::string bulletin = node.readFile("BULLETIN.TXT");
  std::size_t lines = 0;
  for (std::size_t at = bulletin.find("\r\n"); at != std::string::npos;
       at = bulletin.find("\r\n", at + 2))
    ++lines;
  return "node 1: listed " + std::to_string(calls) + (calls == 1 ? " call" : " calls") +
         ", wrote " + std::to_string(lines) + " lines (" + std::to_string(bulletin.size()) +
         " bytes) to BULLETIN.TXT";
}

void appendTo(const ScratchDirectory& node, const std::string& name, const std::string& bytes) {
  std::FILE* file = std::fopen(node.at(name).c_str(), "ab");
  ASSERT_NE(file, nullptr);
  std::fwrite(bytes.data(), 1, bytes.size(), file);
  std::fclose(file);
}

// Stands for the journal's line on node 1's run in the cases below.
#define LISTED "{node 1 listed}"

TEST(WatchProgram, UsageErrorsOnceAndTheJournalsTwoForms) {
  ScratchDirectory node;
  writeTwoCallNode(node);
  const struct {
    std::vector<std::string> arguments;
    std::vector<std::string> environment;
    int status;
    std::string firstLine;  // of standard error, with no time stamp
  } cases[] = {
      {{}, {}, 64, "quorlist-watch: a NODE is needed, as in: quorlist-watch 1"},
      {{"--settle", "soon", "1"},
       {},
       64,
       "quorlist-watch: --settle wants a number of seconds from 0 to 3600 in digits, with at "
       "most three decimals and no exponent (as in 2 or 0.25), not 'soon'"},
      {{"--settle", "0.0001", "1"},
       {},
       64,
       "quorlist-watch: --settle wants a number of seconds from 0 to 3600 in digits, with at "
       "most three decimals and no exponent (as in 2 or 0.25), not '0.0001'"},
      {{"--poll", "1e400", "1"},
       {},
       64,
       "quorlist-watch: --poll wants a number of seconds from 0 to 3600 in digits, with at "
       "most three decimals and no exponent (as in 2 or 0.25), not '1e400'"},
      {{"--html", "2=page.html", "1"},
       {},
       64,
       "quorlist-watch: --html names node '2', which is not among the nodes watched"},
      {{"--once", "1"}, {}, 0, LISTED},
      {{"--once", "1"}, {"JOURNAL_STREAM=8:4242"}, 0, "<6>" LISTED},
      {{"--once", "1", "7"}, {"JOURNAL_STREAM=8:4242"}, 2, "<6>" LISTED},
      {{"--once", "-C", "nowhere", "1"}, {}, 2, "quorlist-watch: cannot change to nowhere: "},
      {{"-C", "", "1"}, {}, 64, "quorlist-watch: -C names no directory: the name given is empty"},
      {{"--onse", "1"}, {}, 64, "quorlist-watch: unknown option '--onse'"},
      {{"--h", "1"}, {}, 64, "quorlist-watch: option '--h' is ambiguous: --html or --help"},
      {{"1", "--settle"}, {}, 64, "quorlist-watch: option '--settle' wants a value"},
      // Read by systemd's journal, a failed start is an error.
      {{"--onse", "1"},
       {"JOURNAL_STREAM=8:4242"},
       64,
       "<3>quorlist-watch: unknown option '--onse'"},
      {{"--once", "-C", "nowhere", "1"},
       {"JOURNAL_STREAM=8:4242"},
       2,
       "<3>quorlist-watch: cannot change to nowhere: "},
      // Started by a unit, a board or nodes left out are the unit's variables left empty.
      {{"-C", ""},
       {"QUORLIST_WATCH_UNIT=quorlist-watch@board2",
        "QUORLIST_WATCH_SETTINGS=/etc/quorlist/board2.conf"},
       64,
       "quorlist-watch: -C names no directory: QUORLIST_BOARD, the board's directory, is empty; "
       "set QUORLIST_BOARD=/srv/bbs/c/BBS in /etc/quorlist/board2.conf"},
      {{"-C", "."},
       {"QUORLIST_WATCH_UNIT=quorlist-watch"},
       64,
       "quorlist-watch: a NODE is needed: QUORLIST_NODES, the nodes to watch, is empty; set it "
       "with `systemctl edit quorlist-watch`: Environment=\"QUORLIST_NODES=1 2\" under "
       "[Service]"},
      // What the caller typed is shown, never acted on by the terminal.
      {{"--settle", "\x1B[2J", "1"},
       {},
       64,
       "quorlist-watch: --settle wants a number of seconds from 0 to 3600 in digits, with at "
       "most three decimals and no exponent (as in 2 or 0.25), not '<x1B>[2J'"},
      {{"--once", "-C", "\x1B]0;x\a", "1"},
       {},
       2,
       "quorlist-watch: cannot change to <x1B>]0;x<x07>: "},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(::testing::PrintToString(c.arguments));
    ProgramCommand command{c.arguments, node.path(), WATCH_PROGRAM};
    command.environment.insert(command.environment.end(), c.environment.begin(),
                               c.environment.end());
    ProgramEnding ending = runWithoutTerminal(command);
    EXPECT_EQ(ending.exitStatus, c.status);
    EXPECT_EQ(ending.standardOutput, "");
    const std::string first = ending.standardError.substr(0, ending.standardError.find('\n'));
    std::string expected = c.firstLine;
    if (std::size_t at = expected.find(LISTED); at != std::string::npos) {
      expected.replace(at, std::strlen(LISTED), listedLine(node, 2));
      // A line of the journal is led by the local time, unless systemd's journal reads it.
      if (c.environment.empty()) {
        EXPECT_NE(withoutTimeStamp(first), first);
      }
    }
    EXPECT_EQ(withoutTimeStamp(first).rfind(expected, 0), 0u) << first;
    if (c.status == 64) {
      EXPECT_NE(ending.standardError.find("Try 'quorlist-watch --help'"), std::string::npos);
    }
  }
}

// An answer to --help or --version that does not reach its reader is a failure, as with
// quorlist-check.
TEST(WatchProgram, HelpAndVersionWhoseOutputFails) {
  const struct {
    std::string shell;  // runs the watcher as "$0" with its arguments
    const char* option;
    std::string reason;
  } cases[] = {
      {"exec \"$0\" \"$@\" >/dev/full", "--help", "No space left on device"},
      {"exec \"$0\" \"$@\" >/dev/full", "--version", "No space left on device"},
      {"exec \"$0\" \"$@\" >&-", "--help", "Bad file descriptor"},
  };
  ScratchDirectory node;
  for (const auto& c : cases) {
    SCOPED_TRACE(c.shell + " " + c.option);
    ProgramCommand command{{"-c", c.shell, WATCH_PROGRAM, c.option}, node.path()};
    command.program = "/bin/sh";
    ProgramEnding ending = runWithoutTerminal(command);
    EXPECT_EQ(ending.exitStatus, 2);
    EXPECT_EQ(ending.standardError, "quorlist-watch: write error: " + c.reason + "\n");
  }
}

TEST(WatchProgram, AnErrorIsSaidInTheCheckWordsAsAnErrorOfTheJournal) {
  ScratchDirectory node;
  writeTwoCallNode(node);
  configureNode(node, "CALLERS.LOG", "BULLETINS/BULLETIN.TXT", "HEADER.TXT");
  ProgramCommand command{{"--once", "1"}, node.path(), WATCH_PROGRAM};
  command.environment.push_back("JOURNAL_STREAM=8:4242");
  ProgramEnding ending = runWithoutTerminal(command);
  EXPECT_EQ(ending.exitStatus, 2);
  ProgramEnding check = runWithoutTerminal({{"1"}, node.path(), CHECK_PROGRAM});
  const std::string here = check.standardOutput.substr(check.standardOutput.find("Here: ") + 6);
  // After the check's warnings (the test below), the ending's line.
  const std::string& journal = ending.standardError;
  const std::size_t last = journal.rfind('\n', journal.size() - 2) + 1;
  EXPECT_EQ(journal.substr(last),
            "<3>node 1: Error 76 at pgm-ctr: 20: " + here.substr(0, here.find('\n')) + "\n");
}

// The check's warnings on a node, each "node 1: " and then the check's own line, and what --once
// -q writes for cron: nothing while all is well, else only what is not.
TEST(WatchProgram, TheJournalCarriesTheChecksWarningsAndQuietOnlyWhatIsNotWell) {
  enum NodeShape { CLEAN, HEADER_WITH_LINE_FEEDS, NO_BULLETIN_FOLDER };
  const struct {
    NodeShape shape;
    std::vector<std::string> arguments;
    bool forJournald;
    int status;
    bool warned;       // the check's warnings come first
    std::string last;  // the line after them; empty for none
  } cases[] = {
      {CLEAN, {"--once", "-q", "1"}, false, 0, false, ""},
      {CLEAN, {"--once", "--quiet", "1"}, true, 0, false, ""},
      {HEADER_WITH_LINE_FEEDS, {"--once", "-q", "1"}, false, 0, true, ""},
      {HEADER_WITH_LINE_FEEDS, {"--once", "1"}, true, 0, true, "<6>node 1: listed 2 calls"},
      {NO_BULLETIN_FOLDER, {"--once", "-q", "1"}, true, 2, true, "<3>node 1: Error 76"},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(::testing::PrintToString(c.arguments) + " on node shape " +
                 std::to_string(c.shape));
    ScratchDirectory node;
    writeTwoCallNode(node);
    if (c.shape == HEADER_WITH_LINE_FEEDS) node.writeFile("HEADER.TXT", "WELCOME\nTO THE BOARD\n");
    if (c.shape == NO_BULLETIN_FOLDER) {
      configureNode(node, "CALLERS.LOG", "BULLETINS/BULLETIN.TXT", "HEADER.TXT");
    }
    // The check's warnings, as quorlist-check gives them, before the watcher's run.
    ProgramEnding check = runWithoutTerminal({{"-q", "1"}, node.path(), CHECK_PROGRAM});
    std::vector<std::string> expected;
    std::istringstream report(check.standardOutput);
    for (std::string line; std::getline(report, line);) {
      if (line.find(": warning: ") != std::string::npos) {
        expected.push_back(std::string(c.forJournald ? "<4>" : "") + "node 1: " + line);
      }
    }
    EXPECT_EQ(!expected.empty(), c.warned);

    ProgramCommand command{c.arguments, node.path(), WATCH_PROGRAM};
    if (c.forJournald) command.environment.push_back("JOURNAL_STREAM=8:4242");
    ProgramEnding ending = runWithoutTerminal(command);
    EXPECT_EQ(ending.exitStatus, c.status);
    std::vector<std::string> lines;
    std::istringstream journal(ending.standardError);
    for (std::string line; std::getline(journal, line);)
      lines.push_back(withoutTimeStamp(line));
    if (!c.last.empty()) {
      ASSERT_FALSE(lines.empty());
      EXPECT_EQ(lines.back().rfind(c.last, 0), 0u) << lines.back();
      lines.pop_back();
    }
    EXPECT_EQ(lines, expected);
  }
}

TEST(WatchProgram, KeepsTheBulletinAndItsPageCurrentAsTheBoardWritesItsFiles) {
  ScratchDirectory node, www;
  writeTwoCallNode(node);
  RunningWatcher watcher(node.path(),
                         {"--settle", "0.2", "--html", "1=" + www.at("callers.html"), "1"});
  ASSERT_EQ(watcher.waitForLines(1).size(), 1u);

  appendTo(node, "CALLERS.LOG", callRecords(Call{"CAROL WHITE"}));
  std::vector<std::string> lines = watcher.waitForLines(2);
  ASSERT_EQ(lines.size(), 2u);
  EXPECT_EQ(withoutTimeStamp(lines[1]), listedLine(node, 3));
  // The same bytes as quorlist 1 writes for the same files.
  ScratchDirectory beside;
  writeTwoCallNode(beside);
  beside.writeFile("CALLERS.LOG", node.readFile("CALLERS.LOG"));
  ASSERT_TRUE(runWithoutTerminal({{"1"}, beside.path()}).ended);
  EXPECT_EQ(node.readFile("BULLETIN.TXT"), beside.readFile("BULLETIN.TXT"));
  // The page is quorlist-check's, and no temporary file is left beside it.
  EXPECT_EQ(www.readFile("callers.html"),
            runWithoutTerminal({{"--preview", "--html", "1"}, node.path(), CHECK_PROGRAM})
                .standardOutput);
  EXPECT_EQ(www.entries(), std::vector<std::string>{"callers.html"});

  // A log replaced by a rename, then the header rewritten in place.
  node.writeFile("CALLERS.NEW", callerLog({Call{"DAN BROWN"}}));
  ASSERT_EQ(std::rename(node.at("CALLERS.NEW").c_str(), node.at("CALLERS.LOG").c_str()), 0);
  lines = watcher.waitForLines(3);
  ASSERT_EQ(lines.size(), 3u);
  EXPECT_EQ(withoutTimeStamp(lines[2]), listedLine(node, 1));
  node.writeFile("HEADER.TXT", "Hello\r\n");
  ASSERT_EQ(watcher.waitForLines(4).size(), 4u);
  EXPECT_EQ(node.readFile("BULLETIN.TXT").substr(0, 12), "{NS\r\nHello\r\n");

  watcher.signal(SIGHUP);
  lines = watcher.waitForLines(5);
  EXPECT_EQ(withoutTimeStamp(lines.back()), "quorlist-watch: looking up every watched file afresh");
  std::this_thread::sleep_for(500ms);
  EXPECT_EQ(watcher.journal().size(), 5u) << "nothing changed, so nothing ran";

  watcher.signal(SIGTERM);
  EXPECT_EQ(watcher.waitForExit(2s), 0);
  EXPECT_EQ(withoutTimeStamp(watcher.journal().back()), "quorlist-watch: stopped as asked");
}

// A configuration that comes after the start (nothing is run before it), and a log whose
// directory is removed and made again: said once each, and the node runs as soon as its files
// are back.
TEST(WatchProgram, FilesThatComeAndGo) {
  ScratchDirectory node;
  writeTwoCallNode(node);
  const std::string log = node.readFile("CALLERS.LOG");
  node.makeDirectory("LOGS");
  node.writeFile("LOGS/CALLERS.LOG", log);
  ASSERT_EQ(::unlink(node.at("CALL1.CFG").c_str()), 0);
  RunningWatcher watcher(node.path(), {"--settle", "0.1", "1"});
  std::vector<std::string> lines = watcher.waitForLines(1);
  ASSERT_EQ(lines.size(), 1u);
  EXPECT_EQ(withoutTimeStamp(lines[0]),
            "node 1: the configuration file CALL1.CFG does not exist; the node runs once it is "
            "there");

  configureNode(node, "LOGS/CALLERS.LOG", "BULLETIN.TXT", "HEADER.TXT");
  lines = watcher.waitForLines(2);
  ASSERT_EQ(lines.size(), 2u);
  EXPECT_EQ(withoutTimeStamp(lines[1]), listedLine(node, 2));

  ASSERT_EQ(::unlink(node.at("LOGS/CALLERS.LOG").c_str()), 0);
  ASSERT_EQ(::rmdir(node.at("LOGS").c_str()), 0);
  lines = watcher.waitForLines(3);
  ASSERT_EQ(lines.size(), 3u);
  EXPECT_EQ(withoutTimeStamp(lines[2]),
            "node 1: the caller log LOGS/CALLERS.LOG does not exist; "
            "the node runs again once it is back");
  node.makeDirectory("LOGS");
  std::this_thread::sleep_for(300ms);
  node.writeFile("LOGS/CALLERS.LOG", log + callRecords(Call{"CAROL WHITE"}));
  lines = watcher.waitForLines(4);
  ASSERT_EQ(lines.size(), 4u);
  EXPECT_EQ(withoutTimeStamp(lines[3]), listedLine(node, 3));
  EXPECT_EQ(node.readFile("LOGS/CALLERS.LOG").size() % RECORD_SIZE, 0u);
  watcher.signal(SIGTERM);
  EXPECT_EQ(watcher.waitForExit(2s), 0);
}

// The page is never written over a file that a watched node reads or writes, by whatever
// spelling the run would match, nor does its temporary file take such a file's place; a link
// at the page's name leads to the file it names.
TEST(WatchProgram, TheWebPageNeverTakesTheNameOfAFileTheNodesUse) {
  const struct {
    std::string page;  // in the node's directory
    std::function<void(ScratchDirectory&)> setUp;
    std::string kept;  // the file that must keep its bytes
    std::string said;
    bool twoNodes = false;
  } cases[] = {
      {"LOG2.DAT",
       [](ScratchDirectory& node) {
         node.writeFile("CALL2.CFG",
                        configuration("LOG2.DAT", "BULLETIN2.TXT", "HEADER.TXT", "10", "2"));
         node.writeFile("LOG2.DAT", callerLog({Call{"CAROL WHITE"}}));
       },
       "LOG2.DAT", "it is the caller log of node 2", true},
      {"callers.log", nullptr, "CALLERS.LOG", "it is the caller log of node 1"},
      {"web.htm",
       [](ScratchDirectory& node) {
         node.writeFile("WEB.HTM.TMP", node.readFile("CALLERS.LOG"));
         configureNode(node, "WEB.HTM.TMP", "BULLETIN.TXT", "HEADER.TXT");
       },
       "WEB.HTM.TMP", ""},
      {"page.html",
       [](ScratchDirectory& node) {
         ASSERT_EQ(::symlink("HEADER.TXT", node.at("page.html").c_str()), 0);
       },
       "HEADER.TXT", "it is the header file of node 1"},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.page);
    ScratchDirectory node;
    writeTwoCallNode(node);
    configureNode(node, "callers.log", "BULLETIN.TXT", "HEADER.TXT");
    if (c.setUp) c.setUp(node);
    const std::string kept = node.readFile(c.kept);
    std::vector<std::string> arguments = {"--once", "--html", "1=" + c.page, "1"};
    if (c.twoNodes) arguments.push_back("2");
    ProgramEnding ending = runWithoutTerminal({arguments, node.path(), WATCH_PROGRAM});
    EXPECT_EQ(node.readFile(c.kept), kept);
    if (c.said.empty()) {
      EXPECT_EQ(ending.exitStatus, 0) << ending.standardError;
      EXPECT_EQ(node.readFile(c.page).rfind("<!DOCTYPE html>", 0), 0u);
    } else {
      EXPECT_NE(ending.standardError.find("node 1: the web page " + c.page +
                                          " cannot be written: " + c.said),
                std::string::npos)
          << ending.standardError;
    }
    // The next run still reads the node's own files.
    EXPECT_TRUE(runWithoutTerminal({{"1"}, node.path()}).ended);
    EXPECT_NE(node.readFile("BULLETIN.TXT").find("OSCAR PELL"), std::string::npos);
  }
}

// Waits up to ten seconds for a line of the journal that holds `words`; whether one came.
bool journalSays(const RunningWatcher& watcher, const std::string& words) {
  for (Clock::time_point deadline = Clock::now() + 10s; Clock::now() < deadline;) {
    for (const std::string& line : watcher.journal()) {
      if (line.find(words) != std::string::npos) return true;
    }
    std::this_thread::sleep_for(20ms);
  }
  return false;
}

// The board's directory (-C) removed and made again, or renamed and another put in its place, as
// a restore from a backup does: the watcher follows the path, and the node runs on the new files.
TEST(WatchProgram, FollowsTheBoardsDirectoryByItsPath) {
  enum class Restore { REMOVED, RENAMED, RELINKED };
  for (Restore way : {Restore::REMOVED, Restore::RENAMED, Restore::RELINKED}) {
    SCOPED_TRACE(way == Restore::REMOVED   ? "removed and made again"
                 : way == Restore::RENAMED ? "renamed and replaced"
                                           : "a link pointed at a restored copy");
    ScratchDirectory parent, source;
    writeTwoCallNode(source);
    auto restore = [&](const std::string& folder, const std::string& log) {
      std::filesystem::create_directory(parent.at(folder));
      for (const std::string& name : source.entries())
        std::filesystem::copy_file(source.at(name), parent.at(folder + "/" + name));
      parent.writeFile(folder + "/CALLERS.LOG", log);
    };
    const bool linked = way == Restore::RELINKED;
    restore(linked ? "BBS.1" : "BBS", source.readFile("CALLERS.LOG"));
    if (linked) std::filesystem::create_directory_symlink("BBS.1", parent.at("BBS"));
    RunningWatcher watcher(parent.path(), {"--settle", "0.1", "-C", "BBS", "1"});
    ASSERT_EQ(watcher.waitForLines(1).size(), 1u);
    if (way == Restore::RENAMED) {
      std::filesystem::rename(parent.at("BBS"), parent.at("BBS.OLD"));
    } else if (way == Restore::REMOVED) {
      std::filesystem::remove_all(parent.at("BBS"));
      EXPECT_TRUE(journalSays(watcher, "does not exist; the node runs again once it is back"));
    }
    std::this_thread::sleep_for(300ms);
    const std::string restoredLog =
        source.readFile("CALLERS.LOG") + callRecords(Call{"CAROL WHITE"});
    if (linked) {
      // The restored copy beside the old one, and the link swapped over to it in one step.
      restore("BBS.2", restoredLog);
      std::filesystem::create_directory_symlink("BBS.2", parent.at("BBS.NEW"));
      std::filesystem::rename(parent.at("BBS.NEW"), parent.at("BBS"));
    } else {
      restore("BBS", restoredLog);
    }
    EXPECT_TRUE(journalSays(watcher, "node 1: listed 3 calls"));
    EXPECT_NE(parent.readFile("BBS/BULLETIN.TXT").find("CAROL WHITE"), std::string::npos);
    // Later appends are seen in the new directory too.
    appendTo(parent, "BBS/CALLERS.LOG", callRecords(Call{"DAN BROWN"}));
    EXPECT_TRUE(journalSays(watcher, "node 1: listed 4 calls"));
    watcher.signal(SIGTERM);
    EXPECT_EQ(watcher.waitForExit(2s), 0);
  }
}

// The caller log reached through links, and written where its open lands, not by the name the
// configuration gives: each write is seen, and so is a link pointed elsewhere.
TEST(WatchProgram, SeesTheLogWhereTheRunsOpenLands) {
  const struct {
    const char* what;
    std::function<void(ScratchDirectory&)> setUp;
    std::string logPath;                            // the configuration's item 1
    std::function<void(ScratchDirectory&)> change;  // the board writes the third call
  } cases[] = {
      {"a log that is a link into another folder",
       [](ScratchDirectory& node) {
         node.makeDirectory("other");
         std::filesystem::rename(node.at("CALLERS.LOG"), node.at("other/real.log"));
         std::filesystem::create_symlink("other/real.log", node.at("CALLERS.LOG"));
       },
       "CALLERS.LOG",
       [](ScratchDirectory& node) {
         appendTo(node, "other/real.log", callRecords(Call{"CAROL WHITE"}));
       }},
      {"a hard link written under another name in another folder",
       [](ScratchDirectory& node) {
         node.makeDirectory("other");
         std::filesystem::create_hard_link(node.at("CALLERS.LOG"), node.at("other/OTHER.LOG"));
       },
       "CALLERS.LOG",
       [](ScratchDirectory& node) {
         appendTo(node, "other/OTHER.LOG", callRecords(Call{"CAROL WHITE"}));
       }},
      {"a log folder that is a link, pointed elsewhere",
       [](ScratchDirectory& node) {
         node.makeDirectory("A");
         node.makeDirectory("B");
         node.writeFile("A/CALLERS.LOG", node.readFile("CALLERS.LOG"));
         node.writeFile("B/CALLERS.LOG",
                        node.readFile("CALLERS.LOG") + callRecords(Call{"CAROL WHITE"}));
         std::filesystem::create_directory_symlink("A", node.at("LOGS"));
       },
       "LOGS/CALLERS.LOG",
       [](ScratchDirectory& node) {
         std::filesystem::create_directory_symlink("B", node.at("LOGS.NEW"));
         std::filesystem::rename(node.at("LOGS.NEW"), node.at("LOGS"));
       }},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.what);
    ScratchDirectory node;
    writeTwoCallNode(node);
    c.setUp(node);
    configureNode(node, c.logPath, "BULLETIN.TXT", "HEADER.TXT");
    RunningWatcher watcher(node.path(), {"--settle", "0.1", "1"});
    ASSERT_TRUE(journalSays(watcher, "node 1: listed 2 calls"));
    c.change(node);
    EXPECT_TRUE(journalSays(watcher, "node 1: listed 3 calls"));
    EXPECT_NE(node.readFile("BULLETIN.TXT").find("CAROL WHITE"), std::string::npos);
    watcher.signal(SIGTERM);
    EXPECT_EQ(watcher.waitForExit(2s), 0);
  }
}

// In a user namespace that sets smaller inotify limits than the host's, the limit reached is
// the namespace's, and it is named with the value the watcher sees: the watches, or with no
// inotify instance left, the instances (not the open files of the process).
TEST(WatchProgram, AWatchLimitIsNamedAsTheWatcherSeesIt) {
  if (::system("unshare -U -r true 2>/dev/null") != 0) GTEST_SKIP() << "no user namespaces here";
  const struct {
    std::string setting;  // written under /proc/sys/user in the namespace
    std::string named;
  } cases[] = {
      {"max_inotify_watches=1", "user.max_inotify_watches (1) of this user namespace"},
      {"max_inotify_instances=0", "user.max_inotify_instances (0) of this user namespace"},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.setting);
    ScratchDirectory node;
    writeTwoCallNode(node);
    node.makeDirectory("LOGS");
    node.writeFile("LOGS/CALLERS.LOG", node.readFile("CALLERS.LOG"));
    configureNode(node, "LOGS/CALLERS.LOG", "BULLETIN.TXT", "HEADER.TXT");
    const std::string name = c.setting.substr(0, c.setting.find('='));
    const std::string value = c.setting.substr(c.setting.find('=') + 1);
    ProgramEnding ending = runWithoutTerminal(
        {{"-U", "-r", "sh", "-c",
          "echo " + value + " > /proc/sys/user/" + name + " && exec \"$0\" \"$@\"", WATCH_PROGRAM,
          "1"},
         node.path(),
         "/usr/bin/unshare"});
    EXPECT_EQ(ending.exitStatus, 2) << ending.standardError;
    EXPECT_NE(ending.standardError.find("its limit " + c.named + " is reached"), std::string::npos)
        << ending.standardError;
  }
}

// Another program holds the bulletin's lock while the first run waits for it: a stop ends the
// wait, and the watcher, within moments, leaving the bulletin as it was.
TEST(WatchProgram, AStopEndsTheWaitForAnotherProgramsLockAtOnce) {
  ScratchDirectory node;
  writeTwoCallNode(node);
  node.writeFile("BULLETIN.TXT", "the bulletin before\r\n");
  int held = ::open(node.at("BULLETIN.TXT").c_str(), O_RDWR);
  ASSERT_GE(held, 0);
  struct flock lock {};
  lock.l_type = F_WRLCK;
  lock.l_whence = SEEK_SET;
  ASSERT_EQ(::fcntl(held, F_SETLK, &lock), 0);
  RunningWatcher watcher(node.path(), {"1"});
  std::this_thread::sleep_for(1s);
  watcher.signal(SIGTERM);
  const int status = watcher.waitForExit(5s);
  ::close(held);
  EXPECT_EQ(status, 0);
  EXPECT_EQ(node.readFile("BULLETIN.TXT"), "the bulletin before\r\n");
  std::vector<std::string> lines = watcher.journal();
  ASSERT_EQ(lines.size(), 2u);
  EXPECT_EQ(withoutTimeStamp(lines[0]),
            "node 1: stopped waiting for its turn at the bulletin, as asked; the bulletin is left "
            "as it was");
  EXPECT_EQ(withoutTimeStamp(lines[1]), "quorlist-watch: stopped as asked");
}

TEST(WatchProgram, PollingSeesChangesWhereNoNoticeComes) {
  ScratchDirectory node;
  writeTwoCallNode(node);
  RunningWatcher watcher(node.path(), {"--poll", "0.2", "--settle", "0.1", "1"});
  ASSERT_EQ(watcher.waitForLines(1).size(), 1u);
  appendTo(node, "CALLERS.LOG", callRecords(Call{"CAROL WHITE"}));
  std::vector<std::string> lines = watcher.waitForLines(2);
  ASSERT_EQ(lines.size(), 2u);
  EXPECT_EQ(withoutTimeStamp(lines[1]), listedLine(node, 3));
  watcher.signal(SIGINT);
  EXPECT_EQ(watcher.waitForExit(2s), 0);
}

// The bulletin is a named pipe that the test reads, so the first run is held in the middle of
// its listing while the signal comes.
TEST(WatchProgram, AStopInTheMiddleOfARunEndsOnlyOnceTheBulletinIsWhole) {
  std::vector<Call> calls;
  for (int i = 0; i < 4000; ++i)
    calls.push_back(Call{"CALLER " + std::to_string(i)});
  for (int stop : {SIGINT, SIGTERM}) {
    ScratchDirectory node;
    node.writeFile("CALL1.CFG",
                   configuration("CALLERS.LOG", "BULLETIN.TXT", "HEADER.TXT", "4000", "0"));
    node.writeFile("HEADER.TXT", "Welcome\r\n");
    node.writeFile("CALLERS.LOG", callerLog(calls));
    makeFifo(node.at("BULLETIN.TXT"));
    int pipe = ::open(node.at("BULLETIN.TXT").c_str(), O_RDONLY | O_NONBLOCK);
    ASSERT_GE(pipe, 0);
    RunningWatcher watcher(node.path(), {"1"});
    std::string bulletin;
    char buffer[4096];
    for (Clock::time_point deadline = Clock::now() + 20s; Clock::now() < deadline;) {
      ssize_t count = ::read(pipe, buffer, sizeof buffer);
      if (count > 0 && bulletin.empty()) watcher.signal(stop);
      if (count > 0) bulletin.append(buffer, static_cast<std::size_t>(count));
      if (count == 0 && !bulletin.empty()) break;
      if (count <= 0) std::this_thread::sleep_for(5ms);
    }
    ::close(pipe);
    EXPECT_EQ(watcher.waitForExit(5s), 0);
    EXPECT_EQ(bulletin.substr(bulletin.size() - 5), "{PB\r\n");
    EXPECT_EQ(takeBulletinApart(bulletin, {"Welcome"}).entryLines.size(), calls.size());
  }
}

}  // namespace
}  // namespace quorlist::e2e
