/*
 * Runs quorlist whole against files held in memory, a screen of 80 columns and a backend that only
 * counts bells, then compares the bulletin bytes, the screen rows and the returned RunEnding. The
 * cases together pin down the order of a run: configuration, bulletin with its opening line,
 * header text, column headings, caller log, listing, trailer. An error stops the run at that
 * point, so what the bulletin holds afterwards shows how far it got. The later tests give each
 * case its own file system and screen, while the fixture's tests share one set for the length of a
 * test.
 */
#include "run/run_sequence.h"

#include <gtest/gtest.h>

#include <cstdint>
#include <optional>
#include <string>
#include <utility>
#include <vector>

#include "core/version.h"
#include "testing/caller_records.h"
#include "testing/memory_file_system.h"
#include "testing/screen_rows.h"
#include "testing/silent_backend.h"

namespace quorlist {
namespace {

using testing::listedLine;
using testing::logFromNewest;
using testing::MemoryFileSystem;
using testing::SilentBackend;
using testing::trimmedRow;

// Goes into the bulletin after the header text and before the caller log is opened, so a run that
// fails on the log's path still leaves it there.
const std::string COLUMN_HEADING_LINE =
    " WHO                      TIME ON      FROM                 BAUD RATE\r\n";
const std::string CARRIER_DROPPED = "     Carrier dropped";
// The items are read by position: caller log path, bulletin path, header path, then two numbers.
// ConfigurationItemTable below depends on the same order.
const std::string NODE = "LOG\r\nBULL\r\nHEAD\r\n10\r\n2\r\n";
// Built from VERSION so that a new version number needs no change here. Its three line ends are
// part of the ten that the whole-run test counts.
const std::string TRAILER_LINES = std::string("Last Callers Log v") + VERSION + " - quorlist\r\n" +
                                  "Updated after every call: see who was on before you.\r\n"
                                  "{PB\r\n";

class RunSequence : public ::testing::Test {
 protected:
  // Keeps the result in `ending`, replacing that of an earlier run in the same test; files and
  // screen carry over from one call to the next.
  void run(const std::vector<std::string>& arguments) {
    ending = runQuorlist(arguments, fileSystem, screen);
  }
  // Pairs with run({"1"}): the node argument is set between CALL and .CFG to form the name.
  void addNode(const std::string& configuration) { fileSystem.addFile("CALL1.CFG", configuration); }

