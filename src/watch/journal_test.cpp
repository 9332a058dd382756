#include "watch/journal.h"

#include <gtest/gtest.h>

#include <sstream>

namespace quorlist {
namespace {

// Each line leads with the journal's priority or with the time, and no byte of a file name can
// act on the terminal or the journal it goes to.
TEST(Journal, EachLineLeadsWithItsPriorityOrTheTimeAndIsMadeSafe) {
  const struct {
    bool forJournald;
    bool isError;
    const char* line;
    const char* written;
  } cases[] = {
      {true, false, "node 1: listed 2 calls", "<6>node 1: listed 2 calls\n"},
      {true, true, "node 1: Error 53 at pgm-ctr: 10", "<3>node 1: Error 53 at pgm-ctr: 10\n"},
      {false, true, "node 1: Error 53 at pgm-ctr: 10", "12:00 node 1: Error 53 at pgm-ctr: 10\n"},
      {true, false, "to \x1b]0;owned\x07LOG\nx", "<6>to <x1B>]0;owned<x07>LOG<LF>x\n"},
  };
  for (const auto& c : cases) {
    std::ostringstream out;
    Journal journal(out, c.forJournald, [] { return std::string("12:00"); });
    c.isError ? journal.error(c.line) : journal.info(c.line);
    EXPECT_EQ(out.str(), c.written);
  }
}

}  // namespace
}  // namespace quorlist
