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
            "(pgm-ctr 10) or the header file (pgm-ctr 22); on Windows also a named pipe that no "
            "program offers, given as the bulletin (pgm-ctr 20).");
  EXPECT_EQ(runErrorLine("12", {PATH_NOT_FOUND, 20}),
            "node 12: Error 76 at pgm-ctr: 20: it stopped while opening (creating or emptying) "
            "the bulletin file; error 76 means path not found: a directory named in the path "
            "does not exist, or a part of the path is no directory.");
}

// Where the check says what the error means for the node, the line gives its words instead.
TEST(RunErrorLine, GivesTheChecksAdviceWhereThereIsSome) {
  EXPECT_EQ(runErrorLine("1", {FILE_NOT_FOUND, 22}, "HEADR.TXT does not exist. Fix: create it."),
            "node 1: Error 53 at pgm-ctr: 22: HEADR.TXT does not exist. Fix: create it.");
  EXPECT_EQ(runErrorLine("1", {FILE_NOT_FOUND, 10}, ""), runErrorLine("1", {FILE_NOT_FOUND, 10}));
}

}  // namespace
}  // namespace quorlist
