// The whole run on an arbitrary header file and caller log, with the two numbers of the
// configuration chosen from a table of ordinary and awkward values, on an 80- or 40-column
// screen, and now and then a disk that fills up. The input is taken apart as: a byte for
// maxEntries, a byte for trailingBlankLines, a byte of switches, a byte for the disk's room, two
// bytes for the header's length, the header, and the rest as the caller log.
//
// Whatever the files hold, the run must return, with no file left open and the input files
// unchanged. The bulletin must begin with "{NS" and the header items, then the column heading;
// every line between the heading and the trailer must be an entry line in its fixed columns
// (60 to 76 bytes, the three spaces before the city in columns 34 to 36), even though caller
// bytes inside those lines may hold line ends of their own; a run that ends normally ends with
// the empty lines, the trailer and "{PB". A run that stops shows "Error n at pgm-ctr: p" on the
// screen with a pair that the failure table allows for this configuration, and its bulletin
// holds exactly what had been written until then.
#include <cstdint>
#include <optional>
#include <string>
#include <utility>
#include <vector>

#include "core/version.h"
#include "fuzz/fuzz_check.h"
#include "fuzz/item_rules.h"
#include "output/bulletin_writer.h"
#include "output/screen.h"
#include "run/run_sequence.h"
#include "testing/memory_file_system.h"
#include "testing/silent_backend.h"

