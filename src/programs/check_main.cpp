// quorlist-check [--preview [--raw | --html]] [--quiet] NODE: tells the sysop what
// `quorlist NODE` would do in this directory, and why, by running it over an overlay of the
// file system that keeps every change in memory. Nothing on disk changes.
#include <cstdio>
#include <iostream>
#include <string>

#include "check/all_nodes.h"
#include "check/check_options.h"
#include "check/check_report.h"
#include "core/version.h"
#include "diagnosis/companion_program.h"
#include "diagnosis/host_view.h"
#include "diagnosis/node_check.h"
#include "diagnosis/report_words.h"
#include "output/bulletin_page.h"
#include "run/run_sequence.h"

namespace {

using quorlist::CheckReport;
using quorlist::PreviewForm;

int usageError(const std::string& problem) {
  return quorlist::usageError(std::cerr, "quorlist-check", problem);
}

// Every line made safe for a terminal: a file name in a message cannot act on it.
std::string linesOf(const std::vector<std::string>& lines) {
  std::string text;
  for (const std::string& line : lines)
    text += quorlist::terminalSafe(line) + "\n";
  return text;
}

// The report: in full, or with --quiet (and beside a preview) only warnings and errors.
std::string reportText(const CheckReport& report, bool quiet) {
  std::string text;
  if (!quiet) text += linesOf(report.settings);
  text += linesOf(report.warnings);
  if (!quiet || report.endingNeedsNotice()) text += linesOf(report.ending);
  return text;
}

std::string previewText(const quorlist::NodeFacts& facts, PreviewForm form,
                        const std::string& title) {
  if (!facts.bulletinWritten) return "";
  switch (form) {
    case PreviewForm::RAW:
      return facts.bulletin;
    case PreviewForm::HTML:
      return title.empty() ? quorlist::previewAsHtml(facts.bulletin)
                           : quorlist::previewAsHtml(facts.bulletin, title);
    default:
      return quorlist::previewAsUtf8(facts.bulletin);
  }
}

// A check whose findings did not reach its reader has failed, whatever it found.
int writeFindings(const std::string& output, const std::string& errors, int status,
                  bool outputAsText = true) {
  std::string failure;
  if (!quorlist::writeWhole(stdout, output, failure, outputAsText)) {
    std::fprintf(stderr, "quorlist-check: write error: %s\n", failure.c_str());
    return quorlist::CHECK_FAILS;
  }
  quorlist::writeWhole(stderr, errors, failure);
  return status;
}

int checkAllNodes(bool quiet) {
  std::vector<quorlist::NodeReport> nodes;
  for (const std::string& node :
       quorlist::nodesInDirectory(quorlist::hostFileSystemKeepingTimes())) {
    quorlist::NodeFacts facts = quorlist::checkNode({node}, quorlist::hostFileSystemKeepingTimes(),
                                                    quorlist::hostWriteProbe());
    facts.user = quorlist::checkingUser();
    quorlist::OverlayFixTrial trial(facts, {node}, quorlist::hostFileSystemKeepingTimes(),
                                    quorlist::hostWriteProbe());
    nodes.push_back({node, quorlist::configShown(facts), quorlist::reportOn(facts, &trial)});
  }
  if (nodes.empty()) {
    std::fprintf(stderr, "quorlist-check: no node here: no CALL<n>.CFG in this directory\n");
    return quorlist::CHECK_FAILS;
  }
  return writeFindings(quorlist::allNodesText(nodes, quiet), "", quorlist::worstStatus(nodes));
}

}  // namespace

int main(int argc, char** argv) {
  quorlist::CheckOptions options = quorlist::readCheckOptions(argc, argv);
  if (!options.usable) return usageError(options.usageError);
  if (options.help) return writeFindings(quorlist::CHECK_USAGE, "", 0);
  if (options.version) {
    return writeFindings(std::string("quorlist-check ") + quorlist::PROJECT_VERSION +
                             " (quorlist v" + quorlist::VERSION + ")\n",
                         "", 0);
  }
  if (options.allNodes) return checkAllNodes(options.quiet);
  if (quorlist::takeNodeArgument(options.operands).length() == 0) {
    return usageError("a NODE is needed, as in: quorlist-check 1");
  }
  quorlist::NodeFacts facts = quorlist::checkNode(
      options.operands, quorlist::hostFileSystemKeepingTimes(), quorlist::hostWriteProbe());
  facts.user = quorlist::checkingUser();
  quorlist::OverlayFixTrial trial(facts, options.operands, quorlist::hostFileSystemKeepingTimes(),
                                  quorlist::hostWriteProbe());
  CheckReport report = quorlist::reportOn(facts, &trial);
  if (options.preview == PreviewForm::NONE) {
    return writeFindings(reportText(report, options.quiet), "", report.exitStatus());
  }
  if (options.preview == PreviewForm::RAW) quorlist::writeStandardOutputAsBytes();
  return writeFindings(previewText(facts, options.preview, options.title), reportText(report, true),
                       report.exitStatus(), options.preview != PreviewForm::RAW);
}
