// The command line as a sysop types it by hand: `quorlist --help` and `quorlist --version`
// answer on standard output and leave the terminal and the directory alone; anything else,
// "-h" included, is a node argument.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "core/version.h"
#include "support/e2e_node.h"
#include "support/tmux_session.h"

namespace quorlist::e2e {
namespace {

const std::string EARLIER_LINE = "what the terminal showed before";

TEST(CommandLine, HelpAndVersionAloneAnswerOnStandardOutputAndTouchNothing) {
  struct Case {
    std::vector<std::string> arguments;
    std::string outputStart;
    std::string outputEnd;
  } cases[] = {
      {{"--help"}, "Usage: quorlist NODE\n       quorlist --help | --version\n", "quorlist(1).\n"},
      {{"--version"},
       std::string("quorlist ") + PROJECT_VERSION,
       std::string(" (v") + VERSION + ")\n"},
  };
  TmuxSession tmux;
  for (const Case& c : cases) {
    SCOPED_TRACE(c.arguments.front());
    ScratchDirectory node;
    ProgramCommand command{c.arguments, node.path()};
    command.shellBefore = "echo '" + EARLIER_LINE + "'";
    TerminalRun run = tmux.run(command);
    ASSERT_TRUE(run.ended);
    EXPECT_EQ(run.exitStatus, 0);
    EXPECT_EQ(run.standardOutput.rfind(c.outputStart, 0), 0u) << run.standardOutput;
    ASSERT_GE(run.standardOutput.size(), c.outputEnd.size());
    EXPECT_EQ(run.standardOutput.substr(run.standardOutput.size() - c.outputEnd.size()),
              c.outputEnd);
    EXPECT_EQ(run.standardError, "");
    EXPECT_EQ(run.row(1), EARLIER_LINE);
    EXPECT_FALSE(run.bell);
    EXPECT_TRUE(node.entries().empty());
  }
}

// Each of these is a node: the run looks for its configuration file and reports it missing.
TEST(CommandLine, EverythingElseIsANodeArgument) {
  TmuxSession tmux;
  for (const std::vector<std::string>& arguments :
       std::vector<std::vector<std::string>>{{"-h"}, {"--HELP"}, {"--help", "1"}, {"--version "}}) {
    SCOPED_TRACE(arguments.front());
    ScratchDirectory node;
    TerminalRun run = tmux.run({arguments, node.path()});
    ASSERT_TRUE(run.ended);
    EXPECT_EQ(run.exitStatus, 0);
    EXPECT_EQ(run.standardOutput, "");
    EXPECT_EQ(run.row(2), "Error 53 at pgm-ctr: 10");
  }
}

}  // namespace
}  // namespace quorlist::e2e
