/*
 * Decides when the check is asked again and which of its warnings are worth saying. askAgain
 * compares the files with those stored by the last take, and take reduces each warning to its kind
 * and compares the kinds with those said last. Both therefore depend on take being called after
 * each check.
 */
#include "watch/warnings_said.h"

#include <algorithm>

namespace quorlist {

namespace {

bool isDigit(char c) {
  return c >= '0' && c <= '9';
}

// `now` is `checked` with the caller log grown: the same file, longer, and nothing else changed.
bool onlyTheLogGrew(const std::vector<FileState>& checked, const std::vector<FileState>& now) {
  if (checked.size() != now.size()) return false;
  bool grew = false;
  for (std::size_t i = 0; i < now.size(); ++i) {
    const FileState& before = checked[i];
    const FileState& after = now[i];
    if (before == after) continue;
    const bool longerLog = after.role == WatchedRole::CALLER_LOG && before.role == after.role &&
                           before.hostPath == after.hostPath && before.exists && after.exists &&
                           before.stamp.identity == after.stamp.identity && before.stamp.size > 0 &&
                           after.stamp.size > before.stamp.size;
    if (!longerLog) return false;
    grew = true;
  }
  return grew;
}

}  // namespace

// Each run of digits becomes one "#": "22 lines (1,089 bytes)" gives "# lines (# bytes)". A comma
// counts as part of the number only when a digit follows, so "10, then" gives "#, then".
std::string warningKind(const std::string& warning) {
  std::string kind;
  for (std::size_t i = 0; i < warning.size(); ++i) {
    if (!isDigit(warning[i])) {
      kind += warning[i];
      continue;
    }
    // A count, with the commas between its groups of digits.
    while (i + 1 < warning.size() &&
           (isDigit(warning[i + 1]) ||
            (warning[i + 1] == ',' && i + 2 < warning.size() && isDigit(warning[i + 2]))))
      ++i;
    kind += '#';
  }
  return kind;
}

// True until the first take, and also when nothing changed at all, since onlyTheLogGrew wants real
// growth.
bool WarningsSaid::askAgain(const std::vector<FileState>& now) const {
  return !said_ || !onlyTheLogGrew(checked_, now);
}

std::vector<std::string> WarningsSaid::take(const std::vector<std::string>& warnings,
                                            const std::vector<FileState>& now, bool& cleared) {
  checked_ = now;
  std::vector<std::string> toSay, kinds;
  for (const std::string& warning : warnings) {
    std::string kind = warningKind(warning);
    if (std::find(kinds.begin(), kinds.end(), kind) != kinds.end()) continue;
    kinds.push_back(kind);
    toSay.push_back(warning);
  }
  cleared = false;
  // The order of the kinds counts too. When the lists differ, every current warning is said,
  // including those said before.
  if (said_ == kinds) return {};
  cleared = toSay.empty() && said_ && !said_->empty();
  said_ = std::move(kinds);
  return toSay;
}

}  // namespace quorlist
