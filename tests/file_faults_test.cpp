// Every failure this machine can produce for real, met by the built program in a real terminal:
// the report "Error n at pgm-ctr: p" stands alone on its row (row 2 before the banner, row 4
// below it), the run ends with exit status 0 and nothing on standard output, and the node's
// files hold what the run had written when it stopped, and nothing else changed.
#include <gtest/gtest.h>
#include <unistd.h>

#include <filesystem>
#include <functional>
#include <string>
#include <vector>

#include "support/e2e_node.h"
#include "support/tmux_session.h"

namespace quorlist::e2e {
namespace {

const std::string EARLIER_BULLETIN = "the bulletin of an earlier run\r\n";
const std::vector<std::string> HEADER_LINES = {"Welcome", "Second line"};
const std::string HEAD = expectedHead(HEADER_LINES);

// What the bulletin must hold after the run.
enum class Bulletin { KEPT, EXACTLY };

struct Fault {
  const char* what;
  std::function<void(const ScratchDirectory&)> arrange;  // spoils the ordinary node
  std::string report;
  int reportRow;
  Bulletin bulletin;
  std::string bytes = "";  // for Bulletin::EXACTLY
  std::vector<std::string> arguments = {"1"};
  bool asOtherUser = false;  // run as a user who is not root
};

// A node in which a run would succeed: relative paths, an earlier bulletin, two calls.
void writeOrdinaryNode(const ScratchDirectory& node) {
  writeTwoCallNode(node);
  node.writeFile("BULLETIN.TXT", EARLIER_BULLETIN);
  // Every user may enter and write the node, so that a run as nobody meets the file's own
  // permission and not the directory's.
  changeMode(node.path(), 0777);
  for (const char* name : {"CALL1.CFG", "HEADER.TXT", "CALLERS.LOG", "BULLETIN.TXT"})
    changeMode(node.at(name), 0666);
}

std::string bigHeaderWithAnUnmatchedQuote() {
  std::string header = "Welcome\r\nSecond line\r\n\"This quote is never closed\r\n";
  while (header.size() <= 40000)
    header += std::string(70, '=') + "\r\n";
  return header;
}

const Fault FAULTS[] = {
    {"missing configuration file",
     [](auto& node) { std::filesystem::remove(node.at("CALL1.CFG")); }, "Error 53 at pgm-ctr: 10",
     2, Bulletin::KEPT},
    {"node * in the configuration name",
     [](auto&) {},
     "Error 64 at pgm-ctr: 10",
     2,
     Bulletin::KEPT,
     "",
     {"*"}},
    {"node ? in the configuration name",
     [](auto&) {},
     "Error 64 at pgm-ctr: 10",
     2,
     Bulletin::KEPT,
     "",
     {"?"}},
    {"configuration of four lines",
     [](auto& node) {
       node.writeFile("CALL1.CFG", "CALLERS.LOG\r\nBULLETIN.TXT\r\nHEADER.TXT\r\n10\r\n");
     },
     "Error 62 at pgm-ctr: 15", 2, Bulletin::KEPT},
    {"listing limit beyond single precision",
     [](auto& node) {
       node.writeFile("CALL1.CFG",
                      configuration("CALLERS.LOG", "BULLETIN.TXT", "HEADER.TXT", "1E39", "2"));
     },
     "Error 6 at pgm-ctr: 14", 2, Bulletin::KEPT},
    {"configuration that is a directory",
     [](auto& node) {
       std::filesystem::remove(node.at("CALL1.CFG"));
       std::filesystem::create_directory(node.at("CALL1.CFG"));
     },
     "Error 75 at pgm-ctr: 10", 2, Bulletin::KEPT},
    {"bulletin on a full device",
     [](auto& node) { configureNode(node, "CALLERS.LOG", "/dev/full", "HEADER.TXT"); },
     "Error 61 at pgm-ctr: 21", 2, Bulletin::KEPT},
    {"bulletin in a missing directory",
     [](auto& node) { configureNode(node, "CALLERS.LOG", "NOSUCHDIR/BULLETIN.TXT", "HEADER.TXT"); },
     "Error 76 at pgm-ctr: 20", 2, Bulletin::KEPT},
    {"bulletin that is a directory",
     [](auto& node) {
       std::filesystem::create_directory(node.at("BULLDIR"));
       configureNode(node, "CALLERS.LOG", "BULLDIR", "HEADER.TXT");
     },
     "Error 75 at pgm-ctr: 20", 2, Bulletin::KEPT},
    {"bulletin that is a named pipe without a reader",
     [](auto& node) {
       makeFifo(node.at("PIPE"));
       configureNode(node, "CALLERS.LOG", "PIPE", "HEADER.TXT");
     },
     "Error 68 at pgm-ctr: 20", 2, Bulletin::KEPT},
    {"read-only bulletin",
     [](auto& node) { changeMode(node.at("BULLETIN.TXT"), 0444); },
     "Error 75 at pgm-ctr: 20",
     2,
     Bulletin::KEPT,
     "",
     {"1"},
     true},
    // A bulletin path that names one of the run's own inputs, however it is spelled, would
    // empty that file and write the bulletin into it; the header file would grow for ever.
    {"bulletin naming the caller log in another case",
     [](auto& node) { configureNode(node, "CALLERS.LOG", "callers.log", "HEADER.TXT"); },
     "Error 75 at pgm-ctr: 20", 2, Bulletin::KEPT},
    {"bulletin naming the header file through ..",
     [](auto& node) {
       std::filesystem::create_directory(node.at("SUB"));
       configureNode(node, "CALLERS.LOG", "sub/../Header.Txt", "HEADER.TXT");
     },
     "Error 75 at pgm-ctr: 20", 2, Bulletin::KEPT},
    {"bulletin naming the configuration file",
     [](auto& node) { configureNode(node, "CALLERS.LOG", "./call1.cfg", "HEADER.TXT"); },
     "Error 75 at pgm-ctr: 20", 2, Bulletin::KEPT},
    {"bulletin naming the caller log through a link",
     [](auto& node) {
       std::filesystem::create_symlink("CALLERS.LOG", node.at("LOG.LNK"));
       configureNode(node, "CALLERS.LOG", "LOG.LNK", "HEADER.TXT");
     },
     "Error 75 at pgm-ctr: 20", 2, Bulletin::KEPT},
    {"bulletin that is a link to a caller log the run would create",
     [](auto& node) {
       std::filesystem::remove(node.at("CALLERS.LOG"));
       std::filesystem::create_symlink("CALLERS.LOG", node.at("B.TXT"));
       configureNode(node, "CALLERS.LOG", "B.TXT", "HEADER.TXT");
     },
     "Error 75 at pgm-ctr: 20", 2, Bulletin::KEPT},
    {"bulletin that is a link to a link to a missing header file",
     [](auto& node) {
       std::filesystem::remove(node.at("HEADER.TXT"));
       std::filesystem::create_symlink("HEADER.TXT", node.at("HEAD.LNK"));
       std::filesystem::create_symlink("HEAD.LNK", node.at("B.TXT"));
       configureNode(node, "CALLERS.LOG", "B.TXT", "HEADER.TXT");
     },
     "Error 75 at pgm-ctr: 20", 2, Bulletin::KEPT},
    {"bulletin naming a caller log the run would create",
     [](auto& node) {
       std::filesystem::remove(node.at("CALLERS.LOG"));
       configureNode(node, "NEW.LOG", "new.log", "HEADER.TXT");
     },
     "Error 75 at pgm-ctr: 20", 2, Bulletin::KEPT},
    {"bulletin naming a missing header file",
     [](auto& node) {
       std::filesystem::remove(node.at("HEADER.TXT"));
       configureNode(node, "CALLERS.LOG", "header.txt", "HEADER.TXT");
     },
     "Error 75 at pgm-ctr: 20", 2, Bulletin::KEPT},
    {"missing header file", [](auto& node) { std::filesystem::remove(node.at("HEADER.TXT")); },
     "Error 53 at pgm-ctr: 22", 2, Bulletin::EXACTLY, OPENING_LINE},
    {"header item longer than a text",
     [](auto& node) { node.writeFile("HEADER.TXT", bigHeaderWithAnUnmatchedQuote()); },
     "Error 15 at pgm-ctr: 23", 2, Bulletin::EXACTLY, OPENING_LINE + "Welcome\r\nSecond line\r\n"},
    {"empty caller log path",
     [](auto& node) { configureNode(node, "", "BULLETIN.TXT", "HEADER.TXT"); },
     "Error 64 at pgm-ctr: 30", 4, Bulletin::EXACTLY, HEAD},
    {"caller log that is a directory",
     [](auto& node) {
       std::filesystem::create_directory(node.at("LOGDIR"));
       configureNode(node, "LOGDIR", "BULLETIN.TXT", "HEADER.TXT");
     },
     "Error 75 at pgm-ctr: 30", 4, Bulletin::EXACTLY, HEAD},
    {"unreadable caller log",
     [](auto& node) { changeMode(node.at("CALLERS.LOG"), 0); },
     "Error 75 at pgm-ctr: 30",
     4,
     Bulletin::EXACTLY,
     HEAD,
     {"1"},
     true},
};

// Everything in the node but the bulletin, byte for byte, so that a test sees any file that
// the run created, changed or removed.
std::string otherFilesOf(const ScratchDirectory& node) {
  std::string listing;
  for (const std::string& name : node.entries()) {
    if (name == "BULLETIN.TXT") continue;
    listing += name + "\n";
    std::filesystem::path path = node.at(name);
    if (std::filesystem::is_regular_file(std::filesystem::symlink_status(path))) {
      listing += node.readFile(name) + "\n";
    }
  }
  return listing;
}

// The report stands alone on its row, under the banner when it is on row 4, and the terminal's
// cursor ends at the start of the row below, where the shell's prompt then goes.
void expectReportAlone(const TerminalRun& run, const std::string& report, int reportRow) {
  ASSERT_TRUE(run.ended);
  EXPECT_EQ(run.exitStatus, 0);
  EXPECT_EQ(run.standardOutput, "");
  EXPECT_EQ(run.row(reportRow), report);
  for (int row = 1; row <= 25; ++row) {
    if (row == reportRow) continue;
    if (reportRow == 4 && row <= 2) {
      EXPECT_NE(run.row(row), "") << "banner row " << row;
    } else {
      EXPECT_EQ(run.row(row), "") << "row " << row;
    }
  }
  EXPECT_EQ(run.cursorRow, reportRow + 1);
  EXPECT_EQ(run.cursorColumn, 1);
}

bool canRunAsAnotherUser() {
  return ::geteuid() != 0 || ::access("/usr/bin/setpriv", X_OK) == 0 ||
         ::access("/bin/setpriv", X_OK) == 0;
}

void expectFault(TmuxSession& terminal, const Fault& fault) {
  SCOPED_TRACE(fault.what);
  ScratchDirectory node;
  writeOrdinaryNode(node);
  fault.arrange(node);
  std::string othersBefore = otherFilesOf(node);
  ProgramCommand command{fault.arguments, node.path()};
  // Root may write a read-only file and read an unreadable one; nobody may not.
  if (fault.asOtherUser && ::geteuid() == 0) command = asNobody(command);

  TerminalRun run = terminal.run(command);

  expectReportAlone(run, fault.report, fault.reportRow);
  EXPECT_EQ(node.readFile("BULLETIN.TXT"),
            fault.bulletin == Bulletin::KEPT ? EARLIER_BULLETIN : fault.bytes);
  EXPECT_EQ(otherFilesOf(node), othersBefore);
}

TEST(FileFaults, EachFailureIsReportedAndLeavesTheFilesAsWritten) {
  TmuxSession terminal;
  for (const Fault& fault : FAULTS) {
    if (!fault.asOtherUser) expectFault(terminal, fault);
  }
}

// Permissions are only refused to a user who is not root: as root the run is started as
// nobody, in a node every user may enter.
TEST(FileFaults, PermissionsRefusedToAUserWhoIsNotRoot) {
  if (!canRunAsAnotherUser()) GTEST_SKIP() << "running as root without setpriv";
  TmuxSession terminal;
  for (const Fault& fault : FAULTS) {
    if (fault.asOtherUser) expectFault(terminal, fault);
  }
}

// Where the bulletin did not exist, a run that stops before opening it or at its open creates
// nothing.
TEST(FileFaults, AFailureBeforeTheBulletinIsOpenCreatesNoFile) {
  TmuxSession terminal;
  for (const Fault& fault : FAULTS) {
    if (fault.reportRow != 2 || fault.bulletin != Bulletin::KEPT || fault.asOtherUser) continue;
    SCOPED_TRACE(fault.what);
    ScratchDirectory node;
    writeOrdinaryNode(node);
    std::filesystem::remove(node.at("BULLETIN.TXT"));
    fault.arrange(node);
    std::vector<std::string> before = node.entries();

    TerminalRun run = terminal.run({fault.arguments, node.path()});

    expectReportAlone(run, fault.report, fault.reportRow);
    EXPECT_EQ(node.entries(), before);
  }
}

// Too many open files: the limit on descriptors is raised one at a time, from the three
// standard streams and one more (the loader needs it for the libraries, the program for the
// terminal). With room for the terminal alone the configuration cannot be opened; with one more
// it can (and is closed again), the bulletin takes its place, and the header finds no room; with
// one more still the whole run goes through. A build whose runtime needs more descriptors to
// start than the run needs later (the sanitizers' does) does not start under the lowest limits
// and may never meet a refused open; the test is skipped there.
// A bulletin that outgrows the process's file-size limit is a full disk: the run stops at the
// write that did not fit, with the bytes that did in the file, instead of dying of SIGXFSZ.
TEST(FileFaults, FileSizeLimitIsAFullDisk) {
  TmuxSession terminal;
  ScratchDirectory node;
  writeOrdinaryNode(node);
  std::string header;
  for (int line = 1; line <= 20; ++line)
    header += "Header line " + std::to_string(line) + std::string(30, '.') + "\r\n";
  node.writeFile("HEADER.TXT", header);
  ASSERT_EQ(terminal.run({{"1"}, node.path()}).exitStatus, 0);
  std::string complete = node.readFile("BULLETIN.TXT");
  ASSERT_GT(complete.size(), 512U);

  TerminalRun run = terminal.run(withFileSizeLimit({{"1"}, node.path()}, 1));

  expectReportAlone(run, "Error 61 at pgm-ctr: 21", 2);
  EXPECT_EQ(node.readFile("BULLETIN.TXT"), complete.substr(0, 512));
}

TEST(FileFaults, TooManyOpenFilesStopsAtTheFirstOpenWithoutRoom) {
#ifdef QUORLIST_SANITIZED
  // The sanitizers' runtime opens descriptors of its own for its checks; starved of them it
  // reports faults that are not there. The plain build holds the program to this test.
  GTEST_SKIP() << "a sanitized program needs descriptors beyond its own";
#endif
  const std::vector<std::string> expectedOutcomes = {"Error 67 at pgm-ctr: 10",
                                                     "Error 67 at pgm-ctr: 22", "complete"};
  TmuxSession terminal;
  ScratchDirectory node;
  writeOrdinaryNode(node);
  std::vector<std::string> outcomes;
  bool startRefused = false;
  for (int limit = 4; limit <= 12 && (outcomes.empty() || outcomes.back() != "complete"); ++limit) {
    SCOPED_TRACE("open file limit " + std::to_string(limit));
    node.writeFile("BULLETIN.TXT", EARLIER_BULLETIN);
    TerminalRun run = terminal.run(withOpenFileLimit({{"1"}, node.path()}, limit));
    ASSERT_TRUE(run.ended);
    if (outcomes.empty() && run.exitStatus != 0 && run.row(2).empty()) {
      startRefused = true;
      continue;
    }
    EXPECT_EQ(run.exitStatus, 0);
    EXPECT_EQ(run.standardOutput, "");
    std::string bulletin = node.readFile("BULLETIN.TXT");
    if (run.row(2) == expectedOutcomes[0]) {
      expectReportAlone(run, expectedOutcomes[0], 2);
      EXPECT_EQ(bulletin, EARLIER_BULLETIN);
      outcomes.push_back(run.row(2));
    } else if (run.row(2) == expectedOutcomes[1]) {
      expectReportAlone(run, expectedOutcomes[1], 2);
      EXPECT_EQ(bulletin, OPENING_LINE);
      outcomes.push_back(run.row(2));
    } else if (takeBulletinApart(bulletin, HEADER_LINES).fault.empty()) {
      outcomes.push_back("complete");
    } else {
      outcomes.push_back("neither refused nor complete: " + run.row(2));
    }
  }
  if (startRefused && outcomes != expectedOutcomes) {
    GTEST_SKIP() << "the program cannot start with so few descriptors";
  }
  EXPECT_EQ(outcomes, expectedOutcomes);
}

}  // namespace
}  // namespace quorlist::e2e
