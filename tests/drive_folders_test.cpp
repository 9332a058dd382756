// Drive letters of a board run in a DOS emulator: a configuration written with the emulator's
// paths finds its files in the folders that QUORLIST_DRIVE_<letter> names, matched without
// regard to case below them, never above them; a drive without a folder keeps the
// letter-dropping rule, and a folder that is not there stops the run with error 76.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "support/e2e_node.h"
#include "support/tmux_session.h"

namespace quorlist::e2e {
namespace {

const std::vector<Call> CALLS = {{"MARGE TULLY"}, {"OSCAR PELL"}};
const std::string BULLETIN =
    expectedBulletin({"Welcome"}, {expectedEntryLine(CALLS[1]), expectedEntryLine(CALLS[0])}, 1);

struct DriveCase {
  const char* what;
  std::vector<std::string> items;        // caller log, bulletin, header
  std::vector<std::string> environment;  // with "@" for the node's directory
  std::string workingDirectory;          // below the node's directory
  std::string bulletin;                  // where the bulletin lands, below the node's directory
};

// The node keeps the emulator's drive C: in drive_c/, its board files in drive_c/bbs/ in lower
// case; the configuration sits where the run starts.
void writeDriveNode(const ScratchDirectory& node, const DriveCase& c) {
  node.makeDirectory("drive_c/bbs");
  node.writeFile("drive_c/bbs/callers.log", callerLog(CALLS));
  node.writeFile("drive_c/bbs/header.txt", "Welcome\r\n");
  node.makeDirectory("elsewhere");
  node.writeFile(c.workingDirectory + "/CALL1.CFG",
                 configuration(c.items[0], c.items[1], c.items[2], "10", "1"));
}

std::vector<std::string> environmentFor(const ScratchDirectory& node, const DriveCase& c) {
  std::vector<std::string> environment = {"LANG=C.UTF-8"};
  for (std::string setting : c.environment) {
    if (auto at = setting.find('@'); at != std::string::npos) setting.replace(at, 1, node.path());
    environment.push_back(setting);
  }
  return environment;
}

const DriveCase WRITTEN[] = {
    {"absolute paths on a mapped drive, run from outside it",
     {"C:\\BBS\\CALLERS.LOG", "C:\\BBS\\LASTCALL.TXT", "c:\\Bbs\\Header.Txt"},
     {"QUORLIST_DRIVE_C=@/drive_c/"},
     "elsewhere",
     "drive_c/bbs/LASTCALL.TXT"},
    {"drive-relative paths, run in the board's directory on that drive",
     {"C:CALLERS.LOG", "C:LASTCALL.TXT", "C:HEADER.TXT"},
     {"QUORLIST_DRIVE_c=@/drive_c"},
     "drive_c/bbs",
     "drive_c/bbs/LASTCALL.TXT"},
    // As on DOS, ".." at the drive's root stays there: no path leads out of the drive's folder.
    {"\"..\" above the root of a mapped drive",
     {"C:\\..\\..\\BBS\\CALLERS.LOG", "C:\\..\\..\\LASTCALL.TXT",
      "C:\\BBS\\..\\..\\BBS\\HEADER.TXT"},
     {"QUORLIST_DRIVE_C=@/drive_c"},
     "elsewhere",
     "drive_c/LASTCALL.TXT"},
    {"\"..\" above the root of a mapped drive, drive-relative from the board's directory",
     {"C:..\\..\\..\\BBS\\CALLERS.LOG", "C:..\\..\\LASTCALL.TXT", "C:HEADER.TXT"},
     {"QUORLIST_DRIVE_C=@/drive_c"},
     "drive_c/bbs",
     "drive_c/LASTCALL.TXT"},
    {"an unmapped drive: the letter is dropped",
     {"E:CALLERS.LOG", "E:LASTCALL.TXT", "E:HEADER.TXT"},
     {"QUORLIST_DRIVE_C=@/elsewhere"},
     "drive_c/bbs",
     "drive_c/bbs/LASTCALL.TXT"},
};

TEST(DriveFolders, TheBulletinLandsWhereTheDrivesFolderSays) {
  TmuxSession terminal;
  for (const DriveCase& c : WRITTEN) {
    SCOPED_TRACE(c.what);
    ScratchDirectory node;
    writeDriveNode(node, c);
    ProgramCommand command{{"1"}, node.at(c.workingDirectory)};
    command.environment = environmentFor(node, c);

    TerminalRun run = terminal.run(command);

    ASSERT_TRUE(run.ended);
    EXPECT_EQ(run.exitStatus, 0);
    EXPECT_EQ(run.standardOutput, "");
    EXPECT_EQ(node.readFile(c.bulletin), BULLETIN);
  }
}

TEST(DriveFolders, AFolderThatIsNotThereIsAMissingPath) {
  const DriveCase c = {"",
                       {"C:\\BBS\\CALLERS.LOG", "D:\\BBS\\LASTCALL.TXT", "C:\\BBS\\HEADER.TXT"},
                       {"QUORLIST_DRIVE_C=@/drive_c", "QUORLIST_DRIVE_D=@/drive_d"},
                       "elsewhere",
                       ""};
  ScratchDirectory node;
  writeDriveNode(node, c);
  ProgramCommand command{{"1"}, node.at(c.workingDirectory)};
  command.environment = environmentFor(node, c);
  TmuxSession terminal;

  TerminalRun run = terminal.run(command);

  ASSERT_TRUE(run.ended);
  EXPECT_EQ(run.exitStatus, 0);
  EXPECT_EQ(run.row(2), "Error 76 at pgm-ctr: 20");
  EXPECT_EQ(node.entries(), (std::vector<std::string>{"drive_c", "elsewhere"}));
}

}  // namespace
}  // namespace quorlist::e2e
