/*
 * Words the refusal of a command line and writes output so that a failed write is noticed.
 * refusedOption works out from the option table why getopt_long turned a word down. usageError
 * prints the lines built by usageErrorWords and gives the exit status.
 */
#include "diagnosis/companion_program.h"

#include <getopt.h>

#include <cerrno>
#include <cstring>
#include <vector>

#include "diagnosis/host_view.h"
#include "diagnosis/report_words.h"

namespace quorlist {

UsageErrorWords usageErrorWords(std::string_view program, const std::string& problem) {
  UsageErrorWords words;
  if (!problem.empty()) words.problem = std::string(program) + ": " + problem;
  words.hint = "Try '" + std::string(program) + " --help' for more information.";
  return words;
}

std::string refusedOption(const std::string& word, int shortCode, const option* longOptions) {
  if (word.rfind("--", 0) != 0) {
    return "unknown option '-" + std::string(1, static_cast<char>(shortCode)) + "'";
  }
  // Without '=' find gives npos, and npos - 2 still reaches past the end, so the whole rest is the
  // name; in "--title=x" find gives 7, which leaves the 5 characters "title".
  const std::string name = word.substr(2, word.find('=') - 2);
  std::vector<const option*> matches;
  for (const option* known = longOptions; known->name != nullptr; ++known) {
    // An exact name drops the longer names it begins, so it is not called ambiguous.
    if (name == known->name) {
      matches = {known};
      break;
    }
    if (std::string(known->name).rfind(name, 0) == 0) matches.push_back(known);
  }
  if (matches.empty()) return "unknown option '--" + name + "'";
  if (matches.size() > 1) {
    return "option '--" + name + "' is ambiguous: --" + matches[0]->name + " or --" +
           matches[1]->name;
  }
  const std::string full = std::string("--") + matches[0]->name;
  // One option fits, so its value was the trouble: given where none is taken, or missing.
  if (matches[0]->has_arg == no_argument) return "option '" + full + "' takes no value";
  return "option '" + full + "' wants a value";
}

int usageError(std::ostream& errors, std::string_view program, const std::string& problem) {
  const UsageErrorWords words = usageErrorWords(program, problem);
  if (!words.problem.empty()) errors << terminalSafe(words.problem) << "\n";
  errors << terminalSafe(words.hint) << "\n";
  return COMPANION_USAGE_ERROR;
}

bool writeWhole(std::FILE* stream, const std::string& bytes, std::string& failure, bool asText) {
  if (asText && isConsoleStream(stream)) {
    bool written = writeToConsole(stream, bytes);
    if (!written) failure = "the console took only part of the output";
    return written;
  }
  errno = 0;
  bool written = std::fwrite(bytes.data(), 1, bytes.size(), stream) == bytes.size();
  // fflush stands first in the chain so that it runs even after a short fwrite; a full disk may
  // show only at the flush.
  written = std::fflush(stream) == 0 && written && std::ferror(stream) == 0;
  if (!written) failure = errno != 0 ? std::strerror(errno) : "output failed";
  return written;
}

}  // namespace quorlist
