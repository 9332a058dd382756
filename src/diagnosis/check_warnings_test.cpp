// The warnings of the check, one row for each thing a sysop gets wrong: the node is built in
// memory, spoiled in one way, checked with its fixes tried, and the warning of that topic must
// say what the row says (and not what it must not). The manual page's WARNINGS section has an
// entry for exactly the topics here, in their order, and each topic has a row.
#include "diagnosis/check_warnings.h"

#include <gtest/gtest.h>

#include <cerrno>
#include <cstring>
#include <functional>
#include <set>
#include <string>
#include <vector>

#include "files/system_errors.h"
#include "testing/caller_records.h"
#include "testing/manual_page.h"
#include "testing/memory_node.h"

namespace quorlist {
namespace {

using testing::configurationText;
using testing::MemoryFileSystem;

// The base gives a sound node in memory; this adds the two things a check also depends on, who
// runs it and with which arguments. Each row gets a fresh Node and spoils it, so nothing carries
// over from one row to the next.
struct Node : testing::MemoryNode {
  CheckingUser user;
  // Argument 1 goes with CALL1.CFG, the configuration that most rows rewrite or see named in their
  // warnings. A row for another configuration has to change both the file and this argument.
  std::vector<std::string> arguments = {"1"};
};

// Runs the whole check as a row needs it: facts first, then a trial built over those same facts,
// files and probe, then the warnings. The trial is passed on purpose: without one, gatherWarnings
// offers each Fix untested, and the rows that expect a Fix to be withheld would prove nothing.
NodeWarnings warningsOn(Node& node) {
  NodeFacts facts = checkNode(node.arguments, node.files, node.probe);
  // checkNode is not told the user, so it is set here, before the trial is built from the facts
  // and before gatherWarnings reads them. Without this line the row on checking as root could not
  // put its user before the check.
  facts.user = node.user;
  OverlayFixTrial trial(facts, node.arguments, node.files, node.probe);
  NodeWarnings warnings;
  gatherWarnings(facts, warnings, &trial);
  return warnings;
}

// Joins the warnings with a line feed after each one, so the result is "" exactly when there are
// none, which NothingToWarnOf relies on. A text without a line feed cannot match across two
// warnings.
std::string allOf(const NodeWarnings& warnings) {
  std::string text;
  for (const std::string& line : warnings.warnings)
    text += line + "\n";
  return text;
}

// One slip and what the check must say of it. `says` has to stand inside a single warning filed
// under `topic`, while `never` is looked for in the warnings of all topics together, so it also
// catches a second, misleading warning set off by the same slip.
struct Row {
  const char* what;
  // Called once on a new Node before the check, so it may add, rename or remove files, set the
  // probe's answers, or change the arguments and the user.
  std::function<void(Node&)> arrange;
  WarningTopic topic;
  std::string says;        // a warning of the topic holds it
  std::string never = "";  // no warning holds it
};

std::string textLog(int lines) {
  std::string log;
  for (int line = 1; line <= lines; ++line)
    log += "Caller " + std::to_string(line) + " logged on at 12:00 from somewhere\r\n";
  return log;
}

// Read by two tests: one runs each row that applies here, the other only collects the topics.
// Several rows may share a topic, and a new topic needs at least one row here.
const Row ROWS[] = {
    {"lines ended by a line feed alone",
     [](Node& node) {
       node.files.addFile("CALL1.CFG", "CALLERS.LOG\nBULLETIN.TXT\nHEADER.TXT\n10\n2\n");
     },
     WarningTopic::LINE_FEEDS_ALONE,
     "CALL1.CFG:1: warning: CALL1.CFG ends 5 lines with a line feed alone (the first is line 1)"
     ": a line feed alone does not end an item, so those lines run together into one item. "
     "Fix: save CALL1.CFG with CR LF line ends (DOS line ends)."},
    // Saved with CR LF line ends, the stray line feed would make an empty line of its own.
    {"a line feed just before a CR LF",
     [](Node& node) {
       node.files.addFile("CALL1.CFG",
                          "CALLERS.LOG\r\nBULLETIN.TXT\n\r\nHEADER.TXT\r\n10\r\n2\r\n");
     },
     WarningTopic::LINE_FEEDS_ALONE, "Fix: remove the line feed alone from line 2 of CALL1.CFG.",
     "CR LF line ends"},
    {"a configuration file found by another case, named as it is on disk",
     [](Node& node) {
       // CALL1.CFG goes away so that call7.cfg is the node's only configuration. The argument 7
       // would suggest CALL7.CFG, and `never` makes sure that this spelling, which is not on disk,
       // appears in no warning.
       node.files.removeFile("CALL1.CFG");
       node.files.addFile("call7.cfg", "CALLERS.LOG\nBULLETIN.TXT\nHEADER.TXT\n10\n2\n");
       node.arguments = {"7"};
     },
     WarningTopic::LINE_FEEDS_ALONE, "call7.cfg:1: warning: call7.cfg ends 5 lines", "CALL7.CFG"},
    {"a byte-order mark before the first item",
     [](Node& node) {
       // The mark becomes part of item 1, so the path no longer matches CALLERS.LOG. `never`
       // demands that this is told as a byte-order mark alone, and not also as a caller log that
       // does not exist.
       node.files.addFile(
           "CALL1.CFG",
           "\xEF\xBB\xBF" + configurationText("CALLERS.LOG", "BULLETIN.TXT", "HEADER.TXT"));
     },
     WarningTopic::BYTE_ORDER_MARK,
     "CALL1.CFG:1: warning: CALL1.CFG opens with a UTF-8 byte-order mark, the bytes EF BB BF "
     "that an editor does not show: a run takes them as the start of item 1, so the caller "
     "log's path reads \"<xEF><xBB><xBF>CALLERS.LOG\". Fix: save CALL1.CFG without a "
     "byte-order mark",
     "does not exist"},
    {"a space at the end of the bulletin's path",
     [](Node& node) { node.configure("CALLERS.LOG", "BULLETIN.TXT ", "HEADER.TXT"); },
     WarningTopic::PATH_SPACES,
     "CALL1.CFG:2: warning: item 2 (the bulletin's path) has spaces or tabs at its end: "
     "\"BULLETIN.TXT<SPACE>\" names a file whose name holds them, not the one without them. Fix: "
     "remove them from item 2 in CALL1.CFG."},
    // The file is there under the name with the space, and not without it: taking the space
    // out would lose the header, so no Fix is offered.
    {"a header whose name does end in a space",
     [](Node& node) {
       // The file is renamed and the configuration follows it, so the path with the space is the
       // one that works. The warning is still expected; what has to go is the Fix, because the
       // trial of it finds no header under the shorter name.
       node.files.renameFile("HEADER.TXT", "HEADER.TXT ");
       node.configure("CALLERS.LOG", "BULLETIN.TXT", "HEADER.TXT ");
     },
     WarningTopic::PATH_SPACES,
     "item 3 (the header file's path) has spaces or tabs at its end: \"HEADER.TXT<SPACE>\" names "
     "a file whose name holds them, not the one without them.",
     "Fix: remove them"},
    {"a comma inside a path",
     [](Node& node) {
       // The directory's own name holds the comma, so the unquoted path ends at "LOGS" and
       // "OLD/CALLERS.LOG" becomes item 2. The log does exist under the full path, so quoting the
       // line helps and the Fix is offered. `never` is two double quotes in a row, which would
       // mean that the suggested line was quoted twice.
       node.files.addDirectory("LOGS,OLD");
       node.files.renameFile("CALLERS.LOG", "LOGS,OLD/CALLERS.LOG");
       node.configure("LOGS,OLD/CALLERS.LOG", "BULLETIN.TXT", "HEADER.TXT");
     },
     WarningTopic::SHIFTED_ITEMS,
     "the items are shifted: a comma inside the path of item 1 ends it there and shifts every "
     "later item. Fix: put line 1 of CALL1.CFG between double quotes, so that it reads "
     "\"LOGS,OLD/CALLERS.LOG\", quotes and all.",
     "\"\""},
    // HEADER.TXT is there and "HEADER.TXT,Y" is not: quoting the line would name a missing file.
    {"a comma after a path that is there",
     [](Node& node) {
       // The items come out as CALLERS.LOG, BULLETIN.TXT, HEADER.TXT, "Y" and 10, so maxEntries is
       // "Y" and the 10 meant for it lands in item 5.
       node.files.addFile("CALL1.CFG",
                          "CALLERS.LOG\r\nBULLETIN.TXT\r\nHEADER.TXT,Y\r\n10\r\n2\r\n");
     },
     WarningTopic::SHIFTED_ITEMS,
     "CALL1.CFG:3: warning: item 4 (maxEntries) reads \"Y\", which is no number, as 0: the items "
     "are shifted: a comma on line 3 ends item 3 before \"Y\", which is read as item 4, and "
     "shifts every later item. Fix: remove \",Y\" from line 3 of CALL1.CFG.",
     "double quotes"},
    {"a word for a number, with no comma anywhere",
     [](Node& node) { node.configure("CALLERS.LOG", "BULLETIN.TXT", "HEADER.TXT", "ten"); },
     WarningTopic::SHIFTED_ITEMS,
     "item 4 (maxEntries) reads \"ten\", which is no number, as 0. Fix: write a number in item 4 "
     "in CALL1.CFG.",
     "shifted"},
    {"a missing caller log",
     [](Node& node) { node.configure("CALLER.LOG", "BULLETIN.TXT", "HEADER.TXT"); },
     WarningTopic::MISSING_FILE,
     "item 1 (the caller log's path): CALLER.LOG does not exist; a run would create it empty "
     "and list nobody. Names in . that differ only by case or by one or two characters: "
     "\"CALLERS.LOG\"."},
    // The run stops at the bulletin first: the header's warning must not say it stops there.
    {"a missing header behind a bulletin the run cannot open",
     [](Node& node) { node.configure("CALLERS.LOG", "NOPE/BULLETIN.TXT", "NONE.TXT"); },
     WarningTopic::MISSING_FILE,
     "NONE.TXT does not exist, so a run that got as far would stop when it opens it.",
     "(error 53)"},
    {"a bulletin in a missing directory",
     [](Node& node) { node.configure("CALLERS.LOG", "NOPE/BULLETIN.TXT", "HEADER.TXT"); },
     WarningTopic::NO_DIRECTORY,
     "item 2 (the bulletin's path): the directory NOPE does not exist, so a run would stop "
     "when it opens NOPE/BULLETIN.TXT (error 76). Fix: create the directory, or correct item 2 "
     "in CALL1.CFG."},
    {"a header path through a file",
     [](Node& node) { node.configure("CALLERS.LOG", "BULLETIN.TXT", "CALLERS.LOG/HEADER.TXT"); },
     WarningTopic::FILE_ON_THE_WAY,
     "item 3 (the header file's path): CALLERS.LOG is a file, not a directory"},
    {"a bulletin path that ends in a separator",
     [](Node& node) { node.configure("CALLERS.LOG", "NEW.LOG/", "HEADER.TXT"); },
     WarningTopic::ENDS_IN_SEPARATOR,
     "item 2 (the bulletin's path) ends in a separator, so it names a directory, and the "
     "directory NEW.LOG does not exist: a run would stop when it opens NEW.LOG/ (error 76). Fix: "
     "remove the separator at the end of item 2 in CALL1.CFG."},
    {"a program that runs as the bulletin",
     [](Node& node) {
       // The file must exist and the probe must refuse it with ETXTBSY: the refusal is what tells
       // a running program from an ordinary file that can be written.
       node.files.addFile("BUSY", "");
       node.probe.refuse("BUSY", ETXTBSY);
       node.configure("CALLERS.LOG", "BUSY", "HEADER.TXT");
     },
     WarningTopic::RUNNING_PROGRAM,
     "CALL1.CFG:2: warning: item 2 (the bulletin's path): BUSY is a program, which the system lets "
     "nobody write while "
     "it runs"},
    {"a bulletin that is a named pipe",
     [](Node& node) {
       node.files.addFile("PIPE", "");
       node.probe.makePipe("PIPE");
       // ENXIO is what a POSIX system gives when a pipe is opened for writing without waiting and
       // nobody has it open for reading. It stands for the case with no reader, which the warning
       // ties to error 68.
       node.probe.refuse("PIPE", ENXIO);
       node.configure("CALLERS.LOG", "PIPE", "HEADER.TXT");
     },
     WarningTopic::SPECIAL_FILE,
     "PIPE is a named pipe: a run writes the bulletin into it while another program reads it, "
     "and stops with error 68 when none does."},
    // Another run writes into the pipe and holds its lock: the run waits for it, as below.
    {"a bulletin pipe held by a run's lock",
     [](Node& node) {
       node.files.addFile("PIPE", "");
       node.probe.makePipe("PIPE");
       // No refusal is set this time, only a lock, so the pipe counts as busy and not as lacking a
       // reader. That is why error 68 must not be mentioned.
       node.probe.lock("PIPE");
       node.configure("CALLERS.LOG", "PIPE", "HEADER.TXT");
     },
     WarningTopic::SPECIAL_FILE,
     "item 2 (the bulletin's path): PIPE is a named pipe whose lock another program holds now, "
     "as a run does while it writes the bulletin into it: a run waits for the lock (see below).",
     "error 68"},
    {"a header that is a device other than the null device",
     [](Node& node) {
       node.files.addDirectory("/dev");
       node.files.addFile("/dev/zero", "");
       // Made without the second argument that the null device gets in NothingToWarnOf. Since the
       // check does not open such a device, it must not claim that the header reads as empty,
       // which `never` guards.
       node.probe.makeDevice("/dev/zero");
       node.configure("CALLERS.LOG", "BULLETIN.TXT", "/dev/zero");
     },
     WarningTopic::SPECIAL_FILE,
     "CALL1.CFG:3: warning: item 3 (the header file's path): /dev/zero is a device, which the "
     "check does not open: it "
     "cannot know what the device gives, nor how a run that reads it ends (see below).",
     "as empty"},
    // The device may refuse the bulletin's head before the header is opened.
    {"a missing header behind a bulletin on a device",
     [](Node& node) {
       node.files.addDirectory("/dev");
       node.files.addFile("/dev/full", "");
       // Whether the run gets past this bulletin is unknown, so the warning on the header has to
       // stay conditional. "so a run that got as far would stop" is accepted, while the flat "so a
       // run would stop" is what `never` forbids.
       node.probe.makeDevice("/dev/full");
       node.configure("CALLERS.LOG", "/dev/full", "NOPE.TXT");
     },
     WarningTopic::MISSING_FILE,
     "NOPE.TXT does not exist, so a run that got as far would stop when it opens it (error 53).",
     "so a run would stop"},
    {"the bulletin naming the caller log",
     [](Node& node) { node.configure("CALLERS.LOG", "CALLERS.LOG", "HEADER.TXT"); },
     WarningTopic::SAME_FILE,
     "item 2 (the bulletin's path) names the same file as the caller log (item 1)"},
    {"a drive letter with no folder set",
     [](Node& node) { node.configure("C:CALLERS.LOG", "BULLETIN.TXT", "HEADER.TXT"); },
     WarningTopic::DRIVE_LETTER,
     "item 1 (the caller log's path) starts with the drive letter C:, which names no drive on "
     "this machine"},
    {"an empty caller log", [](Node& node) { node.files.addFile("CALLERS.LOG", ""); },
     WarningTopic::EMPTY_LOG,
     "CALL1.CFG:1: warning: item 1 (the caller log's path): CALLERS.LOG holds no record (0 "
     "bytes), so a run lists nobody."},
    {"an empty caller log behind a bulletin the run cannot open",
     [](Node& node) {
       node.files.addFile("CALLERS.LOG", "");
       // The empty log is still worth a warning, but the run would stop at the bulletin in NOPE,
       // so the text must say "would list nobody" and not "lists nobody" as in the row before.
       node.configure("CALLERS.LOG", "NOPE/BULLETIN.TXT", "HEADER.TXT");
     },
     WarningTopic::EMPTY_LOG,
     "CALLERS.LOG holds no record (0 bytes), so a run that got as far would list nobody."},
    {"a caller log of another board's text lines",
     [](Node& node) { node.files.addFile("CALLERS.LOG", textLog(20)); }, WarningTopic::FOREIGN_LOG,
     "CALL1.CFG:1: warning: item 1 (the caller log's path): CALLERS.LOG holds text lines of any "
     "length (the first is \"Caller 1 logged on at 12:00 from somewhe\"), not records of 64 "
     "bytes: it looks like the log of another board"},
    {"a listing limit with a fraction",
     [](Node& node) { node.configure("CALLERS.LOG", "BULLETIN.TXT", "HEADER.TXT", "2.5"); },
     WarningTopic::ENDLESS_LISTING,
     "CALL1.CFG:4: warning: item 4 (maxEntries) is 2.5, which no count of listed calls meets, "
     "so it never ends the listing: a run lists every call in the caller log (2 calls now)."},
    {"a listing limit of 0",
     [](Node& node) { node.configure("CALLERS.LOG", "BULLETIN.TXT", "HEADER.TXT", "0"); },
     WarningTopic::LISTING_LIMIT_ZERO,
     "CALL1.CFG:4: warning: item 4 (maxEntries) is 0, which does not leave the calls out: a run "
     "looks at the limit only after it lists a call, so it lists one all the same (1 call "
     "now)."},
    // The newest record (no sysop logon) is no call, so the run stops at once and lists none.
    {"a listing limit of 0 over a log whose newest record is no call",
     [](Node& node) {
       // The records are given newest first, so "Line noise" is the first one a run meets and the
       // complete call of JOHN DOE lies behind it. This shows that the limit of 0 is met before
       // that call is reached.
       node.files.addFile("CALLERS.LOG",
                          testing::logFromNewest({testing::callerRecord("Line noise"),
                                                  testing::twoRecordCall("JOHN DOE")[0],
                                                  testing::twoRecordCall("JOHN DOE")[1]}));
       node.configure("CALLERS.LOG", "BULLETIN.TXT", "HEADER.TXT", "0");
     },
     WarningTopic::LISTING_LIMIT_ZERO,
     "CALL1.CFG:4: warning: item 4 (maxEntries) is 0, which leaves the calls out only by chance: "
     "a run looks at the limit only after the newest record that is no sysop logon, and lists "
     "that record when it is a call; here it is not, so it lists none (0 calls now).",
     "all the same"},
    {"a bulletin beyond 64 KiB",
     [](Node& node) {
       // Three lines of 30000 characters with their CR LF make 90,006 bytes, above the 65,536 of
       // 64 KiB; two would make only 60,004. The row checks just the start "90,", so the rest of
       // the bulletin can change in length by some hundred bytes without breaking it.
       std::string line(30000, '=');
       node.files.addFile("HEADER.TXT", line + "\r\n" + line + "\r\n" + line + "\r\n");
     },
     WarningTopic::LONG_BULLETIN, "the bulletin would be 90,"},
    {"a header line with a comma",
     [](Node& node) { node.files.addFile("HEADER.TXT", "Welcome, callers\r\n"); },
     WarningTopic::SPLIT_HEADER_LINE,
     "HEADER.TXT:1: warning: the header file's line \"Welcome, callers\" is split at its comma"},
    // One warning and one trial of its Fix for all such lines: a header of thousands of them
    // is checked in the time of one.
    {"header lines with commas",
     [](Node& node) {
       node.files.addFile("HEADER.TXT",
                          "Welcome, callers\r\nPlain\r\nName, city\r\n\"Quoted, kept\"\r\n"
                          "Last, line\r\n");
     },
     WarningTopic::SPLIT_HEADER_LINE,
     "HEADER.TXT:1: warning: 3 lines of the header file are split at a comma into separate "
     "bulletin lines (the first is line 1, \"Welcome, callers\"). Fix: put each such line between "
     "double quotes.",
     "HEADER.TXT:3:"},
    {"a header of ASCII art",
     [](Node& node) { node.files.addFile("HEADER.TXT", "Welcome\r\n   /\\_/\\\r\n  ( o.o )\r\n"); },
     WarningTopic::LEADING_SPACES,
     "HEADER.TXT:2: warning: 2 lines of the header file start with spaces, which a run drops, "
     "so the line shows further left than it is drawn (the first is line 2, "
     "\"<SPACE><SPACE><SPACE>/\\_/\\\"). Fix: put each such line between double quotes: "
     "\"<SPACE><SPACE><SPACE>/\\_/\\\" becomes \"\"   /\\_/\\\"\"."},
    {"a header saved as UTF-8",
     [](Node& node) {
       node.files.addFile("HEADER.TXT", "Welcome\r\n\u2554\u2550\u2557 The Board\r\n");
     },
     WarningTopic::UTF8_HEADER,
     "HEADER.TXT:2: warning: the header file is saved as UTF-8: a caller's terminal shows each "
     "of its bytes as a character of the PC's own (code page 437), so \"\u2554\u2550\u2557\" "
     "shows as \"\u0393\u00F2\u00F6\u0393\u00F2\u00C9\u0393\u00F2\u00F9\" to every caller. Fix: "
     "convert it to that code page: iconv -f UTF-8 -t CP437 HEADER.TXT > HEADER.TXT.437 && mv "
     "HEADER.TXT.437 HEADER.TXT"},
    // sudo starts the command with a fresh environment: the drives go on its command line.
    {"root in the directory of another user, with a drive given",
     [](Node& node) {
       node.user = {"root", true, "bbs"};
       node.files.addDirectory("MY C");
       // The folder's name holds a space on purpose: the suggested command has to put 'MY C'
       // between single quotes, or the shell would split it into two words.
       node.files.mapDrive('C', "MY C");
     },
     WarningTopic::CHECKING_USER,
     "warning: checked as root, who may read and write where the board's user may not: a file "
     "found writable here may be refused to the board's runs. Fix: check as the user that runs "
     "the board: sudo -u bbs env QUORLIST_DRIVE_C='MY C' quorlist-check 1"},
};

// Whether a row's node can be made here: a running program is refused so only where the system
// tells it apart (not on Windows).
bool rowApplies(const Row& row) {
  // Every other topic applies on all systems. A row left out here still counts in
  // EachTopicHasARow, which does not ask this function.
  return row.topic != WarningTopic::RUNNING_PROGRAM || isRunningProgramRefusal(ETXTBSY);
}

// Other warnings beside the expected one are allowed, since one slip can have several effects; a
// row that must exclude one says so in `never`.
TEST(CheckWarnings, EachSlipIsToldInItsWords) {
  for (const Row& row : ROWS) {
    if (!rowApplies(row)) continue;
    // Adds the row's description to any failure below, which would otherwise not tell which row of
    // the table it came from.
    SCOPED_TRACE(row.what);
    Node node;
    row.arrange(node);
    NodeWarnings warnings = warningsOn(node);
    // The loop below reads topics[i] for each warning, so the test must end here if the two lists
    // differ in length. As an ASSERT it leaves the whole test, and later rows are not run.
    ASSERT_EQ(warnings.topics.size(), warnings.warnings.size());
    bool said = false;
    for (std::size_t i = 0; i < warnings.warnings.size(); ++i) {
      // Topic and text must match in the same warning. The right words under another topic do not
      // count, nor does the right topic with other words.
      said = said || (warnings.topics[i] == row.topic &&
                      warnings.warnings[i].find(row.says) != std::string::npos);
    }
    EXPECT_TRUE(said) << "missing: " << row.says << "\nin:\n" << allOf(warnings);
    // A search for an empty string succeeds at position 0, so without this guard each row that
    // leaves `never` out would fail.
    if (!row.never.empty()) {
      EXPECT_EQ(allOf(warnings).find(row.never), std::string::npos) << allOf(warnings);
    }
  }
}

// What looks odd but does what the sysop meant: no warning at all.
TEST(CheckWarnings, NothingToWarnOf) {
  const std::pair<const char*, std::function<void(Node&)>> NODES[] = {
      {"the ordinary node", [](Node&) {}},
      {"a negative listing limit, which lists every call",
       [](Node& node) { node.configure("CALLERS.LOG", "BULLETIN.TXT", "HEADER.TXT", "-1"); }},
      {"a header that is the null device",
       [](Node& node) {
         node.files.addDirectory("/dev");
         node.files.addFile("/dev/null", "");
         // The second argument marks this device as the null device, a plain way to have no
         // header, so it draws no warning, unlike /dev/zero in the table.
         node.probe.makeDevice("/dev/null", true);
         node.configure("CALLERS.LOG", "BULLETIN.TXT", "/dev/null");
       }},
      {"a header drawn in the PC's own characters",
       [](Node& node) { node.files.addFile("HEADER.TXT", "\xC9\xCD\xBB The Board\r\n"); }},
      {"a header line kept whole between quotes",
       [](Node& node) { node.files.addFile("HEADER.TXT", "\"   /\\_/\\\"\r\n"); }},
      {"a log of records that end in CR LF",
       [](Node& node) {
         // Each record is 62 characters and a CR LF, which is exactly 64 bytes. The log looks like
         // lines of text but keeps the record length, so it must not be called the log of another
         // board.
         std::string log;
         for (int i = 0; i < 6; ++i)
           log += std::string(62, i % 3 == 0 ? 'x' : ' ') + "\r\n";
         node.files.addFile("CALLERS.LOG", log);
       }},
  };
  for (const auto& [what, arrange] : NODES) {
    SCOPED_TRACE(what);
    Node node;
    arrange(node);
    // Comparing the joined text, and not a count, makes a failure print the warnings that should
    // not be there.
    EXPECT_EQ(allOf(warningsOn(node)), "");
  }
}

TEST(CheckWarnings, EachTopicHasARow) {
  // A set, so a topic with several rows, such as SPECIAL_FILE with three, still counts as 1.
  std::set<WarningTopic> rowed;
  for (const Row& row : ROWS)
    rowed.insert(row.topic);
  for (const WarningTopicName& topic : WARNING_TOPICS)
    EXPECT_EQ(rowed.count(topic.topic), 1U) << topic.tag;
}

// The manual page tells of each topic under its tag, and of nothing else, in the same order.
TEST(CheckWarnings, TheManualPageHasAnEntryForEachTopic) {
  std::vector<testing::GuideEntry> page =
      testing::readGuideSection(QUORLIST_CHECK_MANUAL_PAGE, "WARNINGS");
  // Must hold before the loop, which uses one index for the page and for WARNING_TOPICS; a longer
  // page would otherwise read past the end of the array.
  ASSERT_EQ(page.size(), std::size(WARNING_TOPICS)) << QUORLIST_CHECK_MANUAL_PAGE;
  for (std::size_t i = 0; i < page.size(); ++i) {
    std::string tag = WARNING_TOPICS[i].tag;
    // Only the table's tag is put in lower case, so the page's tags have to arrive in lower case
    // already: "64 KiB" is compared as "64 kib". The cast to unsigned char is needed because
    // tolower is undefined for negative values other than EOF.
    for (char& c : tag)
      c = static_cast<char>(std::tolower(static_cast<unsigned char>(c)));
    EXPECT_EQ(page[i].tag, tag) << "entry " << i + 1;
    EXPECT_NE(page[i].text, "") << tag;
  }
}

}  // namespace
}  // namespace quorlist
