#include "diagnosis/ending_advice.h"

#include <gtest/gtest.h>

#include "diagnosis/write_overlay.h"
#include "testing/caller_records.h"
#include "testing/host_errors.h"
#include "testing/memory_file_system.h"

namespace quorlist {
namespace {

// The advice points to the warnings "above" only where there are warnings to be shown above it:
// the journal of the watcher gives the advice with the warnings the check finds, and nothing
// else, as the check's report does.
TEST(EndingAdvice, PointsToTheWarningsAboveOnlyWhereThereAreSome) {
  const struct {
    const char* what;
    std::string bulletin;
    std::function<void(testing::MemoryFileSystem&, AllowingWriteProbe&)> shape;
  } cases[] = {
      {"the header refused", "BULLETIN.TXT",
       [](testing::MemoryFileSystem& files, AllowingWriteProbe&) {
         files.failOpen("HEADER.TXT", EACCES);
       }},
      {"the bulletin refused", "BULLETIN.TXT",
       [](testing::MemoryFileSystem&, AllowingWriteProbe& probe) {
         probe.refuse("BULLETIN.TXT", EACCES);
       }},
      {"the bulletin is the caller log", "CALLERS.LOG",
       [](testing::MemoryFileSystem&, AllowingWriteProbe&) {}},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.what);
    testing::MemoryFileSystem files;
    files.addFile("CALL1.CFG", "CALLERS.LOG\r\n" + c.bulletin + "\r\nHEADER.TXT\r\n10\r\n0\r\n");
    files.addFile("CALLERS.LOG",
                  testing::logFromNewest(testing::joinCalls({testing::twoRecordCall("ALICE")})));
    files.addFile("HEADER.TXT", "Welcome\r\n");
    AllowingWriteProbe probe;
    c.shape(files, probe);
    NodeFacts facts = checkNode({"1"}, files, probe);
    ASSERT_TRUE(facts.ending.error);
    NodeWarnings warnings;
    gatherWarnings(facts, warnings);
    const std::string advice = adviceOn(facts);
    EXPECT_EQ(advice.find("above") != std::string::npos, !warnings.warnings.empty())
        << advice << "\n"
        << ::testing::PrintToString(warnings.warnings);
  }
}

}  // namespace
}  // namespace quorlist
