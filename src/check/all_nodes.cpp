/*
 * Finds the nodes configured in the current directory and sums up their finished checks as one
 * text and one exit status. nodesInDirectory filters, sorts and dedupes the names; the NodeReports
 * built for nodes then go to allNodesText and worstStatus, which read them in the order given. No
 * state is kept between calls.
 */
#include "check/all_nodes.h"

#include <algorithm>

#include "core/ascii.h"
#include "diagnosis/report_words.h"

namespace quorlist {

namespace {

constexpr std::string_view PREFIX = "CALL";
constexpr std::string_view SUFFIX = ".CFG";

bool isNumber(const std::string& node) {
  return node.find_first_not_of("0123456789") == std::string::npos;
}

// Numbers first, by value (as long as they are not too long to compare by length), then the rest.
bool nodeOrder(const std::string& a, const std::string& b) {
  // Digit strings are compared without conversion, so a long one cannot overflow: the shorter goes
  // first, and equal lengths compare byte by byte, which puts 2 before 10 and 10 before 12.
  if (isNumber(a) != isNumber(b)) return isNumber(a);
  if (isNumber(a) && a.size() != b.size()) return a.size() < b.size();
  return a < b;
}

std::string lines(const std::vector<std::string>& all) {
  std::string text;
  for (const std::string& line : all)
    text += terminalSafe(line) + "\n";
  return text;
}

// "a run would list 2 calls ...", from the ending's first line.
std::string endingInBrief(const CheckReport& report) {
  if (report.ending.empty()) return "";
  std::string first = report.ending.front();
  if (!first.empty()) first[0] = lowerAscii(first[0]);
  return first;
}

}  // namespace

std::vector<std::string> nodesInDirectory(FileSystem& host) {
  std::vector<std::string> names;
  std::vector<std::string> nodes;
  if (host.listDirectory(".", names).failed()) return nodes;
  for (const std::string& name : names) {
    std::string upper = upperAsciiOf(name);
    // The size test also refuses CALL.CFG itself (8 bytes, 4 + 4), so a node is never empty.
    if (upper.size() <= PREFIX.size() + SUFFIX.size() || !upper.starts_with(PREFIX) ||
        !upper.ends_with(SUFFIX)) {
      continue;
    }
    nodes.push_back(name.substr(PREFIX.size(), name.size() - PREFIX.size() - SUFFIX.size()));
  }
  std::sort(nodes.begin(), nodes.end(), nodeOrder);
  // CALL1.CFG and call1.cfg side by side both give 1. unique drops only neighbours, so the sort
  // has to come first.
  nodes.erase(std::unique(nodes.begin(), nodes.end()), nodes.end());
  return nodes;
}

std::string allNodesText(const std::vector<NodeReport>& nodes, bool quiet) {
  std::string text;
  if (!quiet) {
    for (const NodeReport& node : nodes) {
      text += terminalSafe("Node " + node.node + ": " +
                           counted(node.report.warnings.size(), "warning", "warnings") + "; " +
                           endingInBrief(node.report)) +
              "\n";
    }
  }
  for (const NodeReport& node : nodes) {
    if (node.report.warnings.empty() && !node.report.endingNeedsNotice()) continue;
    // Parts one section from the text before it, so a quiet report does not open with an empty
    // line.
    if (!text.empty()) text.append("\n");
    std::string heading = "Node ";
    heading.append(node.node).append(" (").append(node.configName).append("):");
    text.append(terminalSafe(heading)).append("\n");
    text += lines(node.report.warnings);
    if (node.report.endingNeedsNotice()) text += lines(node.report.ending);
  }
  return text;
}

// Statuses compare as numbers, the larger being the worse; an empty list gives CHECK_CLEAN.
int worstStatus(const std::vector<NodeReport>& nodes) {
  int worst = CHECK_CLEAN;
  for (const NodeReport& node : nodes)
    worst = std::max(worst, node.report.exitStatus());
  return worst;
}

}  // namespace quorlist
