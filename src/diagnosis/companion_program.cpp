#include "diagnosis/companion_program.h"

#include "diagnosis/report_words.h"

namespace quorlist {

UsageErrorWords usageErrorWords(std::string_view program, const std::string& problem) {
  UsageErrorWords words;
  if (!problem.empty()) words.problem = std::string(program) + ": " + problem;
  words.hint = "Try '" + std::string(program) + " --help' for more information.";
  return words;
}

int usageError(std::ostream& errors, std::string_view program, const std::string& problem) {
  const UsageErrorWords words = usageErrorWords(program, problem);
  if (!words.problem.empty()) errors << terminalSafe(words.problem) << "\n";
  errors << terminalSafe(words.hint) << "\n";
  return COMPANION_USAGE_ERROR;
}

}  // namespace quorlist
