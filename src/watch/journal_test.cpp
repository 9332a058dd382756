#include "watch/journal.h"

#include <gtest/gtest.h>

#include <sstream>
#include <string>
#include <vector>

namespace quorlist {
namespace {

// Each line leads with the journal's priority or with the time, and no byte of a file name can
// act on the terminal or the journal it goes to; a quiet journal leaves out the info lines.
TEST(Journal, EachLineLeadsWithItsPriorityOrTheTimeAndIsMadeSafe) {
  enum Kind { INFO, WARNING, ERROR };
  const struct {
    bool forJournald;
    bool quiet;
    Kind kind;
    const char* line;
    const char* written;
  } cases[] = {
      {true, false, INFO, "node 1: listed 2 calls", "<6>node 1: listed 2 calls\n"},
      {true, false, ERROR, "node 1: Error 53 at pgm-ctr: 10",
       "<3>node 1: Error 53 at pgm-ctr: 10\n"},
      {false, false, ERROR, "node 1: Error 53 at pgm-ctr: 10",
       "12:00 node 1: Error 53 at pgm-ctr: 10\n"},
      {true, false, WARNING, "node 1: CALL1.CFG:4: warning: x",
       "<4>node 1: CALL1.CFG:4: warning: x\n"},
      {true, false, INFO, "to \x1b]0;owned\x07LOG\nx", "<6>to <x1B>]0;owned<x07>LOG<LF>x\n"},
      // Quiet, only what is not well is written.
      {false, true, INFO, "node 1: listed 2 calls", ""},
      {false, true, WARNING, "node 1: CALL1.CFG:4: warning: x",
       "12:00 node 1: CALL1.CFG:4: warning: x\n"},
      {true, true, ERROR, "node 1: Error 53 at pgm-ctr: 10",
       "<3>node 1: Error 53 at pgm-ctr: 10\n"},
  };
  for (const auto& c : cases) {
    std::ostringstream out;
    Journal journal(
        out, c.forJournald, [] { return std::string("12:00"); }, c.quiet);
    if (c.kind == INFO) journal.info(c.line);
    if (c.kind == WARNING) journal.warning(c.line);
    if (c.kind == ERROR) journal.error(c.line);
    EXPECT_EQ(out.str(), c.written);
  }
}

// Where nobody reads standard error, the error lines alone go to the system log too, made safe,
// without the time or the priority.
TEST(Journal, ErrorLinesAlsoGoWhereTheyAreKept) {
  std::ostringstream out;
  std::vector<std::string> kept;
  Journal journal(
      out, false, [] { return std::string("12:00"); }, false,
      [&kept](const std::string& line) { kept.push_back(line); });
  journal.info("node 1: listed 2 calls");
  journal.warning("node 1: CALL1.CFG:4: warning: x");
  journal.error("node 1: Error 53 at pgm-ctr: 22: \x1b[2J");
  EXPECT_EQ(kept, std::vector<std::string>{"node 1: Error 53 at pgm-ctr: 22: <x1B>[2J"});
  EXPECT_NE(out.str().find("12:00 node 1: Error 53"), std::string::npos);
}

}  // namespace
}  // namespace quorlist
