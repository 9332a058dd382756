// quorlist-check --all: every node whose configuration file is in the directory, checked one
// after the other, a line for each and then each node's findings.
#pragma once

#include <string>
#include <vector>

#include "check/check_report.h"
#include "files/file_system.h"

namespace quorlist {

// The node arguments of the configuration files in the current directory: NODE of each
// CALL<NODE>.CFG, its name matched without regard to case; numbers in their order, then any
// other node in byte order.
std::vector<std::string> nodesInDirectory(FileSystem& host);

struct NodeReport {
  std::string node;
  std::string configName;  // the configuration file as its warnings name it: as it is on disk
  CheckReport report;
};

// The report on every node: a line per node (left out by `quiet`), then for each node with
// warnings or an error its name and those lines, made safe for a terminal.
std::string allNodesText(const std::vector<NodeReport>& nodes, bool quiet);

// The worst exit status of the nodes.
int worstStatus(const std::vector<NodeReport>& nodes);

}  // namespace quorlist
