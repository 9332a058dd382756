#include "run/error_line.h"

#include <gtest/gtest.h>

namespace quorlist {
namespace {

// The line a sysop finds in the system log or the watcher's journal: the node, the report as
// the screen showed it, what the run was doing and what the number means.
TEST(RunErrorLine, NamesTheNodeTheReportAndItsMeaning) {
  EXPECT_EQ(runErrorLine("1", {FILE_NOT_FOUND, 10}),
            "node 1: Error 53 at pgm-ctr: 10: it stopped while opening the configuration file; "
            "error 53 means a file that is only read does not exist: the configuration file "
            "(pgm-ctr 10) or the header file (pgm-ctr 22).");
  EXPECT_EQ(runErrorLine("12", {PATH_NOT_FOUND, 20}),
            "node 12: Error 76 at pgm-ctr: 20: it stopped while opening (creating or emptying) "
            "the bulletin file; error 76 means path not found: a directory named in the path "
            "does not exist, or a part of the path is no directory.");
}

}  // namespace
}  // namespace quorlist