namespace quorlist::fuzz {
namespace {

const std::string CONFIGURATION = "CALL1.CFG";
const std::string CALLER_LOG = "LOG";
const std::string BULLETIN = "BULL";
const std::string HEADER = "HEAD";

struct NumberChoice {
  const char* spelled;  // as written in the configuration file
  bool overflows;       // beyond single precision: run error 6 when it is read
  int blankLines;       // as trailingBlankLines: the empty lines the tail writes
};

constexpr NumberChoice NUMBER_CHOICES[] = {
    {"0", false, 0},     {"1", false, 1},       {"2", false, 2},   {"3", false, 3},
    {"5", false, 5},     {"10", false, 10},     {"20", false, 20}, {"21", false, 21},
    {"22", false, 22},   {"-1", false, 0},      {"-3", false, 0},  {"2.5", false, 2},
    {"3.5", false, 4},   {"0.5", false, 0},     {"&H3", false, 3}, {"1E39", true, 0},
    {"1E-40", false, 0}, {"7 lines", false, 7},
};

struct RunInput {
  NumberChoice maxEntries;
  NumberChoice trailingBlankLines;
  int columns;
  std::optional<std::size_t> diskRoom;
  std::string header;
  std::string callerLog;
};

RunInput takeRunInput(InputCursor& input) {
  RunInput run;
  run.maxEntries = NUMBER_CHOICES[input.takeByte() % std::size(NUMBER_CHOICES)];
  run.trailingBlankLines = NUMBER_CHOICES[input.takeByte() % std::size(NUMBER_CHOICES)];
  // A number item ends at a space: the word after "7" is then read as the fifth item, and a
  // word gives 0.
  if (std::string_view(run.maxEntries.spelled).find(' ') != std::string_view::npos) {
    run.trailingBlankLines.overflows = false;
    run.trailingBlankLines.blankLines = 0;
  }
  unsigned char switches = input.takeByte();
  unsigned char room = input.takeByte();
  run.columns = (switches & 1) != 0 ? NARROW_SCREEN_COLUMNS : WIDE_SCREEN_COLUMNS;
  if ((switches & 6) == 6) run.diskRoom = std::size_t{room} * 4;
  unsigned headerLength = static_cast<unsigned>(input.takeByte());
  headerLength |= static_cast<unsigned>(input.takeByte()) << 8;
  run.header = input.takeBytes(headerLength % (input.left() + 1));
  run.callerLog = input.takeRest();
  return run;
}

std::string configurationFor(const RunInput& run) {
  return "LOG\r\nBULL\r\nHEAD\r\n" + std::string(run.maxEntries.spelled) + "\r\n" +
         run.trailingBlankLines.spelled + "\r\n";
}

// The head of the bulletin as the header's items give it, and the run error, if any, that
// reading the header must stop with.
struct ExpectedHead {
  std::string copied;  // "{NS" and every header item that was read in full
  int headerError = 0;
};

ExpectedHead expectedHead(const std::string& header) {
  ExpectedHead head{"{NS\r\n"};
  ItemRules rules(header);
  for (std::size_t at = 0; !rules.atEnd(at);) {
    ExpectedItem item = rules.textItem(at);
    if (item.errorNumber != 0) {
      head.headerError = item.errorNumber;
      break;
    }
    head.copied += item.bytes + "\r\n";
    at = item.next;
  }
  return head;
}

const std::string COLUMN_HEADING_LINE =
    " WHO                      TIME ON      FROM                 BAUD RATE\r\n";

std::string expectedTail(int blankLines) {
  std::string tail;
  for (int line = 0; line < blankLines; ++line)
    tail += "\r\n";
  tail +=
      "Last Callers Log v" + std::string(VERSION) + std::string(TRAILER_CREDIT.bytes()) + "\r\n";
  tail += std::string(TRAILER_ADVERT.bytes()) + "\r\n";
  return tail + "{PB\r\n";
}

bool isEntryLine(std::string_view line) {
  if (line.size() < 60 || line.size() > 76) return false;
  if (line.substr(33, 3) != "   ") return false;
  return line.size() <= 74 || line.substr(60) == "DROPPED CARRIER!";
}

// The offsets of `lines` at which a run of whole entry lines, each with its line end, can end.
// Caller bytes may hold carriage returns and line feeds, so a line end is found by trying every
// length an entry line can have.
std::vector<bool> entryLineEnds(std::string_view lines) {
  std::vector<bool> reachable(lines.size() + 1, false);
  reachable[0] = true;
  for (std::size_t at = 0; at < lines.size(); ++at) {
    if (!reachable[at]) continue;
    for (std::size_t length = 60; length <= 76 && at + length + 2 <= lines.size(); ++length) {
      if (lines.substr(at + length, 2) == "\r\n" && isEntryLine(lines.substr(at, length))) {
        reachable[at + length + 2] = true;
      }
    }
  }
  return reachable;
}

struct ErrorReport {
  int errorNumber;
  int positionNumber;
};

bool takeNumber(std::string_view& s, int& number) {
  std::size_t digits = 0;
  number = 0;
  while (digits < s.size() && digits < 4 && s[digits] >= '0' && s[digits] <= '9')
    number = number * 10 + (s[digits++] - '0');
  if (digits == 0 || (digits > 1 && s[0] == '0')) return false;
  s.remove_prefix(digits);
  return true;
}

// The report stands from column 1 of the cursor's row up to the cursor, which stays behind it.
// A run that ended normally leaves the cursor at column 1, after its last line end.
std::optional<ErrorReport> readErrorReport(const Screen& screen) {
  if (screen.cursorColumn() == 1 && !screen.wrapPending()) return std::nullopt;
  std::string row = screen.rowBytes(screen.cursorRow());
  std::string_view report = std::string_view(row).substr(0, screen.cursorColumn() - 1);
  std::string shown = showBytes(row);
  ErrorReport error{};
  bool parsed = report.substr(0, 6) == "Error ";
  report.remove_prefix(parsed ? 6 : 0);
  parsed = parsed && takeNumber(report, error.errorNumber);
  parsed = parsed && report.substr(0, 12) == " at pgm-ctr:";
  report.remove_prefix(parsed ? 12 : 0);
  parsed = parsed && report.substr(0, 1) == " ";
  report.remove_prefix(parsed ? 1 : 0);
  parsed = parsed && takeNumber(report, error.positionNumber) && report.empty();
  requireThat(parsed, "a run that stops shows \"Error n at pgm-ctr: p\" behind the cursor",
              [&] { return "cursor row: \"" + shown + "\""; });
  return error;
}

struct Outcome {
  const RunInput& run;
  const std::string& bulletin;
  bool bulletinExists;
  ExpectedHead head;
  std::string headLines;  // the head in full, column heading included
  std::string tail;
};

std::string describe(const Outcome& outcome, const std::optional<ErrorReport>& error) {
  std::string shown = "maxEntries " + std::string(outcome.run.maxEntries.spelled) +
                      ", trailingBlankLines " + outcome.run.trailingBlankLines.spelled + ", " +
                      std::to_string(outcome.run.columns) + " columns";
  if (outcome.run.diskRoom) shown += ", disk room " + std::to_string(*outcome.run.diskRoom);
  if (error) {
    shown += ", Error " + std::to_string(error->errorNumber) +
             " at pgm-ctr: " + std::to_string(error->positionNumber);
  }
  return shown + "\nbulletin: \"" + showBytes(outcome.bulletin) + "\"";
}

bool startsWith(std::string_view s, std::string_view prefix) {
  return s.substr(0, prefix.size()) == prefix;
}

void checkNormalEnd(const Outcome& outcome) {
  auto shown = [&] { return describe(outcome, std::nullopt); };
  requireThat(!outcome.run.maxEntries.overflows && !outcome.run.trailingBlankLines.overflows &&
                  outcome.head.headerError == 0,
              "a configuration or header that must stop the run does stop it", shown);
  const std::string& bulletin = outcome.bulletin;
  requireThat(startsWith(bulletin, outcome.headLines),
              "the bulletin begins with \"{NS\", the header items and the column heading", shown);
  requireThat(bulletin.size() >= outcome.headLines.size() + outcome.tail.size() &&
                  bulletin.substr(bulletin.size() - outcome.tail.size()) == outcome.tail,
              "a complete bulletin ends with the empty lines, the trailer and \"{PB\"", shown);
  std::string_view entries = std::string_view(bulletin).substr(
      outcome.headLines.size(), bulletin.size() - outcome.headLines.size() - outcome.tail.size());
  requireThat(entryLineEnds(entries).back(),
              "every line between the heading and the trailer is an entry line", shown);
}

// A disk that filled up: the bulletin holds what the disk took, which is a prefix of some
// bulletin of whole entry lines: the head cut short, or whole entry lines and then a piece of
// one, or whole entry lines and a piece of the tail.
void checkDiskFull(const Outcome& outcome, const ErrorReport& error) {
  auto shown = [&] { return describe(outcome, error); };
  const std::string& bulletin = outcome.bulletin;
  requireThat(outcome.run.diskRoom && bulletin.size() == *outcome.run.diskRoom,
              "run error 61 comes when the disk is full, with every byte it took", shown);
  if (error.positionNumber == static_cast<int>(Position::WRITE_BULLETIN_HEAD)) {
    requireThat(
        startsWith(outcome.headLines, bulletin) && bulletin.size() < outcome.headLines.size(),
        "a disk full in the head keeps a piece of the head", shown);
    return;
  }
  requireThat(startsWith(bulletin, outcome.headLines),
              "a disk full after the head keeps the whole head", shown);
  std::string_view rest = std::string_view(bulletin).substr(outcome.headLines.size());
  std::vector<bool> ends = entryLineEnds(rest);
  bool fits = false;
  for (std::size_t at = 0; at <= rest.size() && !fits; ++at) {
    if (!ends[at]) continue;
    std::string_view piece = rest.substr(at);
    if (error.positionNumber == static_cast<int>(Position::WRITE_ENTRY_LINE)) {
      fits = piece.size() < 78;
    } else {
      fits = piece.size() < outcome.tail.size() && startsWith(outcome.tail, piece);
    }
  }
  requireThat(fits, "a disk full keeps whole entry lines and a piece of what was being written",
              shown);
}

void checkStop(const Outcome& outcome, const ErrorReport& error) {
  auto shown = [&] { return describe(outcome, error); };
  int n = error.errorNumber;
  auto at = [&](Position position) { return error.positionNumber == static_cast<int>(position); };
  if (n == 6 && (at(Position::READ_MAX_ENTRIES) || at(Position::READ_TRAILING_BLANK_LINES))) {
    const NumberChoice& culprit =
        at(Position::READ_MAX_ENTRIES) ? outcome.run.maxEntries : outcome.run.trailingBlankLines;
    requireThat(
        culprit.overflows && (at(Position::READ_MAX_ENTRIES) || !outcome.run.maxEntries.overflows),
        "run error 6 comes from the first number beyond single precision", shown);
    requireThat(!outcome.bulletinExists, "a configuration error leaves the bulletin alone", shown);
    return;
  }
  requireThat(!outcome.run.maxEntries.overflows && !outcome.run.trailingBlankLines.overflows,
              "a number beyond single precision stops the run while it is read", shown);
  if (n == 61 && (at(Position::WRITE_BULLETIN_HEAD) || at(Position::WRITE_ENTRY_LINE) ||
                  at(Position::WRITE_BULLETIN_TAIL))) {
    checkDiskFull(outcome, error);
    return;
  }
  requireThat((n == 62 || n == 15) && at(Position::READ_HEADER),
              "the run stops only with the errors the failure table allows here", shown);
  requireThat(n == outcome.head.headerError,
              "the header stops the run with the error its items give", shown);
  requireThat(outcome.bulletin == outcome.head.copied,
              "a header that stops the run leaves the header lines copied so far", shown);
}

void runOnce(const RunInput& run) {
  testing::MemoryFileSystem fileSystem;
  std::string configuration = configurationFor(run);
  fileSystem.addFile(CONFIGURATION, configuration);
  fileSystem.addFile(HEADER, run.header);
  fileSystem.addFile(CALLER_LOG, run.callerLog);
  if (run.diskRoom) fileSystem.diskFullAfter(*run.diskRoom);
  testing::SilentBackend backend;
  Screen screen(run.columns, backend);

  runQuorlist({"1"}, fileSystem, screen);

  requireThat(fileSystem.openFileCount() == 0, "no file is left open");
  requireThat(fileSystem.contents(CONFIGURATION) == configuration &&
                  fileSystem.contents(HEADER) == run.header &&
                  fileSystem.contents(CALLER_LOG) == run.callerLog,
              "the run never changes the files it reads");
  std::string bulletin = fileSystem.contents(BULLETIN);
  Outcome outcome{run, bulletin, fileSystem.exists(BULLETIN), expectedHead(run.header), {}, {}};
  outcome.headLines = outcome.head.copied + COLUMN_HEADING_LINE;
  outcome.tail = expectedTail(run.trailingBlankLines.blankLines);
  std::optional<ErrorReport> error = readErrorReport(screen);
  if (!error) {
    checkNormalEnd(outcome);
    return;
  }
  if (outcome.bulletinExists) {
    requireThat(
        startsWith(bulletin, "{NS\r\n") || (run.diskRoom && startsWith("{NS\r\n", bulletin)),
        "the bulletin begins with \"{NS\"", [&] { return describe(outcome, error); });
  }
  checkStop(outcome, *error);
}

}  // namespace
}  // namespace quorlist::fuzz

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  using namespace quorlist::fuzz;
  InputCursor input(data, size);
  runOnce(takeRunInput(input));
  return 0;
}
