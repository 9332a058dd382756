// A board node on real files, for the end-to-end tests: caller records as the board writes
// them, a node's configuration, the bulletin a run must write (built from the layout rules, not
// from the program), a check that a bulletin is whole and well formed, and ways to start the
// program as a board might (as a user who is not root, with few file descriptors to spare).
#pragma once

#include <string>
#include <string_view>
#include <vector>

#include "core/version.h"
#include "support/tmux_session.h"

namespace quorlist::e2e {

inline constexpr std::size_t RECORD_SIZE = 64;
inline constexpr int NOBODY = 65534;

// `content` filled up with spaces to 64 bytes; longer content is a mistake in the test.
std::string callerRecord(std::string_view content);

// One call as the board appends it, oldest record first: the status record, the joined record
// and the entry record holding "NAME on at TIME from CITY,  SPEED".
struct Call {
  std::string name;
  std::string city = "CASPER, WY";
  std::string speed = "2400 BAUD,N";
  std::string time = "21:04:33";
  std::string status = "     Logoff 21:30:12  Used 9 min";
};
std::string callRecords(const Call& call);
// The calls' records, the first call the oldest.
std::string callerLog(const std::vector<Call>& oldestFirst);

// A configuration file: the five items, one per line, each ended by CR LF.
std::string configuration(const std::string& callerLogPath, const std::string& bulletinPath,
                          const std::string& headerPath, const std::string& maxEntries,
                          const std::string& trailingBlankLines);

// Node 1 in which a run lists two calls: CALL1.CFG with relative paths (CALLERS.LOG,
// BULLETIN.TXT, HEADER.TXT, up to 10 calls, 2 blank lines), a header of two lines and a caller
// log of two calls. No bulletin yet.
void writeTwoCallNode(const ScratchDirectory& node);
// Node 1's CALL1.CFG with these three paths and the numbers of writeTwoCallNode.
void configureNode(const ScratchDirectory& node, const std::string& callerLogPath,
                   const std::string& bulletinPath, const std::string& headerPath);

// The bulletin's fixed lines, each with its CR LF. Inline, so that constants of the tests built
// from them are initialised after them.
inline const std::string OPENING_LINE = "{NS\r\n";
inline const std::string COLUMN_HEADING_LINE =
    " WHO                      TIME ON      FROM                 BAUD RATE\r\n";
// Both trailer lines and the closing line.
inline const std::string TRAILER_LINES = std::string("Last Callers Log v") + quorlist::VERSION +
                                         " - quorlist\r\n" +
                                         "Updated after every call: see who was on before you.\r\n"
                                         "{PB\r\n";

// The entry line of a call that keeps to the board's pattern (name under 25 bytes, city of at
// most 24 bytes ended by a comma and two spaces, a speed of "digits BAUD,N" or "digits BPS,N"):
// name and its space to column 25, time, three spaces, city to column 60, then the speed or
// "DROPPED CARRIER!".
std::string expectedEntryLine(const Call& call, bool carrierDropped = false);

// "{NS", the header lines, the column heading, the entry lines, the empty lines, the trailer.
std::string expectedBulletin(const std::vector<std::string>& headerLines,
                             const std::vector<std::string>& entryLines, int blankLines);
// The head alone, as a run that stops after writing it leaves the bulletin.
std::string expectedHead(const std::vector<std::string>& headerLines);

// A bulletin taken apart. `fault` is empty when the bytes are whole and well formed: CR LF line
// ends throughout and nothing after the last, the opening line, the header lines given, the
// column heading, entry lines in the fixed layout, empty lines, the trailer and the closing line.
struct BulletinParts {
  std::string fault;
  std::vector<std::string> entryLines;
  int blankLines = 0;
};
BulletinParts takeBulletinApart(const std::string& bytes,
                                const std::vector<std::string>& headerLines);

// The screen row that shows `bytes` on a UTF-8 terminal: printable ASCII as itself, the few
// other codes the tests use as their PC glyphs, the bell as nothing.
std::string glyphsOf(std::string_view bytes);

// The same command started as user and group nobody, without supplementary groups.
ProgramCommand asNobody(ProgramCommand command);
// The same command started with at most `descriptors` open file descriptors (RLIMIT_NOFILE).
ProgramCommand withOpenFileLimit(ProgramCommand command, int descriptors);
// The same command started with files limited to `blocks` 512-byte blocks (RLIMIT_FSIZE).
ProgramCommand withFileSizeLimit(ProgramCommand command, int blocks);

// Makes a named pipe, or changes a file's permission bits; a failure throws.
void makeFifo(const std::string& path);
void changeMode(const std::string& path, unsigned mode);

}  // namespace quorlist::e2e