  MemoryFileSystem fileSystem;
  RunEnding ending;
  // Has to stay declared before `screen`, whose initializer uses it: members are built in
  // declaration order and destroyed in reverse.
  SilentBackend backend;
  Screen screen{80, backend};
};

// Two empty arguments join to one space, which then counts as leading and leaves an empty node.
// Trailing spaces stay ("1  "), and a leading tab stays too, since only spaces are removed.
TEST(NodeArgument, JoinedWithSingleSpacesLeadingSpacesRemoved) {
  struct Case {
    std::vector<std::string> arguments;
    text expected;
  } cases[] = {
      {{}, ""},         {{"   "}, ""},       {{"", ""}, ""},   {{"1"}, "1"}, {{" 1"}, "1"},
      {{"1  "}, "1  "}, {{"1", "2"}, "1 2"}, {{"\t1"}, "\t1"}, {{"a"}, "a"},
  };
  for (const Case& c : cases)
    EXPECT_EQ(takeNodeArgument(c.arguments), c.expected);
}

// The comparison is made on the joined argument with its leading spaces gone. So " --help"
// matches, while "--help " keeps its trailing space and {"--help", "1"} becomes "--help 1", and
// both are taken as nodes. No arguments also gives RUN, because the run itself shows the
// missing-node screen.
TEST(NodeArgument, OnlyExactlyHelpOrVersionIsNoNode) {
  struct Case {
    std::vector<std::string> arguments;
    ProgramRequest request;
  } cases[] = {
      {{"--help"}, ProgramRequest::SHOW_USAGE},
      {{" --help"}, ProgramRequest::SHOW_USAGE},
      {{"--version"}, ProgramRequest::SHOW_VERSION},
      {{"-h"}, ProgramRequest::RUN},
      {{"--HELP"}, ProgramRequest::RUN},
      {{"--help "}, ProgramRequest::RUN},
      {{"--help", "1"}, ProgramRequest::RUN},
      {{"1", "--version"}, ProgramRequest::RUN},
      {{"--"}, ProgramRequest::RUN},
      {{}, ProgramRequest::RUN},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(::testing::PrintToString(c.arguments));
    EXPECT_EQ(programRequest(c.arguments), c.request);
  }
}

TEST_F(RunSequence, MissingNodeScreenTouchesNoFile) {
  run({});
  EXPECT_EQ(trimmedRow(screen, 1), "");
  EXPECT_EQ(trimmedRow(screen, 2), "You MUST Include your NODE Number in the command line!!!");
  EXPECT_EQ(trimmedRow(screen, 3), "");
  EXPECT_EQ(trimmedRow(screen, 4), "I.E.  QUORLIST 1");
  EXPECT_EQ(screen.cursorRow(), 5);
  EXPECT_EQ(screen.cursorColumn(), 1);
  EXPECT_EQ(backend.bells, 1);
  EXPECT_EQ(fileSystem.openCalls(), 0);
}

TEST_F(RunSequence, MissingConfigurationReportsOnRowTwoAndLeavesTheBulletin) {
  fileSystem.addFile("BULL.TXT", "old bulletin");
  run({"7"});
  EXPECT_EQ(trimmedRow(screen, 1), "");
  EXPECT_EQ(trimmedRow(screen, 2), "Error 53 at pgm-ctr: 10");
  EXPECT_EQ(screen.cursorRow(), 2);
  // The report is 23 characters long and no line end follows it, so the cursor rests in column 24.
  EXPECT_EQ(screen.cursorColumn(), 24);
  EXPECT_EQ(fileSystem.contents("BULL.TXT"), "old bulletin");
  // The settings stay unset because the run stopped before it had a configuration to read.
  EXPECT_FALSE(ending.settings);
}

TEST_F(RunSequence, NodeArgumentFormsTheConfigurationName) {
  // There is no HEAD file, so this run stops at the header. The bulletin is opened before that,
  // and its existence is enough to show that the configuration was found and read.
  fileSystem.addFile("CALLA.CFG", "LOG\r\nBULL\r\nHEAD\r\n0\r\n0\r\n");
  run({"a"});
  EXPECT_TRUE(fileSystem.exists("BULL"));  // CALLa.CFG found as CALLA.CFG
}

TEST_F(RunSequence, WholeRunWithNoCallsWritesHeadAndTail) {
  addNode("LOG\r\nBULL\r\nHEAD\r\n10\r\n2\r\n");
  // A comma parts a header line just as a line end does, and leading spaces are dropped: these two
  // lines become the three bulletin lines Welcome, caller and Indented.
  fileSystem.addFile("HEAD", "Welcome, caller\r\n    Indented\r\n");
  run({"1"});
  EXPECT_EQ(fileSystem.contents("BULL"), "{NS\r\nWelcome\r\ncaller\r\nIndented\r\n" +
                                             COLUMN_HEADING_LINE + "\r\n\r\n" + TRAILER_LINES);
  EXPECT_TRUE(fileSystem.exists("LOG"));  // a missing caller log is created empty
  EXPECT_EQ(fileSystem.contents("LOG"), "");
  EXPECT_EQ(fileSystem.openFileCount(), 0);
  // rfind with position 0 can match only at the start of the row, so this is a test for a prefix;
  // the rest of the row is left open.
  EXPECT_EQ(trimmedRow(screen, 1).rfind("Last Callers File. ", 0), 0U);
  // What the run tells the programs that run it: the settings it read, what the bulletin took.
  ASSERT_TRUE(ending.settings);
  EXPECT_EQ(ending.settings->callerLogPath, text("LOG"));
  EXPECT_EQ(ending.bulletinWritten.bytes, fileSystem.contents("BULL").size());
  // One for the opening line, three for the header, one for the headings, two for the blank lines
  // and three for the trailer.
  EXPECT_EQ(ending.bulletinWritten.lineEnds, 10u);
}

TEST_F(RunSequence, MissingHeaderLeavesTheOpeningLineOnly) {
  addNode("LOG\r\nBULL\r\nHEAD\r\n10\r\n2\r\n");
  // The earlier text must be gone although the run fails: opening the bulletin empties it before
  // the header is looked for.
  fileSystem.addFile("BULL", "an earlier bulletin");
  run({"1"});
  EXPECT_EQ(fileSystem.contents("BULL"), "{NS\r\n");
  EXPECT_EQ(trimmedRow(screen, 2), "Error 53 at pgm-ctr: 22");
  EXPECT_EQ(fileSystem.openFileCount(), 0);
}

TEST_F(RunSequence, EmptyCallerLogPathStopsAfterTheHead) {
  // The empty first line is the caller log path. It is refused only when the log is opened, by
  // which time the head is already written.
  addNode("\r\nBULL\r\nHEAD\r\n10\r\n2\r\n");
  fileSystem.addFile("HEAD", "");
  run({"1"});
  EXPECT_EQ(fileSystem.contents("BULL"), "{NS\r\n" + COLUMN_HEADING_LINE);
  // The banner's two rows, then the report below the cursor's row.
  EXPECT_EQ(trimmedRow(screen, 4), "Error 64 at pgm-ctr: 30");
}

TEST_F(RunSequence, DiskFullKeepsWhatTheDiskTook) {
  addNode("LOG\r\nBULL\r\nHEAD\r\n10\r\n2\r\n");
  fileSystem.addFile("HEAD", "0123456789\r\n");
  // The opening line "{NS\r\n" takes 5 of the 9 bytes, which leaves room for "0123" of the header
  // line.
  fileSystem.diskFullAfter(9);
  run({"1"});
  EXPECT_EQ(fileSystem.contents("BULL"), "{NS\r\n0123");
  EXPECT_EQ(trimmedRow(screen, 2), "Error 61 at pgm-ctr: 21");
  EXPECT_EQ(fileSystem.openFileCount(), 0);
}

// The scan's notice and line reach the screen in the order the scan gives them: the line takes
// the notice's place on the first entry row.
TEST_F(RunSequence, DroppedCarrierNoticeGivesWayToTheEntryLine) {
  addNode(NODE);
  fileSystem.addFile("HEAD", "");
  fileSystem.addFile("LOG", logFromNewest(testing::threeRecordCall("EVE", CARRIER_DROPPED)));
  run({"1"});
  EXPECT_EQ(trimmedRow(screen, 5), listedLine("EVE", "DROPPED CARRIER!"));
  // An empty row 6 shows that the notice did not take a row of its own.
  EXPECT_EQ(trimmedRow(screen, 6), "");
  EXPECT_EQ(screen.cursorRow(), 6);
  EXPECT_EQ(screen.cursorColumn(), 1);
}

// Past the screen's entry rows every line goes to the last row, over what it held.
TEST_F(RunSequence, ListingPastTheEntryRowsShowsTheNewestLineOnTheLastRow) {
  std::vector<std::vector<std::string>> calls;
  for (int i = 0; i < 30; ++i)
    calls.push_back(testing::threeRecordCall("CALLER " + std::to_string(i),
                                             i % 7 == 0 ? CARRIER_DROPPED : "Logoff"));
  // The fourth item is -1 here instead of 10, and all 30 calls have to be listed for the last one,
  // CALLER 29, to end up on the last row.
  addNode("LOG\r\nBULL\r\nHEAD\r\n-1\r\n2\r\n");
  fileSystem.addFile("HEAD", "");
  fileSystem.addFile("LOG", logFromNewest(testing::joinCalls(calls)));
  run({"1"});
  // Only the first 69 columns are compared; what the row holds to the right of them is not
  // checked.
  EXPECT_EQ(trimmedRow(screen, 25).substr(0, 69), listedLine("CALLER 29"));
}

// A full disk in the middle of the listing keeps the lines written and the part of the next
// one that the disk took.
TEST_F(RunSequence, DiskFullDuringTheListingKeepsTheLinesWritten) {
  addNode(NODE);
  fileSystem.addFile("HEAD", "");
  fileSystem.addFile("LOG", logFromNewest(testing::joinCalls({testing::threeRecordCall("ANN"),
                                                              testing::threeRecordCall("BOB"),
                                                              testing::threeRecordCall("CAL")})));
  const std::string head = "{NS\r\n" + COLUMN_HEADING_LINE;
  // Room for the head, ANN's line with its 2-byte line end, and 10 bytes of BOB's line.
  fileSystem.diskFullAfter(head.size() + listedLine("ANN").size() + 2 + 10);
  run({"1"});
  EXPECT_EQ(fileSystem.contents("BULL"),
            head + listedLine("ANN") + "\r\n" + listedLine("BOB").substr(0, 10));
  // The row shows BOB's line whole although the disk took only 10 bytes of it: a line reaches the
  // screen before the bulletin.
  EXPECT_EQ(trimmedRow(screen, 6), listedLine("BOB"));
  EXPECT_EQ(trimmedRow(screen, 8), "Error 61 at pgm-ctr: 24");
  EXPECT_EQ(fileSystem.openFileCount(), 0);
}

// The bulletin path of each node names one of the run's own inputs by another spelling.
TEST_F(RunSequence, ABulletinNamingAnInputStopsAtItsOpenAndEmptiesNothing) {
  const std::string log = std::string(64, 'L');
  struct Case {
    const char* what;
    const char* bulletinPath;
  } cases[] = {
      {"the caller log in another case", "callers.log"},
      {"the header file through ..", "BBS\\..\\header.txt"},
      {"the configuration file", "./Call1.Cfg"},
  };
  // The directory has to exist for the path that goes into BBS and back out through .. to lead to
  // the header file.
  fileSystem.addDirectory("BBS");
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    const std::string configuration =
        std::string("CALLERS.LOG\r\n") + c.bulletinPath + "\r\nHEADER.TXT\r\n10\r\n2\r\n";
    addNode(configuration);
    fileSystem.addFile("HEADER.TXT", "Welcome\r\n");
    fileSystem.addFile("CALLERS.LOG", log);
    run({"1"});
    // Position 20 is the opening of the bulletin. The refusal must come before that open empties
    // the file, or the input would be lost.
    EXPECT_EQ(trimmedRow(screen, 2), "Error 75 at pgm-ctr: 20");
    EXPECT_EQ(fileSystem.contents("CALL1.CFG"), configuration);
    EXPECT_EQ(fileSystem.contents("HEADER.TXT"), "Welcome\r\n");
    EXPECT_EQ(fileSystem.contents("CALLERS.LOG"), log);
    EXPECT_EQ(fileSystem.openFileCount(), 0);
  }
}

// What the companions read instead of finding the files again: each file by the host path the
// run opened it by, whether that open created it, and what the bulletin took up to the end.
TEST(RunEndingFiles, AreTheFilesTheRunOpenedAndWhichOfThemItCreated) {
  using Opened = std::optional<std::pair<std::string, bool>>;  // host path, created
  struct Case {
    const char* what;
    std::string configuration;
    std::vector<std::pair<std::string, std::string>> files;
    // Left empty for a file the run never opened. In the second case the caller log is empty too,
    // since the header is opened first. Each case needs a bulletin, because the checks below
    // dereference it.
    Opened callerLog, header, bulletin;
    int errorNumber;  // 0: the run ends normally
  } cases[] = {
      {"a caller log created, a bulletin and a header found by another case",
       "logs/callers.log\r\nbull.txt\r\nHead\r\n10\r\n2\r\n",
       {{"BULL.TXT", "an earlier bulletin"}, {"HEAD", "Hi\r\n"}},
       Opened({"LOGS/callers.log", true}),
       Opened({"HEAD", false}),
       Opened({"BULL.TXT", false}),
       0},
      {"a bulletin created, then a header that is not there",
       "LOG\r\nBULL\r\nHEAD\r\n10\r\n2\r\n",
       {},
       std::nullopt,
       std::nullopt,
       Opened({"BULL", true}),
       FILE_NOT_FOUND},
  };
  auto opened = [](const std::optional<OpenedFile>& file) -> Opened {
    if (!file) return std::nullopt;
    return std::pair{file->hostPath, file->created};
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    MemoryFileSystem fileSystem;
    // Lets the first case show that a directory is matched in any case while a new file keeps its
    // spelling: logs/callers.log is created as LOGS/callers.log.
    fileSystem.addDirectory("LOGS");
    fileSystem.addFile("CALL1.CFG", c.configuration);
    for (const auto& [path, bytes] : c.files)
      fileSystem.addFile(path, bytes);
    SilentBackend backend;
    Screen screen{80, backend};
    RunEnding ending = runQuorlist({"1"}, fileSystem, screen);
    EXPECT_EQ(ending.error ? ending.error->errorNumber : 0, c.errorNumber);
    EXPECT_EQ(opened(ending.opened.configuration), Opened({"CALL1.CFG", false}));
    EXPECT_EQ(opened(ending.opened.callerLog), c.callerLog);
    EXPECT_EQ(opened(ending.opened.header), c.header);
    ASSERT_EQ(opened(ending.opened.bulletin), c.bulletin);
    const std::string written = fileSystem.contents(c.bulletin->first);
    EXPECT_EQ(ending.bulletinWritten.bytes, written.size());
    EXPECT_EQ(ending.opened.bulletin->written.bytes, written.size());
    // Counted from the file's bytes, so that the run's own count is checked against something
    // independent of it.
    std::uint64_t lineEnds = 0;
    for (std::size_t at = written.find("\r\n"); at != std::string::npos;
         at = written.find("\r\n", at + 1))
      ++lineEnds;
    EXPECT_EQ(ending.bulletinWritten.lineEnds, lineEnds);
    if (c.callerLog) {
      EXPECT_TRUE(fileSystem.exists(c.callerLog->first));
    }
  }
}

// The table of the items that the companions name them by is where a run reads each item and
// opens each file: a configuration that ends before item n stops at its read, a path through a
// missing directory at its open.
TEST(ConfigurationItemTable, IsWhereARunReadsEachItemAndOpensEachFile) {
  const std::vector<std::string> usual = {"LOG", "BULL", "HEAD", "10", "2"};
  auto stopOf = [](const std::vector<std::string>& items) {
    // A new file system for each call, so that no bulletin or caller log made by one stop is there
    // for the next.
    MemoryFileSystem fileSystem;
    std::string configuration;
    for (const std::string& item : items)
      configuration += item + "\r\n";
    fileSystem.addFile("CALL1.CFG", configuration);
    fileSystem.addFile("HEAD", "Hi\r\n");
    SilentBackend backend;
    Screen screen{80, backend};
    RunEnding ending = runQuorlist({"1"}, fileSystem, screen);
    return ending.error ? std::pair{ending.error->errorNumber, ending.error->positionNumber}
                        : std::pair{0, 0};
  };
  for (const ConfigurationItemRow& row : CONFIGURATION_ITEM_ROWS) {
    SCOPED_TRACE(row.setting);
    // Items are numbered from 1, so this keeps those before the row's own: for number 3 the
    // configuration holds LOG and BULL and ends where the third would be read.
    const std::vector<std::string> before(usual.begin(), usual.begin() + row.number - 1);
    EXPECT_EQ(stopOf(before),
              std::pair(static_cast<int>(READ_PAST_END), static_cast<int>(row.read)));
    EXPECT_EQ(row.holds == ItemHolds::PATH, row.open.has_value());
    if (!row.open) continue;
    std::vector<std::string> through = usual;
    // Only this one path is spoiled; the other items still work, so the run gets as far as this
    // file's open and no further.
    through[row.number - 1] = "NODIR/X";
    EXPECT_EQ(stopOf(through),
              std::pair(static_cast<int>(PATH_NOT_FOUND), static_cast<int>(*row.open)));
    // Compares addresses: the lookup must return the row inside the table itself, which is also
    // why the loop takes `row` by reference.
    EXPECT_EQ(itemAtPosition(static_cast<int>(*row.open)), &row);
  }
}

}  // namespace
}  // namespace quorlist
