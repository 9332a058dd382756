/*
 * Builds a single line from the node, the error report and an explanation, which is the caller's
 * advice or, without any, the error guide's words for the position and the error number.
 */
#include "run/error_line.h"

#include "core/error_guide.h"
#include "output/console_display.h"

namespace quorlist {

std::string runErrorLine(std::string_view node, const RunError& error) {
  std::string line = "node ";
  line.append(node).append(": ").append(errorReportText(error)).append(": it stopped while ");
  line.append(positionMeaning(error.positionNumber)).append("; error ");
  line.append(std::to_string(error.errorNumber)).append(" means ");
  return line.append(errorMeaning(error.errorNumber));
}

std::string runErrorLine(std::string_view node, const RunError& error, const std::string& advice) {
  // Falling back here keeps the line from ending at a bare colon.
  if (advice.empty()) return runErrorLine(node, error);
  std::string line = "node ";
  return line.append(node).append(": ").append(errorReportText(error)).append(": ").append(advice);
}

}  // namespace quorlist
