#include "diagnosis/fix_trial.h"

#include <tuple>

#include "diagnosis/check_warnings.h"
#include "diagnosis/run_progress.h"

namespace quorlist {

namespace {

// How well a node stands, the better the less: failing or not, then how far a run gets, then
// how many warnings are left.
std::tuple<bool, std::size_t, std::size_t> standingOf(const NodeFacts& facts,
                                                      const NodeWarnings& warnings) {
  const bool fails =
      facts.ending.error.has_value() || warnings.destroysFile || !facts.unforeseeable.empty();
  const std::size_t stepsShort =
      facts.ending.error ? std::size(RUN_ORDER) + 1 - runStep(facts.ending.error->positionNumber)
                         : 0;
  return {fails, stepsShort, warnings.warnings.size()};
}

std::tuple<bool, std::size_t, std::size_t> standingOf(const NodeFacts& facts) {
  NodeWarnings warnings;
  gatherWarnings(facts, warnings);
  return standingOf(facts, warnings);
}

// Makes `path` hold `bytes` on `files`, as an editor that saves it would.
void saveFile(FileSystem& files, const std::string& path, const std::string& bytes) {
  SystemAnswer opened = files.openFile(path, OpenMode::WRITE_CREATE);
  if (opened.failed()) return;
  int handle = static_cast<int>(opened.value);
  files.truncateFile(handle);
  files.writeBytes(handle, bytes.data(), bytes.size());
  files.closeFile(handle);
}

}  // namespace

bool OverlayFixTrial::makesBetter(const FileEdit& edit) {
  AllowingWriteProbe editing;
  WriteOverlay edited(host_, editing);
  saveFile(edited, edit.hostPath, edit.bytes);
  NodeFacts after = checkNode(arguments_, edited, probe_);
  after.user = facts_.user;
  return standingOf(after) < standingOf(facts_);
}

std::optional<Remedy> firstRemedyThatHelps(FixTrial* trial, const std::vector<Remedy>& remedies) {
  for (const Remedy& remedy : remedies) {
    if (trial == nullptr || trial->makesBetter(remedy.edit)) return remedy;
  }
  return std::nullopt;
}

}  // namespace quorlist
