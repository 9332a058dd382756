#include "files/same_file.h"

#include <gtest/gtest.h>

#include <optional>
#include <string>
#include <vector>

#include "testing/memory_file_system.h"
#include "testing/texts.h"

namespace quorlist {
namespace {

using testing::MemoryFileSystem;
using testing::textOf;

// The memory file system tells files apart by their canonical paths and honours case, as a
// POSIX disk does; the board's paths are found on it one directory at a time.
TEST(FirstOnSameFileTest, FindsTheFirstBoardPathThatLandsOnTheFile) {
  MemoryFileSystem fileSystem;
  fileSystem.addDirectory("/bbs");
  fileSystem.addDirectory("/bbs/node1");
  fileSystem.addFile("/bbs/log.dat", "records");
  fileSystem.addFile("/bbs/HEADER.TXT", "one header");
  fileSystem.addFile("/bbs/header.txt", "another header, beside it on a disk where case matters");
  struct Case {
    const char* what;
    std::string hostPath;
    std::vector<std::string> boardPaths;
    std::optional<std::size_t> found;
  } cases[] = {
      {"the same spelling", "/bbs/log.dat", {"/bbs/log.dat"}, 0},
      {"another case and a drive's separators", "/bbs/log.dat", {"C:\\BBS\\LOG.DAT"}, 0},
      {"through ..", "/bbs/log.dat", {"/BBS/NODE1/../LOG.DAT"}, 0},
      {"after names no open accepts",
       "/bbs/log.dat",
       {"", "LOG?.DAT", "/nowhere/log.dat", "/bbs/node1", "/bbs/LOG.DAT"},
       4},
      {"a name neither has created yet, in another case",
       "/bbs/callers.log",
       {"/bbs/header.txt", "/BBS/CALLERS.LOG"},
       1},
      {"a name to be created beside an existing file",
       "/bbs/callers.log",
       {"/bbs/log.dat"},
       std::nullopt},
      {"two files that differ in case only", "/bbs/header.txt", {"/bbs/HEADER.TXT"}, std::nullopt},
      {"a name to be created in another directory",
       "/bbs/node1/log.dat",
       {"/BBS/NEW.LOG"},
       std::nullopt},
      {"no board paths at all", "/bbs/log.dat", {}, std::nullopt},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    std::vector<text> boardPaths;
    for (const std::string& path : c.boardPaths)
      boardPaths.push_back(textOf(path));
    EXPECT_EQ(firstOnSameFile(fileSystem, c.hostPath, boardPaths), c.found);
  }
  EXPECT_FALSE(fileSystem.exists("/bbs/callers.log"));
  EXPECT_EQ(fileSystem.openCalls(), 0);
}

}  // namespace
}  // namespace quorlist
