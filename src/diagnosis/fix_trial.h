// Advice tried before it is given. A Fix that changes a file of the node (the configuration or
// the header) is made on a write overlay of the host, the node is checked again over it, and
// the Fix is offered only where the node then stands better than it does now: a run gets
// further, or ends as before with fewer warnings. Nothing on the host changes.
#pragma once

#include <optional>
#include <string>
#include <vector>

#include "diagnosis/node_check.h"
#include "diagnosis/write_overlay.h"
#include "files/file_system.h"

namespace quorlist {

// A change of one file: `hostPath` holding `bytes` in place of what it holds.
struct FileEdit {
  std::string hostPath;
  std::string bytes;
};

// A Fix in words and the change that it asks of the sysop.
struct Remedy {
  std::string words;  // what follows "Fix: "
  FileEdit edit;
};

class FixTrial {
 public:
  virtual ~FixTrial() = default;
  // True when the node checks better with `edit` made than without it.
  virtual bool makesBetter(const FileEdit& edit) = 0;
};

// Tries each edit by checking the node `facts` tells of again, with the run's `arguments`, over
// an overlay of `host` that holds the edit; `probe` answers for the writes as before.
class OverlayFixTrial : public FixTrial {
 public:
  OverlayFixTrial(const NodeFacts& facts, const std::vector<std::string>& arguments,
                  FileSystem& host, WriteProbe& probe)
      : facts_(facts), arguments_(arguments), host_(host), probe_(probe) {}
  bool makesBetter(const FileEdit& edit) override;

 private:
  const NodeFacts& facts_;
  std::vector<std::string> arguments_;
  FileSystem& host_;
  WriteProbe& probe_;
};

// The first of `remedies` that the trial finds makes the node better; with no trial, the first.
// Nothing where none does.
std::optional<Remedy> firstRemedyThatHelps(FixTrial* trial, const std::vector<Remedy>& remedies);

}  // namespace quorlist
