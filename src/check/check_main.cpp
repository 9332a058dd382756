// quorlist-check [--preview [--raw | --html]] [--quiet] NODE: tells the sysop what
// `quorlist NODE` would do in this directory, and why, by running it over an overlay of the
// file system that keeps every change in memory. Nothing on disk changes.
#include <cstdio>
#include <iostream>
#include <string>

#include "check/bulletin_preview.h"
#include "check/check_options.h"
#include "check/check_report.h"
#include "check/host_view.h"
#include "check/node_check.h"
#include "check/report_words.h"
#include "core/version.h"
#include "run/run_sequence.h"

namespace {

using quorlist::CheckReport;
using quorlist::PreviewForm;

int usageError(const std::string& problem) {
  if (!problem.empty()) std::cerr << "quorlist-check: " << problem << "\n";
  std::cerr << "Try 'quorlist-check --help' for more information.\n";
  return quorlist::CHECK_USAGE_ERROR;
}

// Every line made safe for a terminal: a file name in a message cannot act on it.
void printLines(std::ostream& out, const std::vector<std::string>& lines) {
  for (const std::string& line : lines)
    out << quorlist::terminalSafe(line) << "\n";
}

// The report: in full, or with --quiet (and beside a preview) only warnings and errors.
void printReport(std::ostream& out, const CheckReport& report, bool quiet) {
  if (!quiet) printLines(out, report.settings);
  printLines(out, report.warnings);
  if (!quiet || report.endsWithError) printLines(out, report.ending);
}

void printPreview(const quorlist::NodeFacts& facts, PreviewForm form) {
  if (!facts.bulletinWritten) return;
  switch (form) {
    case PreviewForm::RAW:
      quorlist::writeStandardOutputAsBytes();
      std::cout << facts.bulletin;
      break;
    case PreviewForm::HTML:
      std::cout << quorlist::previewAsHtml(facts.bulletin);
      break;
    default:
      std::cout << quorlist::previewAsUtf8(facts.bulletin);
  }
}

}  // namespace

int main(int argc, char** argv) {
  quorlist::CheckOptions options = quorlist::readCheckOptions(argc, argv);
  if (!options.usable) return usageError(options.usageError);
  if (options.help) {
    std::cout << quorlist::CHECK_USAGE;
    return 0;
  }
  if (options.version) {
    std::cout << "quorlist-check " << QUORLIST_PROJECT_VERSION << " (quorlist v"
              << quorlist::VERSION << ")\n";
    return 0;
  }
  if (quorlist::takeNodeArgument(options.operands).length() == 0) {
    return usageError("a NODE is needed, as in: quorlist-check 1");
  }
  quorlist::NodeFacts facts = quorlist::checkNode(
      options.operands, quorlist::hostFileSystemKeepingTimes(), quorlist::hostWriteProbe());
  CheckReport report = quorlist::reportOn(facts);
  if (options.preview == PreviewForm::NONE) {
    printReport(std::cout, report, options.quiet);
  } else {
    printPreview(facts, options.preview);
    printReport(std::cerr, report, true);
  }
  std::cout.flush();
  return report.exitStatus();
}
