// quorlist-check on an arbitrary configuration file, header file and caller log, then the real
// run on the same files. The input is taken apart as: two bytes for the configuration's length,
// the configuration, two bytes for the header's length, the header, and the rest as the caller
// log; a byte of switches says whether an earlier bulletin is there and where the two symbolic
// links L1 and L2 lead, if they are there (to a file, a name not made yet, a missing folder, the
// other link, a folder, a folder's name with a separator after it), so that the configuration
// can name them.
//
// Whatever the files hold, the check must return without touching the files it looks at (no
// write, no new file, nothing left open), must predict exactly the ending of the run that
// follows (the same error report or none, the same number of listed calls) and the bulletin it
// writes byte for byte, and every line of its report must be safe to show on a terminal.
#include <cstdint>
#include <string>
#include <vector>

#include "check/check_report.h"
#include "diagnosis/node_check.h"
#include "diagnosis/report_words.h"
#include "diagnosis/write_overlay.h"
#include "fuzz/fuzz_check.h"
#include "output/screen.h"
#include "run/run_sequence.h"
#include "testing/memory_file_system.h"
#include "testing/silent_backend.h"

namespace quorlist::fuzz {
namespace {

const std::string CONFIGURATION = "CALL1.CFG";
const std::string HEADER = "HEAD";
const std::string CALLER_LOG = "LOG";
const std::string EARLIER_BULLETIN = "BULL";
const std::string FOLDER = "DIR";
const std::string LINKS[] = {"L1", "L2"};
// What a link holds, by its three bits of the switches; 0 is no link.
const char* const LINK_TARGETS[] = {nullptr, "LOG", "NEW", "NOPE/NEW", "", "DIR", "DIR/", "HEAD"};
constexpr int OTHER_LINK = 4;

struct CheckInput {
  std::string configuration;
  std::string header;
  std::string callerLog;
  bool earlierBulletin;
  int linkTargets[2];
};

CheckInput takeCheckInput(InputCursor& input) {
  CheckInput check;
  unsigned switches = input.takeByte();
  check.earlierBulletin = (switches & 1) != 0;
  check.linkTargets[0] = static_cast<int>((switches >> 1) & 7);
  check.linkTargets[1] = static_cast<int>((switches >> 4) & 7);
  check.configuration = input.takeBytes(static_cast<std::uint16_t>(input.takeInt16()) % 512);
  check.header = input.takeBytes(static_cast<std::uint16_t>(input.takeInt16()) % 1024);
  check.callerLog = input.takeBytes(input.left());
  return check;
}

std::vector<std::string> namesHere(testing::MemoryFileSystem& files) {
  std::vector<std::string> names;
  files.listDirectory(".", names);
  return names;
}

std::string endingText(const RunEnding& ending) {
  std::string text = ending.error ? "Error " + std::to_string(ending.error->errorNumber) + " at " +
                                        std::to_string(ending.error->positionNumber)
                                  : std::string("no error");
  return text + ", " + std::to_string(ending.listedCalls) + " listed";
}

void requireSafeLines(const std::vector<std::string>& lines) {
  for (const std::string& line : lines) {
    std::string shown = terminalSafe(line);
    for (unsigned char byte : shown) {
      requireThat(byte >= 32 && byte != 127, "every line of the report is safe for a terminal",
                  [&] { return showBytes(shown); });
    }
  }
}

void checkOnce(const CheckInput& input) {
  testing::MemoryFileSystem files;
  files.addFile(CONFIGURATION, input.configuration);
  files.addFile(HEADER, input.header);
  files.addFile(CALLER_LOG, input.callerLog);
  if (input.earlierBulletin) files.addFile(EARLIER_BULLETIN, "an earlier bulletin\r\n");
  files.addDirectory(FOLDER);
  for (int link = 0; link < 2; ++link) {
    int target = input.linkTargets[link];
    if (target == 0) continue;
    files.addLink(LINKS[link], target == OTHER_LINK ? LINKS[1 - link] : LINK_TARGETS[target]);
  }
  std::vector<std::string> before = namesHere(files);
  AllowingWriteProbe probe;

  NodeFacts facts = checkNode({"1"}, files, probe);
  OverlayFixTrial trial(facts, {"1"}, files, probe);
  CheckReport report = reportOn(facts, &trial);

  requireThat(files.writeCalls() == 0 && files.openFileCount() == 0 && namesHere(files) == before,
              "the check writes nothing, creates nothing and leaves nothing open");
  requireThat(files.contents(CONFIGURATION) == input.configuration &&
                  files.contents(HEADER) == input.header &&
                  files.contents(CALLER_LOG) == input.callerLog,
              "the check changes no file it reads");
  requireSafeLines(report.settings);
  requireSafeLines(report.warnings);
  requireSafeLines(report.ending);
  requireThat(!facts.ending.error || report.exitStatus() == CHECK_FAILS,
              "a run that would stop makes exit status 2");

  testing::SilentBackend backend;
  Screen screen(WIDE_SCREEN_COLUMNS, backend);
  RunEnding real = runQuorlist({"1"}, files, screen);

  requireThat(endingText(real) == endingText(facts.ending), "the run ends as the check said", [&] {
    return endingText(facts.ending) + " predicted, " + endingText(real) + " run";
  });
  if (facts.bulletinWritten) {
    std::string written = files.contents(facts.bulletinPath);
    requireThat(written == facts.bulletin, "the run writes the bulletin the check previewed", [&] {
      return showBytes(facts.bulletin) + "\npredicted, run:\n" + showBytes(written);
    });
  }
}

}  // namespace
}  // namespace quorlist::fuzz

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  using namespace quorlist::fuzz;
  InputCursor input(data, size);
  checkOnce(takeCheckInput(input));
  return 0;
}
