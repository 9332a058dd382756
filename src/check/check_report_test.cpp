// How the report ends, for nodes built in memory: the ending's lines with the "Here:" advice
// and its Fix (each Fix that changes a file tried first), and the exit status.
#include "check/check_report.h"

#include <gtest/gtest.h>

#include <cerrno>
#include <functional>
#include <string>
#include <vector>

#include "files/system_errors.h"
#include "testing/memory_node.h"

namespace quorlist {
namespace {

using testing::configurationText;
using testing::MemoryFileSystem;

using Node = testing::MemoryNode;

// The trial gets the same argument, files and probe as the check itself, so a Fix is tried on the
// very node that the report describes.
CheckReport reportFor(Node& node) {
  NodeFacts facts = checkNode({"1"}, node.files, node.probe);
  OverlayFixTrial trial(facts, {"1"}, node.files, node.probe);
  return reportOn(facts, &trial);
}

// Each line gets its own line feed, so an expected text that ends in one also proves that nothing
// follows on that line.
std::string linesOf(const std::vector<std::string>& lines) {
  std::string text;
  for (const std::string& line : lines)
    text += line + "\n";
  return text;
}

// One node and what its report must say. The title in what is more than a label: rowApplies
// compares it.
struct Row {
  const char* what;
  std::function<void(Node&)> arrange;
  int status;
  std::string says;        // the ending holds it
  // Empty means that nothing is forbidden, so most rows can leave it out.
  std::string never = "";  // the ending does not
};

// 33,000 bytes, 250 over the limit of 32,750 that the messages name. It has static storage, so the
// lambdas below use it without a capture.
const std::string LONG_ITEM(33000, 'A');

// Each row starts from the ordinary node of the first one and changes only what its case needs, so
// a different ending comes from that change.
const Row ROWS[] = {
    {"the ordinary node", [](Node&) {}, CHECK_CLEAN,
     "A run would list 2 calls and write 10 lines (325 bytes) to BULLETIN.TXT, creating it.\n"},
    {"lines ended by a line feed alone",
     [](Node& node) {
       // All five items are present; only the CR before each line feed is missing, which is what
       // the advice must notice.
       node.files.addFile("CALL1.CFG", "CALLERS.LOG\nBULLETIN.TXT\nHEADER.TXT\n10\n2\n");
     },
     CHECK_FAILS,
     "Here: CALL1.CFG reads as fewer than five items because its lines end in a line feed "
     "alone. Fix: save CALL1.CFG with CR LF line ends (DOS line ends).\n"},
    {"a quote never closed",
     [](Node& node) { node.files.addFile("CALL1.CFG", "\"" + LONG_ITEM + "\r\n"); }, CHECK_FAILS,
     "Here: item 1 (from line 1) is longer than 32,750 bytes: it opens with a double quote that "
     "is never closed. Fix: close the quote in CALL1.CFG.\n"},
    // No quote is open: closing one is no fix.
    {"an overlong item with no quote",
     [](Node& node) { node.configure("CALLERS.LOG", "BULLETIN.TXT", LONG_ITEM); }, CHECK_FAILS,
     "Here: item 3 (from line 3) is longer than 32,750 bytes. Fix: shorten it in CALL1.CFG.\n",
     "close the quote"},
    {"an overlong header line with no quote",
     [](Node& node) { node.files.addFile("HEADER.TXT", "Welcome\r\n" + LONG_ITEM + "\r\n"); },
     CHECK_FAILS,
     "Here: line 2 of the header file is longer than 32,750 bytes. Fix: split it into shorter "
     "lines.\n",
     "close the quote"},
    {"a Ctrl-Z before the third item",
     [](Node& node) {
       // The escape \x1A ends at the H, which is no hexadecimal digit. A name starting with A to F
       // would be swallowed into the escape and change the byte.
       node.files.addFile("CALL1.CFG",
                          "CALLERS.LOG\r\nBULLETIN.TXT\r\n\x1AHEADER.TXT\r\n10\r\n2\r\n");
     },
     CHECK_FAILS,
     "Here: a Ctrl-Z (byte 26) on line 3 of CALL1.CFG ends the items there, as it ended a text "
     "file on DOS: a run reads nothing after it. Fix: remove it from line 3 of CALL1.CFG.\n"},
    {"a Ctrl-Z at the end of a short configuration, which only ends the file",
     [](Node& node) {
       // Four items come before the Ctrl-Z and nothing after it, so the advice must count the
       // items and not blame the byte.
       node.files.addFile("CALL1.CFG", "CALLERS.LOG\r\nBULLETIN.TXT\r\nHEADER.TXT\r\n10\r\n\x1A");
     },
     CHECK_FAILS, "Here: CALL1.CFG holds only 4 of the five items.", "Ctrl-Z"},
    // The check never opens a pipe: no system message came back to quote.
    {"a bulletin pipe that nobody reads",
     [](Node& node) {
       // The path is first added as a file and then marked as a pipe. The refusal stands for a
       // pipe without a reader, and the row's last text makes sure that the system's message for
       // it is not quoted.
       node.files.addFile("PIPE", "");
       node.probe.makePipe("PIPE");
       node.probe.refuse("PIPE", ENXIO);
       node.configure("CALLERS.LOG", "PIPE", "HEADER.TXT");
     },
     CHECK_FAILS,
     "Here: PIPE is a named pipe that no program reads now, as far as the check can tell "
     "without opening it, and a run cannot write into a pipe that nobody reads. Fix: start the "
     "program that reads it before the run, or correct item 2 in CALL1.CFG.\n",
     systemErrorText(ENXIO)},
    {"a bulletin pipe held by a run's lock",
     [](Node& node) {
       node.files.addFile("PIPE", "");
       node.probe.makePipe("PIPE");
       // No holder is named, so the text falls back to "another program".
       node.probe.lock("PIPE");
       node.configure("CALLERS.LOG", "PIPE", "HEADER.TXT");
     },
     CHECK_FAILS,
     "A run would wait up to 30 seconds for the lock on PIPE, held by another program now, then "
     "stop with \"Error 70 at pgm-ctr: 20\" unless it is released.\n"},
    {"a header that is a device",
     [](Node& node) {
       // The directory is added too, so that the path leads somewhere and the device itself
       // decides the ending.
       node.files.addDirectory("/dev");
       node.files.addFile("/dev/zero", "");
       node.probe.makeDevice("/dev/zero");
       node.configure("CALLERS.LOG", "BULLETIN.TXT", "/dev/zero");
     },
     CHECK_FAILS,
     "How a run would end cannot be known beforehand: it reads the header file /dev/zero, a "
     "device, which the check does not read.\n",
     "A run would list"},
};

// A pipe nobody reads is refused as ENXIO only where the system says so (not on Windows).
bool rowApplies(const Row& row) {
  // The row is found by its title, so a new title in ROWS must be repeated here; otherwise the row
  // would run on every system.
  return std::string(row.what) != "a bulletin pipe that nobody reads" ||
         errorNumberForSystemError(ENXIO) == DEVICE_UNAVAILABLE;
}

TEST(CheckReport, EndsAsTheRunWouldAndSaysWhatToDo) {
  for (const Row& row : ROWS) {
    if (!rowApplies(row)) continue;
    SCOPED_TRACE(row.what);
    // A fresh node for each row keeps one arrangement from leaking into the next.
    Node node;
    row.arrange(node);
    CheckReport report = reportFor(node);
    std::string ending = linesOf(report.ending);
    // EXPECT lets the remaining checks and rows run after a failure, and the warnings are printed
    // because they too can change the status.
    EXPECT_EQ(report.exitStatus(), row.status) << linesOf(report.warnings) << ending;
    EXPECT_NE(ending.find(row.says), std::string::npos) << "missing: " << row.says << "\nin:\n"
                                                        << ending;
    // The guard is needed because searching for an empty string succeeds at position 0, which
    // would fail each row that forbids nothing.
    if (!row.never.empty()) {
      EXPECT_EQ(ending.find(row.never), std::string::npos) << ending;
    }
  }
}

// Builds reports by hand, without a node, to check the status rules apart from the texts.
TEST(CheckReport, ExitStatusOfEachKindOfEnding) {
  CheckReport report;
  EXPECT_EQ(report.exitStatus(), CHECK_CLEAN);
  report.warnings = {"warning: something"};
  EXPECT_EQ(report.exitStatus(), CHECK_WARNINGS);
  // Sets one flag at a time and leaves the warnings empty, so each flag is shown to be enough by
  // itself.
  for (int kind = 0; kind < 3; ++kind) {
    CheckReport failed;
    (kind == 0   ? failed.endsWithError
     : kind == 1 ? failed.destroysFile
                 : failed.endingUnknown) = true;
    EXPECT_EQ(failed.exitStatus(), CHECK_FAILS) << kind;
  }
}

}  // namespace
}  // namespace quorlist
