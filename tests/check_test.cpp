// quorlist-check against the real program: for each thing a sysop gets wrong, the check's
// words and exit status, and then a real run on the same node that ends exactly as the check
// said (the same report on the screen, the same bulletin byte for byte). A check leaves the
// node's directory byte for byte and time for time as it was.
#include <dirent.h>
#include <fcntl.h>
#include <gtest/gtest.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <chrono>
#include <csignal>
#include <filesystem>
#include <functional>
#include <map>
#include <stdexcept>
#include <string>
#include <vector>

#include "core/version.h"
#include "support/e2e_node.h"
#include "support/tmux_session.h"

namespace quorlist::e2e {
namespace {

// The tests here build a small node in a scratch directory, spoil it in one way, run the check on
// it and then, in many of them, run the real program on the same node and compare the two. The
// check only looks, so it comes first; the real run writes the bulletin and therefore comes last.
// Where nothing may change, a snapshot of the directory is taken before the check and compared
// after it. The check's words come from its captured output, while the real run's error report is
// read from the rows of a terminal screen.
const char* const CHECK = QUORLIST_CHECK_BINARY;

// The node's directory is handed over with the command, so an argument such as "1" and relative
// paths such as "DRIVE_C" are looked up there. Extra variables are appended to those a
// ProgramCommand already carries, not put in their place. Output and error output come back apart,
// which lets tests require that one of them is empty.
ProgramEnding check(const ScratchDirectory& node, std::vector<std::string> arguments,
                    const std::vector<std::string>& environment = {}) {
  ProgramCommand command{std::move(arguments), node.path()};
  command.program = CHECK;
  command.environment.insert(command.environment.end(), environment.begin(), environment.end());
  return runWithoutTerminal(command);
}

// Whether the check's output holds `phrase`; the whole output where it does not.
::testing::AssertionResult says(const ProgramEnding& ending, const std::string& phrase) {
  // An AssertionResult instead of a bool lets EXPECT_TRUE print the missing phrase with the whole
  // output; a plain false would tell nothing about what the check said.
  if (ending.standardOutput.find(phrase) != std::string::npos) return ::testing::AssertionSuccess();
  return ::testing::AssertionFailure() << "missing: " << phrase << "\nin:\n"
                                       << ending.standardOutput;
}

// A file's bytes or a directory's names, read without updating its access time (the test runs
// as the files' owner or as root, who may ask for that).
std::string readQuietly(const std::string& path, bool directory) {
  // With O_DIRECTORY the open fails on something that is not a directory. O_NOATIME is refused to
  // a user who neither owns the file nor is privileged, and that refusal ends in the exception
  // below.
  int descriptor = ::open(path.c_str(), O_RDONLY | O_NOATIME | (directory ? O_DIRECTORY : 0));
  // Throwing matters here: an empty text for a file that cannot be opened would compare equal in
  // two snapshots and hide a change.
  if (descriptor < 0) throw std::runtime_error("cannot open " + path);
  std::string bytes;
  if (directory) {
    // The stream takes the descriptor over and closedir closes it, so this branch has no close of
    // its own.
    DIR* stream = ::fdopendir(descriptor);
    std::vector<std::string> names;
    // The names include "." and "..", which readdir gives as well; snapshotInto leaves them out
    // when it descends.
    while (const dirent* entry = ::readdir(stream))
      names.emplace_back(entry->d_name);
    ::closedir(stream);
    // readdir promises no order, so without sorting two readings of an unchanged directory could
    // differ.
    std::sort(names.begin(), names.end());
    // Each name ends in a line feed, the last one too: HEADER.TXT and CALL1.CFG give
    // "CALL1.CFG\nHEADER.TXT\n" beside the dot entries. The loop in snapshotInto relies on that
    // last line feed to see the final name.
    for (const std::string& name : names)
      bytes += name + "\n";
    return bytes;
  }
  char block[4096];
  // The bytes are appended by count, because a caller log or header may hold bytes of value 0 that
  // would end a C string early.
  for (ssize_t got; (got = ::read(descriptor, block, sizeof block)) > 0;)
    bytes.append(block, static_cast<std::size_t>(got));
  ::close(descriptor);
  return bytes;
}

// Everything lstat tells of every entry under the node, the node itself included, with the
// bytes of each regular file and the names in each directory: any creation, change or touch,
// a read that moves an access time included, shows as a difference. The files are fresh, so
// their access times do not lie after their change times, and a read of any of them would
// move its access time even on a file system mounted with relatime.
void snapshotInto(const std::string& path, std::map<std::string, std::string>& snapshot) {
  // lstat describes a symbolic link itself and not its target. Links in a node may point to names
  // that do not exist, to /dev/zero or to a missing folder, and following them would lose the link
  // or lead out of the node.
  struct stat status {};
  // A path that cannot be examined gets no entry, so a file that has vanished shows as a missing
  // key when two snapshots are compared.
  if (::lstat(path.c_str(), &status) != 0) return;
  // The nanoseconds are not padded, so 5 seconds and 7 nanoseconds read "5.7". That is enough for
  // a text which is compared for equality and not read back as a number.
  auto time = [](const timespec& t) {
    return std::to_string(t.tv_sec) + "." + std::to_string(t.tv_nsec);
  };
  // The access time stands last, behind " a", so that the line for symbolic links can cut it off
  // with a single rfind. A fact added after it would be cut off as well.
  std::string facts = std::to_string(status.st_ino) + " " + std::to_string(status.st_mode) + " " +
                      std::to_string(status.st_size) + " m" + time(status.st_mtim) + " c" +
                      time(status.st_ctim) + " a" + time(status.st_atim);
  // The system notes in a symbolic link's own access time every path followed through it, for
  // any program and with no way around it, so only a link's other facts are compared.
  if (S_ISLNK(status.st_mode)) facts = facts.substr(0, facts.rfind(" a"));
  bool directory = S_ISDIR(status.st_mode);
  // Pipes and devices are recorded by their facts alone. Opening a pipe for reading would wait for
  // a writer, and /dev/zero would never come to an end. This must run after lstat has told the
  // kind of the entry.
  if (directory || S_ISREG(status.st_mode)) facts += "\n" + readQuietly(path, directory);
  snapshot[path] = facts;
  // A link to a directory has already been judged a link by lstat, so the walk does not go through
  // it and cannot run in a circle.
  if (!directory) return;
  std::string names = readQuietly(path, true);
  // Splits the list at its line feeds: for "A\nBC\n" the first pass has start 0 and end 1 and
  // gives "A", the second has start 2 and end 4 and gives "BC", and the third finds no line feed
  // at 5 and ends the loop.
  for (std::size_t start = 0, end; (end = names.find('\n', start)) != std::string::npos;
       start = end + 1) {
    std::string name = names.substr(start, end - start);
    // Following "." would repeat the same directory without end, and ".." would climb out of the
    // node.
    if (name != "." && name != "..") snapshotInto(path + "/" + name, snapshot);
  }
}

// The map is keyed by full path, so two snapshots are equal only when they hold the same paths
// with the same facts. Both must be taken of the same scratch directory, as the path is part of
// the key.
std::map<std::string, std::string> snapshotOf(const ScratchDirectory& node) {
  std::map<std::string, std::string> snapshot;
  snapshotInto(node.path(), snapshot);
  return snapshot;
}

// The screen row that holds the error report, or "" when no row does.
std::string reportOnScreen(const TerminalRun& run) {
  // A row counts only when it starts with "Error " and also holds " at pgm-ctr: ", so other text
  // that happens to begin with "Error" is not taken for a report. The empty result equals the
  // empty report of a Case that ends normally, so one comparison serves both endings.
  for (const std::string& row : run.rows) {
    if (row.rfind("Error ", 0) == 0 && row.find(" at pgm-ctr: ") != std::string::npos) return row;
  }
  return "";
}

// A symbolic link at `name` in the node that holds `target`.
void makeLink(const ScratchDirectory& node, const std::string& target, const std::string& name) {
  // symlink does not need the target to exist, which several cases depend on, but it fails when
  // the name itself is taken. A case that links BULLETIN.TXT therefore relies on the ordinary node
  // having no bulletin yet. A relative target is looked up from the node, where the link lies.
  ASSERT_EQ(::symlink(target.c_str(), node.at(name).c_str()), 0) << name;
}

// One way to spoil a node and what must follow from it. The rows fill the fields by position, so a
// row that sets a later field must spell out those before it: one that names another bulletinFile
// also writes "" for the report and {"1"} for the arguments. New fields belong at the end, with a
// default.
struct Case {
  const char* what;
  // Runs after the ordinary two-call node is written and before the first snapshot, so what it
  // changes is part of the state the check must leave alone.
  std::function<void(const ScratchDirectory&)> arrange;  // spoils the ordinary node
  // Expected of the plain check and of the raw preview alike. In the rows below, 0 goes with a
  // node without warnings, 1 with warnings where the run still ends normally, and 2 with a run
  // that stops.
  int status;
  std::vector<std::string> phrases;  // each must be in the check's output
  // The number after "pgm-ctr: " tells how far the run came. In these rows 10 is the opening of
  // the configuration, 11 to 15 the reading of items 1 to 5, 20 the bulletin's opening, 22 and 23
  // the header's opening and reading, and 30 the caller log's opening. A configuration with four
  // items thus stops at 15, while a missing header stops at 22, after the bulletin has been
  // opened.
  std::string report = "";           // the report a run shows; "" for a normal ending
  std::vector<std::string> arguments = {"1"};
  std::string bulletinFile = "BULLETIN.TXT";  // where the run writes the bulletin
  std::vector<std::string> environment = {};  // for both programs, beside LANG=C.UTF-8
};

// A quote that nothing closes, followed by 33,000 bytes: more than the 32,750 a text may hold, so
// item 1 grows too long before the file ends.
std::string bigConfigurationWithAnUnmatchedQuote() {
  return "\"" + std::string(33000, 'A') + "\r\n";
}

// Each row gets a fresh node with a log of two calls, so rows do not depend on each other or on
// their order. The phrases are parts of the check's output, not the whole of it: where a warning
// must be absent, a status of 0 has to show it.
const Case CASES[] = {
    {"an ordinary node",
     [](auto&) {},
     0,
     {"Item 4, maxEntries: 10 (this log gives 2 calls)",
      "A run would list 2 calls and write 11 lines (", "to BULLETIN.TXT, creating it."}},
    {"lines ended by a line feed alone",
     [](auto& node) {
       // Five lines without a single CR LF. The report at 12 shows that the run gets an item 1 and
       // then finds nothing left for item 2.
       node.writeFile("CALL1.CFG", "CALLERS.LOG\nBULLETIN.TXT\nHEADER.TXT\n10\n2\n");
     },
     2,
     {"CALL1.CFG:1: warning: CALL1.CFG ends 5 lines with a line feed alone (the first is line 1)",
      "Fix: save CALL1.CFG with CR LF line ends",
      "Here: CALL1.CFG reads as fewer than five items because its lines end in a line feed "
      "alone."},
     "Error 62 at pgm-ctr: 12"},
    {"a trailing space after the bulletin's path",
     [](auto& node) { configureNode(node, "CALLERS.LOG", "BULLETIN.TXT ", "HEADER.TXT"); },
     1,
     {"CALL1.CFG:2: warning: item 2 (the bulletin's path) has spaces or tabs at its end: "
      "\"BULLETIN.TXT<SPACE>\""},
     "",
     {"1"},
     "BULLETIN.TXT "},
    {"a comma inside the caller log's path",
     [](auto& node) {
       std::filesystem::create_directory(node.at("LOGS,OLD"));
       configureNode(node, "LOGS,OLD/CALLERS.LOG", "BULLETIN.TXT", "HEADER.TXT");
     },
     2,
     {"warning: item 4 (maxEntries) reads \"HEADER.TXT\", which is no number, as 0: the items "
      "are shifted",
      "Here: a comma inside the path of item 1 ends it there and shifts every later item. Fix: "
      "put line 1 of CALL1.CFG between double quotes, so that it reads "
      "\"LOGS,OLD/CALLERS.LOG\", quotes and all."},
     "Error 76 at pgm-ctr: 20"},
    {"a word after a number",
     [](auto& node) {
       // Item 4 takes the 10 and stops at the space, item 5 takes "entries" from the rest of the
       // same line, and the 2 on the last line is not reached.
       node.writeFile("CALL1.CFG",
                      "CALLERS.LOG\r\nBULLETIN.TXT\r\nHEADER.TXT\r\n10 entries\r\n2\r\n");
     },
     1,
     {"warning: item 5 (trailingBlankLines) reads \"entries\", which is no number, as 0: the "
      "items look shifted: it was read from the rest of line 4, after the number of item 4. "
      "Fix: write nothing on the number lines but the number."}},
    {"a forgotten header line",
     [](auto& node) { node.writeFile("CALL1.CFG", "CALLERS.LOG\r\nBULLETIN.TXT\r\n10\r\n2\r\n"); },
     2,
     {"warning: item 3 (the header file's path) reads \"10\", which looks like a number, not a "
      "path",
      "Here: CALL1.CFG holds only 4 of the five items."},
     "Error 62 at pgm-ctr: 15"},
    {"a typo in the caller log's name",
     [](auto& node) { configureNode(node, "CALLER.LOG", "BULLETIN.TXT", "HEADER.TXT"); },
     1,
     {"warning: item 1 (the caller log's path): CALLER.LOG does not exist; a run would create "
      "it empty and list nobody. Names in . that differ only by case or by one or two "
      "characters: \"CALLERS.LOG\".",
      "A run would list 0 calls"}},
    {"a missing header file",
     [](auto& node) { std::filesystem::remove(node.at("HEADER.TXT")); },
     2,
     {"warning: item 3 (the header file's path): HEADER.TXT does not exist, so a run would "
      "stop when it opens it (error 53).",
      "The bulletin BULLETIN.TXT would then hold 1 line (5 bytes)"},
     "Error 53 at pgm-ctr: 22"},
    {"a missing directory",
     [](auto& node) { configureNode(node, "CALLERS.LOG", "NOPE/BULLETIN.TXT", "HEADER.TXT"); },
     2,
     {"warning: item 2 (the bulletin's path): the directory NOPE does not exist"},
     "Error 76 at pgm-ctr: 20"},
    {"the bulletin's path naming the caller log",
     [](auto& node) { configureNode(node, "CALLERS.LOG", "callers.log", "HEADER.TXT"); },
     2,
     {"warning: item 2 (the bulletin's path) names the same file as the caller log (item 1): "
      "CALLERS.LOG. A run refuses it and stops with error 75 before it empties anything.",
      "Here: item 2 names a file the run reads (see the warning above)."},
     "Error 75 at pgm-ctr: 20"},
    {"the bulletin's path naming the header file",
     [](auto& node) { configureNode(node, "CALLERS.LOG", "./header.txt", "HEADER.TXT"); },
     2,
     {"warning: item 2 (the bulletin's path) names the same file as the header file (item 3)"},
     "Error 75 at pgm-ctr: 20"},
    {"the bulletin's path naming the configuration file",
     [](auto& node) { configureNode(node, "CALLERS.LOG", "Call1.Cfg", "HEADER.TXT"); },
     2,
     {"warning: item 2 (the bulletin's path) names the same file as the configuration file "
      "CALL1.CFG"},
     "Error 75 at pgm-ctr: 20"},
    {"the bulletin's path naming the program itself",
     [](auto& node) { configureNode(node, "CALLERS.LOG", PROGRAM, "HEADER.TXT"); },
     2,
     {"is a program, which the system lets nobody write while it runs (as quorlist itself runs "
      "while it writes the bulletin): a run would stop when it opens it (error 70). Fix: "
      "correct item 2 in CALL1.CFG."},
     "Error 70 at pgm-ctr: 20"},
    // Two records a call: a listing limit of 10 lists 11 calls, and the check says so.
    {"a log of two records a call",
     [](auto& node) {
       // Twelve calls of two records each make 24 records. The log must hold more than the 11
       // calls expected, or the end of the log and not the limit would end the listing and the
       // case would prove nothing.
       std::string log;
       for (int call = 1; call <= 12; ++call)
         log += callerRecord("") + callerRecord("CALLER " + std::to_string(call) +
                                                " on at 21:04:33 from CASPER, WY,  2400 BAUD,N");
       node.writeFile("CALLERS.LOG", log);
     },
     0,
     {"Item 4, maxEntries: 10 (this log gives 11 calls)", "A run would list 11 calls"}},
    {"a drive letter",
     [](auto& node) { configureNode(node, "C:CALLERS.LOG", "BULLETIN.TXT", "HEADER.TXT"); },
     1,
     {"warning: item 1 (the caller log's path) starts with the drive letter C:, which names no "
      "drive on this machine: it is dropped, and the path lands at CALLERS.LOG. Fix: set "
      "QUORLIST_DRIVE_C to the folder that stands for drive C:"}},
    {"a drive letter with its folder set",
     [](auto& node) {
       // The log is moved, not copied: with none left in the node's own directory, the two calls
       // can be found only through the drive's folder. DRIVE_C is a relative name, looked up from
       // the node.
       std::filesystem::create_directory(node.at("DRIVE_C"));
       std::filesystem::rename(node.at("CALLERS.LOG"), node.at("DRIVE_C/CALLERS.LOG"));
       configureNode(node, "C:\\CALLERS.LOG", "BULLETIN.TXT", "HEADER.TXT");
     },
     0,
     {"  drive C: is the folder \"DRIVE_C\"; the path is looked up from DRIVE_C",
      "  resolves to DRIVE_C/CALLERS.LOG (spelled as written), 384 bytes, 6 records",
      "A run would list 2 calls"},
     "",
     {"1"},
     "BULLETIN.TXT",
     {"QUORLIST_DRIVE_C=DRIVE_C"}},
    {"a drive letter with its folder set and \"..\" above its root",
     [](auto& node) {
       // The same node as in the row before, but the path climbs twice from the drive's root. Were
       // the ".." steps followed on disk, they would leave DRIVE_C and miss the log; they stay at
       // the root, so the same 384 bytes are found, 6 records of 64.
       std::filesystem::create_directory(node.at("DRIVE_C"));
       std::filesystem::rename(node.at("CALLERS.LOG"), node.at("DRIVE_C/CALLERS.LOG"));
       configureNode(node, "C:\\..\\..\\CALLERS.LOG", "BULLETIN.TXT", "HEADER.TXT");
     },
     0,
     {"  drive C: is the folder \"DRIVE_C\"; the path is looked up from DRIVE_C; a \"..\" at "
      "the drive's root stays there, as on DOS",
      "  resolves to DRIVE_C/CALLERS.LOG (spelled as written), 384 bytes, 6 records"},
     "",
     {"1"},
     "BULLETIN.TXT",
     {"QUORLIST_DRIVE_C=DRIVE_C"}},
    {"an empty caller log",
     [](auto& node) { node.writeFile("CALLERS.LOG", ""); },
     1,
     {"warning: item 1 (the caller log's path): CALLERS.LOG holds no record (0 bytes)"}},
    {"a configuration saved with a byte-order mark",
     [](auto& node) {
       // The mark's three bytes stand directly before the first path. The expected 0 calls, from a
       // log that holds two, show that the run does not find the log under that name.
       node.writeFile("CALL1.CFG", "\xEF\xBB\xBF" + configuration("CALLERS.LOG", "BULLETIN.TXT",
                                                                  "HEADER.TXT", "10", "2"));
     },
     1,
     {"CALL1.CFG:1: warning: CALL1.CFG opens with a UTF-8 byte-order mark",
      "A run would list 0 calls"}},
    {"a header saved as UTF-8",
     [](auto& node) { node.writeFile("HEADER.TXT", "\u2554\u2550\u2557 Welcome\r\n"); },
     1,
     {"HEADER.TXT:1: warning: the header file is saved as UTF-8",
      "iconv -f UTF-8 -t CP437 HEADER.TXT > HEADER.TXT.437 && mv HEADER.TXT.437 HEADER.TXT"}},
    {"a header of ASCII art",
     [](auto& node) { node.writeFile("HEADER.TXT", "   /\\_/\\\r\n  ( o.o )\r\n"); },
     1,
     {"HEADER.TXT:1: warning: 2 lines of the header file start with spaces, which a run drops"}},
    {"a listing limit of 0",
     [](auto& node) {
       node.writeFile("CALL1.CFG",
                      configuration("CALLERS.LOG", "BULLETIN.TXT", "HEADER.TXT", "0", "2"));
     },
     1,
     {"CALL1.CFG:4: warning: item 4 (maxEntries) is 0, which does not leave the calls out"}},
    {"a header line with a comma",
     [](auto& node) { node.writeFile("HEADER.TXT", "Welcome, callers\r\n"); },
     1,
     {"HEADER.TXT:1: warning: the header file's line \"Welcome, callers\" is split at its comma"}},
    {"a header saved with line feeds alone",
     [](auto& node) { node.writeFile("HEADER.TXT", "Welcome\nSecond line\n"); },
     1,
     {"warning: the header file HEADER.TXT ends 2 lines with a line feed alone"}},
    {"a missing configuration file",
     [](auto& node) { std::filesystem::remove(node.at("CALL1.CFG")); },
     2,
     {"Here: there is no CALL1.CFG in this directory."},
     "Error 53 at pgm-ctr: 10"},
    {"a node argument that makes a bad name",
     [](auto&) {},
     2,
     {"Here: the node argument makes a file name holding * or ?."},
     "Error 64 at pgm-ctr: 10",
     {"*"}},
    {"an unclosed quote in the configuration",
     [](auto& node) { node.writeFile("CALL1.CFG", bigConfigurationWithAnUnmatchedQuote()); },
     2,
     {"Here: item 1 (from line 1) is longer than 32,750 bytes: it opens with a double quote that "
      "is never closed. Fix: close the quote in CALL1.CFG."},
     "Error 15 at pgm-ctr: 11"},
    {"a listing limit beyond single precision",
     [](auto& node) {
       // Single precision ends near 3.4E38, so 1E39 is the next power of ten that does not fit.
       node.writeFile("CALL1.CFG",
                      configuration("CALLERS.LOG", "BULLETIN.TXT", "HEADER.TXT", "1E39", "2"));
     },
     2,
     {"Here: item 4 is a number too large for the program."},
     "Error 6 at pgm-ctr: 14"},
    {"an empty bulletin path",
     [](auto& node) { configureNode(node, "CALLERS.LOG", "", "HEADER.TXT"); },
     2,
     {"Here: item 2 (the bulletin's path) is empty or holds * or ?."},
     "Error 64 at pgm-ctr: 20"},
    {"an empty caller log path",
     [](auto& node) { configureNode(node, "", "BULLETIN.TXT", "HEADER.TXT"); },
     2,
     {"Here: item 1 (the caller log's path) is empty or holds * or ?."},
     "Error 64 at pgm-ctr: 30"},
    {"a header path with a wildcard",
     [](auto& node) { configureNode(node, "CALLERS.LOG", "BULLETIN.TXT", "HEAD*.TXT"); },
     2,
     {"Here: item 3 (the header file's path) is empty or holds * or ?."},
     "Error 64 at pgm-ctr: 22"},
    {"a header in a missing directory",
     [](auto& node) { configureNode(node, "CALLERS.LOG", "BULLETIN.TXT", "NOPE/HEADER.TXT"); },
     2,
     {"warning: item 3 (the header file's path): the directory NOPE does not exist"},
     "Error 76 at pgm-ctr: 22"},
    {"a caller log in a missing directory",
     [](auto& node) { configureNode(node, "NOPE/CALLERS.LOG", "BULLETIN.TXT", "HEADER.TXT"); },
     2,
     {"warning: item 1 (the caller log's path): the directory NOPE does not exist"},
     "Error 76 at pgm-ctr: 30"},
    {"a header ending in spaces",
     [](auto& node) { node.writeFile("HEADER.TXT", "Welcome\r\n   "); },
     2,
     {"Here: the header file ends in spaces after its last line end or comma."},
     "Error 62 at pgm-ctr: 23"},
    {"a header item longer than a text",
     [](auto& node) {
       node.writeFile("HEADER.TXT", "Welcome\r\n\"" + std::string(33000, '=') + "\r\n");
     },
     2,
     {"Here: the item of the header file from line 2 is longer than 32,750 bytes: it opens with a "
      "double quote that is never closed."},
     "Error 15 at pgm-ctr: 23"},
    {"a caller log that is a directory",
     [](auto& node) {
       std::filesystem::create_directory(node.at("LOGDIR"));
       configureNode(node, "LOGDIR", "BULLETIN.TXT", "HEADER.TXT");
     },
     2,
     {"  resolves to LOGDIR: a directory, not a file",
      "Here: LOGDIR is a directory, not a file. Fix: correct item 1 in CALL1.CFG."},
     "Error 75 at pgm-ctr: 30"},
    {"a configuration file that is a directory",
     [](auto& node) {
       // The file must go first, since create_directory does not replace a file of the same name.
       std::filesystem::remove(node.at("CALL1.CFG"));
       std::filesystem::create_directory(node.at("CALL1.CFG"));
     },
     2,
     {"Here: CALL1.CFG is a directory, not a file."},
     "Error 75 at pgm-ctr: 10"},
    {"a bulletin that is a directory",
     [](auto& node) {
       std::filesystem::create_directory(node.at("BULLDIR"));
       configureNode(node, "CALLERS.LOG", "BULLDIR", "HEADER.TXT");
     },
     2,
     {"Here: BULLDIR is a directory, not a file."},
     "Error 75 at pgm-ctr: 20"},
    // The null device reads as empty, which the check can foretell; another device it cannot.
    {"a header that is the null device",
     [](auto& node) { configureNode(node, "CALLERS.LOG", "BULLETIN.TXT", "/dev/null"); },
     0,
     {"A run would list 2 calls"}},
    {"a header device behind a bulletin the run cannot open",
     [](auto& node) { configureNode(node, "CALLERS.LOG", "NOPE/BULLETIN.TXT", "/dev/zero"); },
     2,
     {"warning: item 2 (the bulletin's path): the directory NOPE does not exist"},
     "Error 76 at pgm-ctr: 20"},
    {"a bulletin that is a named pipe without a reader",
     [](auto& node) {
       // Nobody opens this pipe, so it has no reader, which is what error 68 reports. The test of
       // a held pipe further down opens the same kind of pipe for reading and writing and must not
       // see that error.
       makeFifo(node.at("PIPE"));
       configureNode(node, "CALLERS.LOG", "PIPE", "HEADER.TXT");
     },
     2,
     {"warning: item 2 (the bulletin's path): PIPE is a named pipe: a run writes the bulletin "
      "into it while another program reads it, and stops with error 68 when none does."},
     "Error 68 at pgm-ctr: 20"},
    {"a header that is a named pipe",
     [](auto& node) {
       makeFifo(node.at("PIPE"));
       configureNode(node, "CALLERS.LOG", "BULLETIN.TXT", "PIPE");
     },
     2,
     {"warning: item 3 (the header file's path): PIPE is a named pipe, not a file: the check "
      "looks at it without opening it, and a run cannot read it as it reads a file"},
     "Error 75 at pgm-ctr: 23"},
    {"a caller log path that ends in a separator",
     [](auto& node) { configureNode(node, "CALLERS.LOG/", "BULLETIN.TXT", "HEADER.TXT"); },
     2,
     {"warning: item 1 (the caller log's path) ends in a separator, so it names a directory, and "
      "CALLERS.LOG is a file, not a directory: a run would stop when it opens CALLERS.LOG/ "
      "(error 75). Fix: remove the separator at the end of item 1 in CALL1.CFG."},
     "Error 75 at pgm-ctr: 30"},
    {"a header path that ends in a separator",
     [](auto& node) { configureNode(node, "CALLERS.LOG", "BULLETIN.TXT", "HEADER.TXT\\"); },
     2,
     {"and HEADER.TXT is a file, not a directory: a run would stop when it opens HEADER.TXT/ "
      "(error 76)"},
     "Error 76 at pgm-ctr: 22"},
    {"a missing bulletin path that ends in a separator",
     [](auto& node) { configureNode(node, "CALLERS.LOG", "NEW.LOG/", "HEADER.TXT"); },
     2,
     {"and the directory NEW.LOG does not exist: a run would stop when it opens NEW.LOG/ (error "
      "76). Fix: remove the separator"},
     "Error 76 at pgm-ctr: 20"},
    // Symbolic links are followed as the run's opens follow them, to targets not made yet too,
    // and a name still to be created is weighed as the run weighs it.
    {"a bulletin that is a link to a file not made yet",
     [](auto& node) { makeLink(node, "NEW.TXT", "BULLETIN.TXT"); },
     0,
     {"A run would list 2 calls and write 11 lines (", "to BULLETIN.TXT, creating it."},
     "",
     {"1"},
     "NEW.TXT"},
    {"a bulletin that is a link into a missing folder",
     [](auto& node) { makeLink(node, "NOPE/BULLETIN.TXT", "BULLETIN.TXT"); },
     2,
     {"Here: BULLETIN.TXT is a symbolic link to NOPE/BULLETIN.TXT, and the directory NOPE does not "
      "exist."},
     "Error 76 at pgm-ctr: 20"},
    {"a bulletin that is a link to a caller log not made yet",
     [](auto& node) {
       // Neither the log nor the link's target exists, so there are no two files to compare. The
       // shared name NEW.LOG, reached directly by item 1 and through the link by item 2, has to be
       // enough.
       configureNode(node, "NEW.LOG", "BULLETIN.TXT", "HEADER.TXT");
       makeLink(node, "NEW.LOG", "BULLETIN.TXT");
     },
     2,
     {"warning: item 2 (the bulletin's path) names the same file as the caller log (item 1): "
      "BULLETIN.TXT. A run refuses it and stops with error 75 before it empties anything.",
      "Here: item 2 names a file the run reads (see the warning above)."},
     "Error 75 at pgm-ctr: 20"},
    {"a bulletin that is a link to a link to the header file",
     [](auto& node) {
       // The chain is BULLETIN.TXT to CHAIN to ./HEADER.TXT, so one step of link reading is not
       // enough, and the "./" keeps the last target from matching the configured name letter for
       // letter.
       makeLink(node, "CHAIN", "BULLETIN.TXT");
       makeLink(node, "./HEADER.TXT", "CHAIN");
     },
     2,
     {"names the same file as the header file (item 3): BULLETIN.TXT.",
      "Here: item 2 names a file the run reads (see the warning above)."},
     "Error 75 at pgm-ctr: 20"},
    {"a bulletin that is a link to a folder's name",
     [](auto& node) { makeLink(node, "NEWDIR/", "BULLETIN.TXT"); },
     2,
     {"Here: BULLETIN.TXT is a symbolic link to NEWDIR/, a name that ends in a separator, which "
      "the run opens as a directory."},
     "Error 75 at pgm-ctr: 20"},
    {"a caller log that is a link into a missing folder",
     [](auto& node) {
       // The log's name itself is present as a link; what is missing is the folder its target lies
       // in. That is why the run stops with 76 instead of creating an empty log.
       configureNode(node, "LINK.LOG", "BULLETIN.TXT", "HEADER.TXT");
       makeLink(node, "NOPE/CALLERS.LOG", "LINK.LOG");
     },
     2,
     {"Here: LINK.LOG is a symbolic link to NOPE/CALLERS.LOG, and the directory NOPE does not "
      "exist."},
     "Error 76 at pgm-ctr: 30"},
    {"a bulletin beside a caller log not made yet, in another case",
     [](auto& node) { configureNode(node, "CALLERS.NEW", "callers.new", "HEADER.TXT"); },
     2,
     {"warning: item 2 (the bulletin's path) names the same file as the caller log (item 1): "
      "callers.new. A run refuses it",
      "Here: item 2 names a file the run reads (see the warning above)."},
     "Error 75 at pgm-ctr: 20"},
    {"a listing limit that no count meets",
     [](auto& node) {
       // The count of listed calls goes 1, 2, 3 and steps over 2.5, so a test for equality never
       // holds.
       node.writeFile("CALL1.CFG",
                      configuration("CALLERS.LOG", "BULLETIN.TXT", "HEADER.TXT", "2.5", "2"));
     },
     1,
     {"CALL1.CFG:4: warning: item 4 (maxEntries) is 2.5, which no count of listed calls meets, "
      "so it never ends the listing: a run lists every call in the caller log (2 calls now)."}},
    {"a bulletin longer than 64 KiB",
     [](auto& node) {
       // Three lines are needed: two with the other 322 bytes make 60,322, still under 65,536,
       // while three make 90,322. Each line stays below the 32,750 bytes a text may hold. At 240
       // bytes a second, ten bits to a byte, that takes 376.3 seconds, told as 6 minutes 17.
       std::string line(30000, '=');
       node.writeFile("HEADER.TXT", line + "\r\n" + line + "\r\n" + line + "\r\n");
     },
     1,
     {"warning: the bulletin would be 90,322 bytes, more than 64 KiB: a caller at 2400 bps takes "
      "6 minutes 17 seconds to read it."}},
    {"a header path through the bulletin file",
     [](auto& node) { configureNode(node, "CALLERS.LOG", "S]ER", "S]ER/."); },
     2,
     {"warning: item 3 (the header file's path): S]ER is a file, not a directory, so a run "
      "would stop when it opens S]ER/. (error 76). Fix: correct item 3 in CALL1.CFG.",
      "Here: S]ER is a file, not a directory. Fix: correct item 3 in CALL1.CFG."},
     "Error 76 at pgm-ctr: 22",
     {"1"},
     "S]ER"},
};

// The check's words and status, a node left untouched, and then a real run that ends as the
// check said, with the bulletin that --preview --raw printed.
void expectPrediction(TmuxSession& terminal, const Case& c) {
  // Names the row in each failure below it, as the rows share these lines.
  SCOPED_TRACE(c.what);
  ScratchDirectory node;
  writeTwoCallNode(node);
  c.arrange(node);
  // Must follow arrange and precede both checks: the later comparison then covers the plain check
  // and the preview together, and none of the spoiling.
  std::map<std::string, std::string> before = snapshotOf(node);

  ProgramEnding checked = check(node, c.arguments, c.environment);
  std::vector<std::string> previewArguments = {"--preview", "--raw"};
  // The options go before the row's own arguments, so a row with an argument such as "*" is
  // previewed with that same argument.
  previewArguments.insert(previewArguments.end(), c.arguments.begin(), c.arguments.end());
  ProgramEnding preview = check(node, previewArguments, c.environment);

  ASSERT_TRUE(checked.ended);
  // Compared before the real run, which may create the log and write the bulletin and so would
  // make the two snapshots differ.
  EXPECT_EQ(snapshotOf(node), before);
  EXPECT_EQ(checked.exitStatus, c.status) << checked.standardOutput;
  EXPECT_EQ(checked.standardError, "");
  for (const std::string& phrase : c.phrases)
    EXPECT_TRUE(says(checked, phrase));
  // A normal ending is expected by absence: the check may warn as much as it likes, but must not
  // say that a run would stop.
  if (c.report.empty()) {
    EXPECT_EQ(checked.standardOutput.find("A run would stop"), std::string::npos);
  } else {
    EXPECT_TRUE(says(checked, "A run would stop with \"" + c.report + "\"."));
  }
  EXPECT_EQ(preview.exitStatus, c.status);

  ProgramCommand real{c.arguments, node.path()};
  // The real run needs the same drive folders as the check, or the two would resolve the paths
  // differently and the comparison would mean nothing.
  real.environment.insert(real.environment.end(), c.environment.begin(), c.environment.end());
  TerminalRun run = terminal.run(real);

  ASSERT_TRUE(run.ended);
  // Equality in both directions: a row without a report also fails when the run shows one that the
  // check did not foretell.
  EXPECT_EQ(reportOnScreen(run), c.report);
  // A run that stops before it can open the bulletin leaves an empty preview and perhaps no file
  // to read, so there is nothing to compare. A run that stops later is still compared: with the
  // header missing, the bulletin holds one line of 5 bytes, and the preview must print the same.
  if (!preview.standardOutput.empty()) {
    EXPECT_EQ(node.readFile(c.bulletinFile), preview.standardOutput);
  }
}

// One terminal session serves the whole table. An ASSERT that fails inside expectPrediction leaves
// only that function, so the rows after it still run.
TEST(Check, PredictsHowTheRunEndsAndSaysWhy) {
  TmuxSession terminal;
  for (const Case& c : CASES)
    expectPrediction(terminal, c);
}

// What a device gives a run that reads it, the check does not read and cannot know: it says so
// and claims no ending, where the real run stops on the device's bytes.
TEST(Check, ClaimsNoEndingWhereADeviceDecidesIt) {
  // Like Case, but with one phrase and a report that the check must not foretell: the report is
  // compared with the real run alone.
  struct Device {
    const char* what;
    std::function<void(const ScratchDirectory&)> arrange;
    std::string phrase;
    std::string report;  // what the real run then shows
  };
  // /dev/zero gives neither a line end nor a comma, so the first item read from it grows past the
  // limit for a text. Both rows therefore end in error 15, as the unclosed quotes do, at 23 for
  // the header and at 11 for the configuration.
  const Device DEVICES[] = {
      {"a header that gives bytes without end",
       [](auto& node) { configureNode(node, "CALLERS.LOG", "BULLETIN.TXT", "/dev/zero"); },
       "How a run would end cannot be known beforehand: it reads the header file /dev/zero, a "
       "device, which the check does not read.",
       "Error 15 at pgm-ctr: 23"},
      {"a configuration file that is a device",
       [](auto& node) {
         // The name has to be free before the link can take it. The run asks for CALL1.CFG as
         // usual and reaches the device through it.
         std::filesystem::remove(node.at("CALL1.CFG"));
         std::filesystem::create_symlink("/dev/zero", node.at("CALL1.CFG"));
       },
       "How a run would end cannot be known beforehand: it reads the configuration file "
       "CALL1.CFG, a device, which the check does not read.",
       "Error 15 at pgm-ctr: 11"},
  };
  TmuxSession terminal;
  for (const Device& device : DEVICES) {
    SCOPED_TRACE(device.what);
    ScratchDirectory node;
    writeTwoCallNode(node);
    device.arrange(node);
    ProgramEnding checked = check(node, {"1"});
    EXPECT_EQ(checked.exitStatus, 2);
    EXPECT_TRUE(says(checked, device.phrase));
    // Both forms of a prediction must be missing, the normal ending as well as the stop. Status 2
    // alone would not tell an unknown ending from a foretold failure.
    EXPECT_EQ(checked.standardOutput.find("A run would list"), std::string::npos);
    EXPECT_EQ(checked.standardOutput.find("A run would stop"), std::string::npos);
    EXPECT_EQ(reportOnScreen(terminal.run({{"1"}, node.path()})), device.report);
  }
}

// A named pipe as the bulletin whose lock another run holds while it writes into it: a run
// waits for the lock, as for a file's, and the check names the holder.
TEST(Check, APipeHeldByARunsLock) {
  TmuxSession terminal;
  ScratchDirectory node;
  writeTwoCallNode(node);
  makeFifo(node.at("PIPE"));
  configureNode(node, "CALLERS.LOG", "PIPE", "HEADER.TXT");
  // Opened for reading and writing, the pipe has a reader, and the open waits for no writer.
  int descriptor = ::open(node.at("PIPE").c_str(), O_RDWR | O_CLOEXEC);
  ASSERT_GE(descriptor, 0);
  // Zeroing matters twice: a start and length of 0 cover the whole file, and a lock of the open
  // description is refused unless its l_pid is 0.
  struct flock lock {};
  lock.l_type = F_WRLCK;
  lock.l_whence = SEEK_SET;
  // This lock belongs to the open description and lasts until the descriptor is closed, so the
  // close at the end must stay behind the real run. The system gives no process number for such a
  // lock when asked about it, yet the check is expected to name this process.
  ASSERT_EQ(::fcntl(descriptor, F_OFD_SETLK, &lock), 0);
  ProgramEnding checked = check(node, {"1"});
  EXPECT_EQ(checked.exitStatus, 2);
  EXPECT_TRUE(says(checked,
                   "A run would wait up to 30 seconds for the lock on PIPE, held by "
                   "process " +
                       std::to_string(::getpid())));
  EXPECT_TRUE(says(checked, "then stop with \"Error 70 at pgm-ctr: 20\" unless it is released."));
  // These are the words and the error for a pipe without a reader. This pipe has one, the
  // descriptor above, so the lock must be the only obstacle the check tells of.
  EXPECT_EQ(checked.standardOutput.find("No such device"), std::string::npos)
      << checked.standardOutput;
  EXPECT_EQ(checked.standardOutput.find("error 68"), std::string::npos) << checked.standardOutput;
  ProgramCommand waiting{{"1"}, node.path()};
  waiting.timeout = std::chrono::seconds(60);  // the run's own patience is 30 seconds
  EXPECT_EQ(reportOnScreen(terminal.run(waiting)), "Error 70 at pgm-ctr: 20");
  ::close(descriptor);
}

// Any other program that runs while the check looks is as busy.
TEST(Check, AProgramRunningNowAsTheBulletin) {
  ScratchDirectory node;
  writeTwoCallNode(node);
  // A copy inside the node can be named as the bulletin without putting the system's own program
  // at stake.
  std::filesystem::copy_file("/bin/sleep", node.at("BUSY"));
  configureNode(node, "CALLERS.LOG", "BUSY", "HEADER.TXT");
  pid_t busy = ::fork();
  ASSERT_GE(busy, 0);
  // The child becomes the copy, which sleeps for 30 seconds, longer than the wait and the check
  // should take. Should exec fail, _exit leaves at once without running the test program's own
  // cleanup a second time.
  if (busy == 0) {
    ::execl(node.at("BUSY").c_str(), "BUSY", "30", static_cast<char*>(nullptr));
    ::_exit(127);
  }
  // Until the child has started the copy, the copy is not busy yet.
  for (int tries = 0; tries < 200; ++tries) {
    // Opening for writing is the probe, as the system refuses it while the copy runs. The probe
    // neither creates nor empties the file. 200 tries of 10 milliseconds bound the wait to about
    // two seconds.
    int descriptor = ::open(node.at("BUSY").c_str(), O_WRONLY);
    if (descriptor < 0) break;
    ::close(descriptor);
    ::usleep(10000);
  }

  // The check must finish before the child is killed, for the file can be written again once no
  // process runs it. The expectations come after the kill, so no sleeping child is left behind
  // when they fail.
  ProgramEnding checked = check(node, {"1"});

  ::kill(busy, SIGKILL);
  ::waitpid(busy, nullptr, 0);
  EXPECT_EQ(checked.exitStatus, 2);
  EXPECT_TRUE(says(checked, "BUSY is a program, which the system lets nobody write while it runs"));
  EXPECT_TRUE(says(checked, "A run would stop with \"Error 70 at pgm-ctr: 20\"."));
}

// As a user who may not write the node's directory: the check says so, and the run stops there.
TEST(Check, ADirectoryTheBoardCannotWrite) {
  if (::geteuid() != 0) GTEST_SKIP() << "needs root to start the programs as nobody";
  TmuxSession terminal;
  ScratchDirectory node;
  writeTwoCallNode(node);
  // With 0755 others may enter the directory and read its files but not create one. The run
  // therefore gets through the configuration and is refused only at the new bulletin, at 20.
  changeMode(node.path(), 0755);
  ProgramCommand command{{"1"}, node.path()};
  command.program = CHECK;
  ProgramEnding checked = runWithoutTerminal(asNobody(command));
  EXPECT_EQ(checked.exitStatus, 2);
  EXPECT_TRUE(says(checked,
                   "warning: item 2 (the bulletin's path): BULLETIN.TXT cannot be written by this "
                   "user: Permission denied."));
  EXPECT_TRUE(says(checked, "A run would stop with \"Error 75 at pgm-ctr: 20\"."));
  TerminalRun run = terminal.run(asNobody({{"1"}, node.path()}));
  EXPECT_EQ(reportOnScreen(run), "Error 75 at pgm-ctr: 20");
}

// A named pipe or a device that the board's user may not read: the check, which never opens
// one, is refused as the run's open is.
TEST(Check, ASpecialFileTheBoardMayNotRead) {
  if (::geteuid() != 0) GTEST_SKIP() << "needs root to start the programs as nobody";
  TmuxSession terminal;
  ScratchDirectory node;
  writeTwoCallNode(node);
  std::filesystem::remove(node.at("CALL1.CFG"));
  makeFifo(node.at("CALL1.CFG"));
  // Mode 0 has the open refused at once. A pipe that nobody could be kept from opening would
  // instead hold the run until a writer came. Root passes over file modes, hence the run as
  // nobody.
  changeMode(node.at("CALL1.CFG"), 0);
  changeMode(node.path(), 0755);
  ProgramCommand command{{"1"}, node.path()};
  command.program = CHECK;
  ProgramEnding checked = runWithoutTerminal(asNobody(command));
  EXPECT_EQ(checked.exitStatus, 2);
  EXPECT_TRUE(says(checked, "A run would stop with \"Error 75 at pgm-ctr: 10\"."));
  TerminalRun run = terminal.run(asNobody({{"1"}, node.path()}));
  EXPECT_EQ(reportOnScreen(run), "Error 75 at pgm-ctr: 10");
}

// The first warning line of a check, or "" for none.
std::string firstWarning(const ProgramEnding& checked) {
  // For "Item 1\nCALL1.CFG:4: warning: x\n" the word is found at 20, the line feed before it at 6,
  // so the line starts at 7 and the result is the 23 characters "CALL1.CFG:4: warning: x", place
  // included. A last line without a line feed is taken to the end of the output, as substr cuts an
  // overlong count.
  std::size_t at = checked.standardOutput.find("warning: ");
  if (at == std::string::npos) return "";
  std::size_t start = checked.standardOutput.rfind('\n', at);
  start = start == std::string::npos ? 0 : start + 1;
  return checked.standardOutput.substr(start, checked.standardOutput.find('\n', at) - start);
}

// The advice as a sysop takes it: do what the Fix says, check again, and the node is clean or
// the next warning names what is left; the advice never makes a node worse.
TEST(Check, FollowingTheFixMakesTheNodeBetter) {
  // One mistake, the advice it must bring, and that advice carried out. A Fix may concern the
  // files or the environment: rows of the first kind act in followFix, while those that set a
  // drive leave it empty and change environmentAfter.
  struct Advice {
    const char* what;
    std::function<void(const ScratchDirectory&)> arrange;
    std::vector<std::string> environment;
    std::string fix;  // the Fix the check gives
    std::function<void(const ScratchDirectory&)> followFix;
    std::vector<std::string> environmentAfter;
  };
  // Shared by the row with no folder set and the row with a wrong one. Both end with
  // QUORLIST_DRIVE_C=DRIVE_C, under which the moved log is found again.
  auto driveNode = [](const ScratchDirectory& node) {
    std::filesystem::create_directories(node.at("DRIVE_C/BBS"));
    std::filesystem::rename(node.at("CALLERS.LOG"), node.at("DRIVE_C/BBS/CALLERS.LOG"));
    // The backslash after the colon makes the path start at the drive's root, so without a folder
    // it lands at /BBS/CALLERS.LOG, outside the node. "C:CALLERS.LOG" in the table above has none
    // and lands at CALLERS.LOG beside the configuration.
    configureNode(node, "C:\\BBS\\CALLERS.LOG", "BULLETIN.TXT", "HEADER.TXT");
  };
  const Advice ADVICE[] = {
      {"a comma inside a path",
       [](auto& node) {
         std::filesystem::create_directory(node.at("LOGS,OLD"));
         // Unlike the row in CASES, the log really lies in the folder with the comma, so the
         // quoted path finds it once the advice is followed.
         std::filesystem::rename(node.at("CALLERS.LOG"), node.at("LOGS,OLD/CALLERS.LOG"));
         configureNode(node, "LOGS,OLD/CALLERS.LOG", "BULLETIN.TXT", "HEADER.TXT");
       },
       {},
       "Fix: put line 1 of CALL1.CFG between double quotes",
       [](auto& node) {
         configureNode(node, "\"LOGS,OLD/CALLERS.LOG\"", "BULLETIN.TXT", "HEADER.TXT");
       },
       {}},
      // A line feed just before a CR LF ends nothing: saving with CR LF line ends would make an
      // empty line of it, which shifts the items.
      {"a line feed just before a CR LF",
       [](auto& node) {
         node.writeFile("CALL1.CFG", "CALLERS.LOG\r\nBULLETIN.TXT\n\r\nHEADER.TXT\r\n10\r\n2\r\n");
       },
       {},
       "Fix: remove the line feed alone from line 2 of CALL1.CFG.",
       [](auto& node) { configureNode(node, "CALLERS.LOG", "BULLETIN.TXT", "HEADER.TXT"); },
       {}},
      // HEADER.TXT is there and "HEADER.TXT,Y" is not: the comma ends the path where it should.
      {"a comma after a path that is there",
       [](auto& node) {
         node.writeFile("CALL1.CFG", "CALLERS.LOG\r\nBULLETIN.TXT\r\nHEADER.TXT,Y\r\n10\r\n2\r\n");
       },
       {},
       "Fix: remove \",Y\" from line 3 of CALL1.CFG.",
       [](auto& node) { configureNode(node, "CALLERS.LOG", "BULLETIN.TXT", "HEADER.TXT"); },
       {}},
      {"a drive letter with no folder set",
       driveNode,
       {},
       "Here: drive C: has no folder set (QUORLIST_DRIVE_C), so its letter is dropped and the "
       "path lands at /BBS/CALLERS.LOG. Fix: set QUORLIST_DRIVE_C to the folder",
       [](auto&) {},
       {"QUORLIST_DRIVE_C=DRIVE_C"}},
      {"a drive folder that does not exist",
       driveNode,
       {"QUORLIST_DRIVE_C=NOPE"},
       "Here: QUORLIST_DRIVE_C names the folder \"NOPE\", which does not exist. Fix: set "
       "QUORLIST_DRIVE_C",
       [](auto&) {},
       {"QUORLIST_DRIVE_C=DRIVE_C"}},
      {"lines ended by a line feed alone",
       [](auto& node) {
         node.writeFile("CALL1.CFG", "CALLERS.LOG\nBULLETIN.TXT\nHEADER.TXT\n10\n2\n");
       },
       {},
       "Fix: save CALL1.CFG with CR LF line ends",
       [](auto& node) { configureNode(node, "CALLERS.LOG", "BULLETIN.TXT", "HEADER.TXT"); },
       {}},
      {"a word after a number",
       [](auto& node) {
         node.writeFile("CALL1.CFG",
                        "CALLERS.LOG\r\nBULLETIN.TXT\r\nHEADER.TXT\r\n10 entries\r\n2\r\n");
       },
       {},
       "Fix: write nothing on the number lines but the number.",
       [](auto& node) { configureNode(node, "CALLERS.LOG", "BULLETIN.TXT", "HEADER.TXT"); },
       {}},
      {"a separator at the end of a path",
       [](auto& node) { configureNode(node, "CALLERS.LOG/", "BULLETIN.TXT", "HEADER.TXT"); },
       {},
       "Fix: remove the separator at the end of item 1 in CALL1.CFG.",
       [](auto& node) { configureNode(node, "CALLERS.LOG", "BULLETIN.TXT", "HEADER.TXT"); },
       {}},
      {"a header in a directory that does not exist",
       [](auto& node) { configureNode(node, "CALLERS.LOG", "BULLETIN.TXT", "NEW/HEADER.TXT"); },
       {},
       "Fix: create the directory, or correct item 3 in CALL1.CFG.",
       [](auto& node) { std::filesystem::create_directory(node.at("NEW")); },
       {}},
  };
  for (const Advice& advice : ADVICE) {
    SCOPED_TRACE(advice.what);
    ScratchDirectory node;
    writeTwoCallNode(node);
    advice.arrange(node);
    ProgramEnding before = check(node, {"1"}, advice.environment);
    EXPECT_NE(before.exitStatus, 0);
    EXPECT_TRUE(says(before, advice.fix));
    advice.followFix(node);
    ProgramEnding after = check(node, {"1"}, advice.environmentAfter);
    // The statuses are ordered by gravity, 0, 1 and 2, so "not worse" is a plain comparison. A Fix
    // may thus uncover another mistake as long as the node does not fall back.
    EXPECT_LE(after.exitStatus, before.exitStatus) << after.standardOutput;
    if (after.exitStatus != 0) {
      EXPECT_NE(firstWarning(after), "") << after.standardOutput;
      // If something is left, the first warning must be a different one. The same warning again
      // would mean that the advice was followed and did not help.
      EXPECT_NE(firstWarning(after), firstWarning(before));
    }
  }
}

// Root may write where the board's user may not: the check says whom it checked as, and how to
// check as the owner of the node's directory instead.
TEST(Check, SaysWhomItCheckedAs) {
  if (::geteuid() != 0) GTEST_SKIP() << "needs root to hand the node to nobody";
  ScratchDirectory node;
  writeTwoCallNode(node);
  EXPECT_TRUE(says(check(node, {"1"}), "Checked as user root: whether a run may read or write"));
  // While the directory still belongs to root, checking as root is no finding, so quiet prints
  // nothing. The change of owner below turns the same check into a warning with status 1.
  EXPECT_EQ(check(node, {"-q", "1"}).standardOutput, "");
  // Only the directory changes hands, not the files in it: the owner of the directory decides
  // which user the Fix names.
  ASSERT_EQ(::chown(node.path().c_str(), NOBODY, NOBODY), 0);
  ProgramEnding checked = check(node, {"-q", "1"});
  EXPECT_EQ(checked.exitStatus, 1);
  EXPECT_EQ(checked.standardOutput,
            "warning: checked as root, who may read and write where the board's user may not: a "
            "file found writable here may be refused to the board's runs. Fix: check as the user "
            "that runs the board: sudo -u nobody quorlist-check 1\n");
  // The drives it was given go with it, as sudo would leave them out.
  std::filesystem::create_directory(node.at("MY C"));
  // The space in the folder's name shows that the printed command is quoted for the shell; without
  // the quotes a sysop who pasted it would set the drive to "MY".
  ProgramEnding withDrives = check(node, {"-q", "1"}, {"QUORLIST_DRIVE_C=MY C"});
  EXPECT_TRUE(says(withDrives,
                   "Fix: check as the user that runs the board: sudo -u nobody env "
                   "QUORLIST_DRIVE_C='MY C' quorlist-check 1\n"));
}

// Every node of the directory at once: a line for each, in the order of their numbers, then
// each node's findings, and the worst status; each node ends as its own run ends.
TEST(Check, AllNodesAtOnce) {
  TmuxSession terminal;
  ScratchDirectory node;
  writeTwoCallNode(node);
  // The heading names a node's file as it is on disk, as its warnings do.
  node.writeFile("call2.cfg", configuration("CALLERS.LOG", "BULL2.TXT", "NONE.TXT", "10", "2"));
  // Node 10 beside node 2 tells numeric order from the order of texts, in which "10" comes before
  // "2". Its limit of 1 also makes its line differ from node 1's two calls.
  node.writeFile("call10.cfg", configuration("CALLERS.LOG", "BULL10.TXT", "HEADER.TXT", "1", "0"));
  ProgramEnding all = check(node, {"--all"});
  EXPECT_EQ(all.exitStatus, 2);
  // rfind with position 0 can match only at the start, so this asks that the output begins with
  // node 1's line.
  EXPECT_EQ(all.standardOutput.rfind("Node 1: 0 warnings; a run would list 2 calls", 0), 0U)
      << all.standardOutput;
  EXPECT_TRUE(says(all,
                   "\nNode 2: 1 warning; a run would stop with \"Error 53 at pgm-ctr: 22\".\n"
                   "Node 10: 0 warnings; a run would list 1 call"));
  EXPECT_TRUE(says(all, "\n\nNode 2 (call2.cfg):\ncall2.cfg:3: warning: item 3"));
  ProgramEnding quiet = check(node, {"--all", "-q"});
  // Quiet drops the lines for the nodes, and node 1 has no findings, so the output opens directly
  // with node 2's heading.
  EXPECT_EQ(quiet.standardOutput.rfind("Node 2 (call2.cfg):\n", 0), 0U) << quiet.standardOutput;
  EXPECT_EQ(reportOnScreen(terminal.run({{"2"}, node.path()})), "Error 53 at pgm-ctr: 22");
  EXPECT_EQ(reportOnScreen(terminal.run({{"10"}, node.path()})), "");
}

// A writer blocked on a named pipe waits for a reader; the check must not be that reader,
// whether the pipe stands as the bulletin or as the header.
TEST(Check, NeverOpensANamedPipe) {
  ScratchDirectory node;
  writeTwoCallNode(node);
  makeFifo(node.at("PIPE"));
  pid_t writer = ::fork();
  ASSERT_GE(writer, 0);
  if (writer == 0) {
    // If the check opened the pipe for reading even for a moment, this open would return and the
    // child would end, which leaves a trace that the parent can see afterwards.
    int descriptor = ::open(node.at("PIPE").c_str(), O_WRONLY);  // blocks until a reader comes
    ::_exit(descriptor < 0 ? 1 : 0);
  }
  for (const char* header : {"HEADER.TXT", "PIPE"}) {
    // The pipe takes one place at a time: as the bulletin while the header is HEADER.TXT, then as
    // the header while the bulletin is BULLETIN.TXT.
    configureNode(node, "CALLERS.LOG", std::string(header) == "PIPE" ? "BULLETIN.TXT" : "PIPE",
                  header);
    for (const char* form : {"--quiet", "--preview"}) {
      ProgramEnding checked = check(node, {form, "1"});
      EXPECT_EQ(checked.exitStatus, 2) << checked.standardOutput << checked.standardError;
    }
    int status = 0;
    // With WNOHANG, 0 means the child is still running. Had the pipe been opened, the child would
    // have ended and its process number would come back.
    EXPECT_EQ(::waitpid(writer, &status, WNOHANG), 0) << "the check let the writer go";
  }
  ::kill(writer, SIGKILL);
  ::waitpid(writer, nullptr, 0);
}

// Findings that do not reach their reader are a failed check, whatever they say.
TEST(Check, ItsOwnOutputFailing) {
  struct Output {
    const char* what;
    std::string shell;  // runs the check as "$0" with its arguments
    std::vector<std::string> arguments;
    std::string reason;
  };
  // exec puts the check in the shell's place, so the status and the error line are its own. In the
  // last row the shell ignores XFSZ first, and an ignored signal stays ignored across exec: the
  // write beyond the limit then fails with an error that the check can report, where the signal
  // would have killed it.
  const Output OUTPUTS[] = {
      {"a full device", "exec \"$0\" \"$@\" >/dev/full", {"1"}, "No space left on device"},
      {"standard output closed", "exec \"$0\" \"$@\" >&-", {"1"}, "Bad file descriptor"},
      {"a disk that fills up in the middle of the page",
       "ulimit -f 1 && trap '' XFSZ && exec \"$0\" \"$@\" >page.html",
       {"--preview", "--html", "1"},
       "File too large"},
  };
  ScratchDirectory node;
  writeTwoCallNode(node);
  // The file limit is one block, 512 or 1,024 bytes depending on the shell, so 2,000 characters of
  // header carry the page past it either way.
  node.writeFile("HEADER.TXT", std::string(2000, '=') + "\r\n");
  for (const Output& output : OUTPUTS) {
    SCOPED_TRACE(output.what);
    // After -c and its script, the shell takes the next argument as "$0". CHECK must therefore
    // stand directly behind the script, and the row's arguments after it become "$@".
    ProgramCommand command{{"-c", output.shell, CHECK}, node.path()};
    command.program = "/bin/sh";
    command.arguments.insert(command.arguments.end(), output.arguments.begin(),
                             output.arguments.end());
    ProgramEnding ending = runWithoutTerminal(command);
    EXPECT_EQ(ending.exitStatus, 2);
    EXPECT_EQ(ending.standardError, "quorlist-check: write error: " + output.reason + "\n");
  }
}

std::string processName() {
  // The system ends this name with a line feed and shortens long names. Reading it from there,
  // rather than from the test program's path, gives the form in which the system itself shows the
  // process.
  std::string name = readQuietly("/proc/self/comm", false);
  return name.substr(0, name.find('\n'));
}

// What a run over memory cannot show, the check says in words: another program's lock on the
// bulletin (the kind a run takes, and the kind of a single process), for which a real run
// waits and then stops, and a bulletin that is a device.
TEST(Check, TellsWhatOnlyTheRealBulletinCanShow) {
  TmuxSession terminal;
  ScratchDirectory node;
  writeTwoCallNode(node);
  node.writeFile("BULLETIN.TXT", "an earlier bulletin\r\n");
  // The test program itself holds the locks, so the expected holder is its own process number and
  // name.
  const std::string holder =
      "held by process " + std::to_string(::getpid()) + " (" + processName() + ") now";
  for (int kind : {F_OFD_SETLK, F_SETLK}) {
    int descriptor = ::open(node.at("BULLETIN.TXT").c_str(), O_RDWR | O_CLOEXEC);
    ASSERT_GE(descriptor, 0);
    struct flock lock {};
    // Start and length stay 0 and cover the whole file, for both kinds of lock.
    lock.l_type = F_WRLCK;
    lock.l_whence = SEEK_SET;
    ASSERT_EQ(::fcntl(descriptor, kind, &lock), 0);
    ProgramEnding locked = check(node, {"--quiet", "1"});
    EXPECT_EQ(locked.exitStatus, 2);
    EXPECT_TRUE(says(locked, "A run would wait up to 30 seconds for the lock on BULLETIN.TXT, " +
                                 holder +
                                 ", then stop with \"Error 70 at pgm-ctr: 20\" unless it "
                                 "is released."));
    EXPECT_TRUE(says(locked, "The bulletin would be left as it is."));
    // A lock of the process kind is dropped as soon as the process closes any descriptor of that
    // file. Reading the bulletin here in the second pass, as the first pass does, would release
    // the lock while it is still meant to be held. The real run, with its wait of half a minute,
    // is also made just once.
    if (kind == F_OFD_SETLK) {
      ProgramCommand waiting{{"1"}, node.path()};
      waiting.timeout = std::chrono::seconds(60);  // the run's own patience is 30 seconds
      TerminalRun run = terminal.run(waiting);
      EXPECT_EQ(reportOnScreen(run), "Error 70 at pgm-ctr: 20");
      // The run gave up on the lock before emptying the file, which bears out the check's words
      // that the bulletin would be left as it is.
      EXPECT_EQ(node.readFile("BULLETIN.TXT"), "an earlier bulletin\r\n");
    }
    ::close(descriptor);
  }
  // With both locks gone the same node has no findings, so what the check said in the loop came
  // from the locks alone.
  EXPECT_EQ(check(node, {"--quiet", "1"}).standardOutput, "");

  configureNode(node, "CALLERS.LOG", "/dev/full", "HEADER.TXT");
  ProgramEnding device = check(node, {"--quiet", "1"});
  EXPECT_EQ(device.exitStatus, 2);
  EXPECT_TRUE(says(device,
                   "warning: item 2 (the bulletin's path): /dev/full is a device: a run "
                   "writes the bulletin to it"));
  // The run stops with error 61 on it: the check claims no ending, as for a device it reads.
  EXPECT_TRUE(says(device,
                   "How a run would end cannot be known beforehand: it writes the bulletin "
                   "/dev/full, a device, which the check does not write to."));
  // The full phrase above tells that the ending is unknown; this rules out that a count of calls
  // is claimed beside it.
  EXPECT_FALSE(says(device, "A run would list"));
}

// No bulletin is copied, so a test can tell from its absence that a preview created none.
void copyExampleNode(const ScratchDirectory& node) {
  for (const char* name : {"CALL1.CFG", "CALLERS.LOG", "HEADER.TXT"})
    node.copyExample(name);
}

// The generator's own output is discarded, but its error messages stay visible. A failed ASSERT
// here leaves this helper and not the test that called it.
void makeNode(const std::string& kind, const ScratchDirectory& node) {
  std::string command = "python3 '" + std::string(QUORLIST_SOURCE_DIR) + "/bench/make-node.py' " +
                        kind + " '" + node.path() + "' >/dev/null";
  ASSERT_EQ(std::system(command.c_str()), 0);
  // The generator's record of expected results is no part of a node, so it is removed before
  // anything looks at the directory.
  std::filesystem::remove(node.at("bench-expected.json"));
}

// --preview --raw is the bulletin a real run then writes, byte for byte.
TEST(Check, RawPreviewIsTheBulletinARunWrites) {
  struct Node {
    const char* what;
    std::function<void(const ScratchDirectory&)> make;
  };
  // Each maker fills an empty scratch directory: the example as it is delivered, and two generated
  // sizes for longer logs and bulletins.
  const Node NODES[] = {
      {"the example node", copyExampleNode},
      {"a typical generated node", [](auto& node) { makeNode("typical", node); }},
      {"the largest generated node", [](auto& node) { makeNode("worst", node); }},
  };
  for (const Node& n : NODES) {
    SCOPED_TRACE(n.what);
    ScratchDirectory node;
    n.make(node);
    ProgramEnding preview = check(node, {"--preview", "--raw", "1"});
    // 0 and 1 both promise a finished bulletin; with 2 the run would stop and the comparison would
    // be pointless, so the test ends here.
    ASSERT_NE(preview.exitStatus, 2) << preview.standardError;  // the largest has warnings
    // Asked before the run, since afterwards the file exists anyway and could not show whether the
    // preview had written it.
    ASSERT_FALSE(node.exists("BULLETIN.TXT"));
    ProgramCommand run{{"1"}, node.path()};
    ASSERT_EQ(runWithoutTerminal(run).exitStatus, 0);
    // Compared inside EXPECT_TRUE, so that a difference in the largest bulletin does not print
    // both texts in full.
    EXPECT_TRUE(node.readFile("BULLETIN.TXT") == preview.standardOutput);
  }
}

// Nothing is created, emptied, written or touched, even where the run would create the caller
// log and the bulletin and empty an earlier bulletin.
TEST(Check, LeavesTheNodeAsItWas) {
  ScratchDirectory node;
  copyExampleNode(node);
  node.writeFile("BULLETIN.TXT", "an earlier bulletin\r\n");
  // NEWLOG.DAT does not exist while an earlier bulletin does. A real run would create the one and
  // empty the other, so a check that opened either file as a run does would show in the snapshot.
  configureNode(node, "NEWLOG.DAT", "BULLETIN.TXT", "HEADER.TXT");
  // Taken once and compared after each of the five forms. The changes of an earlier form would
  // therefore go on showing in the later ones, and the first failure names the culprit.
  std::map<std::string, std::string> before = snapshotOf(node);
  for (const std::vector<std::string>& arguments :
       std::vector<std::vector<std::string>>{{"1"},
                                             {"--quiet", "1"},
                                             {"--preview", "1"},
                                             {"--preview", "--raw", "1"},
                                             {"--preview", "--html", "1"}}) {
    ProgramEnding checked = check(node, arguments);
    // The missing log is a warning and not a stop, and the form of the output must not change that
    // status: each form gives 1.
    EXPECT_EQ(checked.exitStatus, 1) << checked.standardOutput << checked.standardError;
    EXPECT_EQ(snapshotOf(node), before) << arguments.front();
  }
}

TEST(Check, QuietShowsOnlyWarningsAndErrors) {
  ScratchDirectory node;
  writeTwoCallNode(node);
  ProgramEnding clean = check(node, {"--quiet", "1"});
  EXPECT_EQ(clean.exitStatus, 0);
  EXPECT_EQ(clean.standardOutput, "");
  // Emptying the log after the clean check makes it the single difference between the two calls,
  // so the warning expected below is its doing.
  node.writeFile("CALLERS.LOG", "");
  ProgramEnding warned = check(node, {"-q", "1"});
  EXPECT_EQ(warned.exitStatus, 1);
  EXPECT_EQ(warned.standardOutput,
            "CALL1.CFG:1: warning: item 1 (the caller log's path): CALLERS.LOG holds no record (0 "
            "bytes), so "
            "a run lists nobody. Fix: check that item 1 in CALL1.CFG names the log the board "
            "writes.\n");
}

TEST(Check, CommandLine) {
  // A command line and its answer. The start of the output is compared because the help goes on
  // after its usage line, while the error output is compared whole.
  struct Usage {
    std::vector<std::string> arguments;
    int status;
    std::string standardOutputStart;
    std::string standardError;
    // The default is found in any output, at position 0, so rows that do not set it pass that
    // expectation without further ado.
    std::string standardOutputHolds = "";
  };
  const std::string TRY = "Try 'quorlist-check --help' for more information.\n";
  // A blank NODE is refused in the same words as a missing one. The last rows use shortened and
  // joined options: "--ti" and "--q=1" are reported as '--title' and '--quiet', so the message
  // must give the full name and not what was typed. Refused command lines end with 64, apart from
  // the statuses 0 to 2 that speak of a node.
  const Usage USAGES[] = {
      {{"--help"},
       0,
       "Usage: quorlist-check [--preview [--raw | --html [--title TEXT]]] [-q] NODE\n",
       ""},
      // Every option's words start in one column; the ending no check can know is told.
      {{"--help"},
       0,
       "Usage:",
       "",
       "  --title TEXT  with --html: the page's title\n"
       "  --all         check every node of the directory (each CALL<n>.CFG)\n"
       "  -q, --quiet   print only warnings and errors\n"
       "  --help        print this help and exit\n"
       "  --version     print the version and exit\n"},
      {{"--help"},
       0,
       "Usage:",
       "",
       "when its ending cannot be known beforehand (it reads a device,"},
      {{"--version"},
       0,
       std::string("quorlist-check ") + quorlist::PROJECT_VERSION + " (quorlist v" +
           quorlist::VERSION + ")\n",
       ""},
      {{}, 64, "", "quorlist-check: a NODE is needed, as in: quorlist-check 1\n" + TRY},
      {{"   "}, 64, "", "quorlist-check: a NODE is needed, as in: quorlist-check 1\n" + TRY},
      {{"--raw", "1"}, 64, "", "quorlist-check: --raw needs --preview\n" + TRY},
      {{"--html", "1"}, 64, "", "quorlist-check: --html needs --preview\n" + TRY},
      {{"--preview", "--raw", "--html", "1"},
       64,
       "",
       "quorlist-check: --raw and --html exclude each other\n" + TRY},
      {{"--preview", "--title", "T", "1"}, 64, "", "quorlist-check: --title needs --html\n" + TRY},
      {{"--all", "1"}, 64, "", "quorlist-check: --all checks every node: give no NODE\n" + TRY},
      {{"--all", "--preview"},
       64,
       "",
       "quorlist-check: --all and --preview exclude each other\n" + TRY},
      // Refused options are told under the plain program name, in the watcher's words.
      {{"--frobnicate", "1"}, 64, "", "quorlist-check: unknown option '--frobnicate'\n" + TRY},
      {{"-x", "1"}, 64, "", "quorlist-check: unknown option '-x'\n" + TRY},
      {{"--pre", "--ti"}, 64, "", "quorlist-check: option '--title' wants a value\n" + TRY},
      {{"--q=1", "1"}, 64, "", "quorlist-check: option '--quiet' takes no value\n" + TRY},
  };
  ScratchDirectory node;
  writeTwoCallNode(node);
  for (const Usage& usage : USAGES) {
    ProgramEnding ending = check(node, usage.arguments);
    SCOPED_TRACE(usage.arguments.empty() ? "(none)" : usage.arguments.front());
    EXPECT_EQ(ending.exitStatus, usage.status);
    EXPECT_EQ(ending.standardOutput.substr(0, usage.standardOutputStart.size()),
              usage.standardOutputStart);
    // An empty start would match any output, since the first 0 characters always equal "". For the
    // refused command lines this test asks for what is really meant: nothing on standard output.
    if (usage.standardOutputStart.empty()) {
      EXPECT_EQ(ending.standardOutput, "");
    }
    EXPECT_EQ(ending.standardError, usage.standardError);
    EXPECT_NE(ending.standardOutput.find(usage.standardOutputHolds), std::string::npos)
        << ending.standardOutput;
  }
}

}  // namespace
}  // namespace quorlist::e2e
