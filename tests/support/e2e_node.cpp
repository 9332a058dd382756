/*
 * Builds the input files of a test node and, separately, the bytes and screen rows that a run on
 * them should yield. One Call feeds both sides: callRecords turns it into log records and
 * expectedEntryLine into a bulletin line. expectedHead and the trailer constant serve
 * expectedBulletin, which puts a bulletin together, as well as takeBulletinApart, which splits one
 * and names its first fault. The command helpers wrap a ProgramCommand in another program, so they
 * can be nested.
 */
#include "support/e2e_node.h"

#include <sys/stat.h>

#include <algorithm>
#include <cctype>
#include <map>
#include <sstream>
#include <stdexcept>

#include "testing/file_bytes.h"

namespace quorlist::e2e {

namespace {

inline constexpr std::size_t NAME_COLUMNS = 25;
// Counted from 1, so the field's offset is 60; the 16 bytes of "DROPPED CARRIER!" from there give
// the longest line, 76.
inline constexpr std::size_t LAST_FIELD_COLUMN = 61;
inline constexpr std::size_t LONGEST_ENTRY_LINE = 76;

// Only pads, never cuts: bytes already longer than `columns` come back whole and push whatever
// follows to the right.
std::string filledTo(std::string bytes, std::size_t columns) {
  if (bytes.size() < columns) bytes.append(columns - bytes.size(), ' ');
  return bytes;
}

// The speed field: the 12-byte window from 6 bytes before "BAUD" (or "BPS") loses its last two
// bytes, gains " MNP" unless those were ",N", and loses its leading spaces. The window is cut
// from the comma and two spaces that end the city onwards, so it must begin there or later.
std::string speedField(const std::string& speed) {
  // "2400 BAUD,N" gives ",  2400 BAUD,N" with the word at 8, so the window starts at 2 and holds "
  // 2400 BAUD,N". Without its ",N" and the leading space that is "2400 BAUD"; "2400 BAUD,E" would
  // give "2400 BAUD MNP".
  std::string tail = ",  " + speed;
  std::size_t word = tail.find("BAUD");
  if (word == std::string::npos) word = tail.find("BPS");
  if (word == std::string::npos || word < 6) throw std::logic_error("a test speed out of form");
  std::string window = tail.substr(word - 6, 12);
  std::string field = window.substr(0, window.size() - 2);
  if (window.substr(window.size() - 2) != ",N") field += " MNP";
  return field.substr(field.find_first_not_of(' '));
}

// Checks the shape alone, so "99:99:99" passes too. The size test comes first because the indexing
// relies on it.
bool isTime(std::string_view field) {
  if (field.size() != 8 || field[2] != ':' || field[5] != ':') return false;
  for (std::size_t i : {0, 1, 3, 4, 6, 7}) {
    if (std::isdigit(static_cast<unsigned char>(field[i])) == 0) return false;
  }
  return true;
}

// Why `line` is not an entry line of the fixed layout, or "" when it is one.
std::string entryLineFault(const std::string& line) {
  // The length goes first: substr throws when it starts past the end, and at 61 bytes or more the
  // columns read below exist.
  if (line.size() < LAST_FIELD_COLUMN || line.size() > LONGEST_ENTRY_LINE) {
    return "an entry line of " + std::to_string(line.size()) + " bytes";
  }
  if (!isTime(std::string_view(line).substr(NAME_COLUMNS, 8))) return "no time in 26-33";
  if (line.substr(33, 3) != "   ") return "no gap in 34-36";
  return "";
}

// `fault` is written only on failure, so it must come in empty. Bytes after the last CR LF are
// left out of the result, and a CR or LF on its own stays inside its line.
std::vector<std::string> splitLines(const std::string& bytes, std::string& fault) {
  std::vector<std::string> lines;
  std::size_t start = 0;
  while (start < bytes.size()) {
    std::size_t end = bytes.find("\r\n", start);
    if (end == std::string::npos) {
      fault = "bytes after the last line end";
      break;
    }
    lines.push_back(bytes.substr(start, end - start));
    start = end + 2;
  }
  return lines;
}

std::vector<std::string> linesOf(const std::string& block) {
  std::string ignored;
  return splitLines(block, ignored);
}

}  // namespace

std::string callerRecord(std::string_view content) {
  // For a logon record the fixed words and the time take 24 bytes and the default speed 11, which
  // leaves 29 for name and city together.
  if (content.size() > RECORD_SIZE) throw std::logic_error("a caller record over 64 bytes");
  return filledTo(std::string(content), RECORD_SIZE);
}

std::string callRecords(const Call& call) {
  std::string logon = call.name + " on at " + call.time + " from " + call.city + ",  " + call.speed;
  return callerRecord(call.status) + callerRecord("") + callerRecord(logon);
}

std::string callerLog(const std::vector<Call>& oldestFirst) {
  std::string bytes;
  for (const Call& call : oldestFirst)
    bytes += callRecords(call);
  return bytes;
}

// The two numbers are strings so that a test can write any text there, such as "-1".
std::string configuration(const std::string& callerLogPath, const std::string& bulletinPath,
                          const std::string& headerPath, const std::string& maxEntries,
                          const std::string& trailingBlankLines) {
  return callerLogPath + "\r\n" + bulletinPath + "\r\n" + headerPath + "\r\n" + maxEntries +
         "\r\n" + trailingBlankLines + "\r\n";
}

void writeTwoCallNode(const ScratchDirectory& node) {
  configureNode(node, "CALLERS.LOG", "BULLETIN.TXT", "HEADER.TXT");
  node.writeFile("HEADER.TXT", "Welcome\r\nSecond line\r\n");
  node.writeFile("CALLERS.LOG", callerLog({{"MARGE TULLY"}, {"OSCAR PELL"}}));
}

void configureNode(const ScratchDirectory& node, const std::string& callerLogPath,
                   const std::string& bulletinPath, const std::string& headerPath) {
  node.writeFile("CALL1.CFG", configuration(callerLogPath, bulletinPath, headerPath, "10", "2"));
}

std::string expectedEntryLine(const Call& call, bool carrierDropped) {
  // The space is added before filling, so a name of 24 bytes still has one after it and the time
  // starts in column 26.
  std::string line = filledTo(call.name + " ", NAME_COLUMNS) + call.time + "   " + call.city;
  line = filledTo(line, LAST_FIELD_COLUMN - 1);
  return line + (carrierDropped ? "DROPPED CARRIER!" : speedField(call.speed));
}

std::string expectedHead(const std::vector<std::string>& headerLines) {
  std::string bytes = OPENING_LINE;
  for (const std::string& line : headerLines)
    bytes += line + "\r\n";
  return bytes + COLUMN_HEADING_LINE;
}

std::string expectedBulletin(const std::vector<std::string>& headerLines,
                             const std::vector<std::string>& entryLines, int blankLines) {
  std::string bytes = expectedHead(headerLines);
  for (const std::string& line : entryLines)
    bytes += line + "\r\n";
  for (int i = 0; i < blankLines; ++i)
    bytes += "\r\n";
  return bytes + TRAILER_LINES;
}

BulletinParts takeBulletinApart(const std::string& bytes,
                                const std::vector<std::string>& headerLines) {
  BulletinParts parts;
  std::vector<std::string> lines = splitLines(bytes, parts.fault);
  if (!parts.fault.empty()) return parts;
  std::vector<std::string> head = linesOf(expectedHead(headerLines));
  std::vector<std::string> tail = linesOf(TRAILER_LINES);
  // Keeps head and trailer from overlapping and both comparisons below within `lines`. With two
  // header lines the head has 4 lines and the trailer 3, so 7 is the least.
  if (lines.size() < head.size() + tail.size()) {
    parts.fault = "only " + std::to_string(lines.size()) + " lines";
    return parts;
  }
  if (!std::equal(head.begin(), head.end(), lines.begin())) {
    parts.fault = "the head differs";
    return parts;
  }
  if (!std::equal(tail.begin(), tail.end(), lines.end() - static_cast<long>(tail.size()))) {
    parts.fault = "the trailer differs";
    return parts;
  }
  std::size_t line = head.size();
  std::size_t end = lines.size() - tail.size();
  // The first empty line ends the entries. `line` carries on into the next loop, where only empty
  // lines may follow up to the trailer.
  for (; line < end && !lines[line].empty(); ++line) {
    std::string fault = entryLineFault(lines[line]);
    if (!fault.empty()) {
      // `line` counts from 0 and the message from 1.
      parts.fault = fault + " at line " + std::to_string(line + 1);
      return parts;
    }
    parts.entryLines.push_back(lines[line]);
  }
  for (; line < end; ++line, ++parts.blankLines) {
    if (!lines[line].empty()) {
      parts.fault = "text among the empty lines at line " + std::to_string(line + 1);
      return parts;
    }
  }
  return parts;
}

std::string glyphsOf(std::string_view bytes) {
  static const std::map<unsigned char, std::string> PC_GLYPHS = {
      {0x1B, "\u2190"}, {0x7F, "\u2302"}, {0x9B, "\u00A2"}};
  std::string shown;
  for (char byte : bytes) {
    // Where char is signed, 0x9B is negative; the cast makes it 155, which the range test and the
    // map lookup need.
    auto code = static_cast<unsigned char>(byte);
    if (code == 7) continue;
    if (code >= 32 && code < 127) {
      shown += byte;
    } else if (auto glyph = PC_GLYPHS.find(code); glyph != PC_GLYPHS.end()) {
      shown += glyph->second;
    } else {
      // A code without a known glyph stops the test instead of being left out of the expected row.
      throw std::logic_error("no glyph known for code " + std::to_string(code));
    }
  }
  return shown;
}

ProgramCommand asNobody(ProgramCommand command) {
  const std::string id = std::to_string(NOBODY);
  // The original program becomes setpriv's first operand, so it is copied here before
  // command.program is overwritten. Changing ids this way needs a privileged caller.
  std::vector<std::string> arguments = {"--reuid=" + id, "--regid=" + id, "--clear-groups",
                                        command.program};
  arguments.insert(arguments.end(), command.arguments.begin(), command.arguments.end());
  command.program = "setpriv";
  command.arguments = arguments;
  return command;
}

namespace {

// The same command started by the shell under one `ulimit` setting.
ProgramCommand underShellLimit(ProgramCommand command, const std::string& limit) {
  // After -c, sh takes the next operand as $0 and the rest as $@, so the quoted forms pass the
  // program and its arguments on unsplit. The && keeps the program from starting without its
  // limit, and exec puts it in the shell's own process, so a signal sent to that pid or its exit
  // status is the program's.
  std::vector<std::string> arguments = {"-c", "ulimit " + limit + " && exec \"$0\" \"$@\"",
                                        command.program};
  arguments.insert(arguments.end(), command.arguments.begin(), command.arguments.end());
  command.program = "/bin/sh";
  command.arguments = arguments;
  return command;
}

}  // namespace

ProgramCommand withOpenFileLimit(ProgramCommand command, int descriptors) {
  return underShellLimit(std::move(command), "-n " + std::to_string(descriptors));
}

ProgramCommand withFileSizeLimit(ProgramCommand command, int blocks) {
  return underShellLimit(std::move(command), "-f " + std::to_string(blocks));
}

void makeFifo(const std::string& path) {
  // The umask narrows 0666, and a path that already exists makes mkfifo fail.
  if (::mkfifo(path.c_str(), 0666) != 0) throw std::runtime_error("mkfifo failed: " + path);
}

void changeMode(const std::string& path, unsigned mode) {
  // chmod ignores the umask, so the file gets exactly the bits asked for.
  if (::chmod(path.c_str(), static_cast<mode_t>(mode)) != 0) {
    throw std::runtime_error("chmod failed: " + path);
  }
}

}  // namespace quorlist::e2e
