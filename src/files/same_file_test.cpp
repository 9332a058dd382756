#include "files/same_file.h"

#include <gtest/gtest.h>

#include <map>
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

// A file system that reads the board's paths ("C:\BBS\LOG.DAT") and keeps symbolic links, as
// Windows does: each path is looked up in memory with its drive letter dropped and "\" as "/".
class BoardPathsWithLinks : public testing::MemoryFileSystem {
 public:
  void addLink(const std::string& path, const std::string& target) { links_[path] = target; }

  SystemAnswer identifyFile(const std::string& path, FileIdentity& identity) override {
    return MemoryFileSystem::identifyFile(inMemory(path), identity);
  }
  SystemAnswer readLink(const std::string& path, std::string& target) override {
    auto found = links_.find(path);
    if (found == links_.end()) return SystemAnswer::failure(EINVAL);
    target = found->second;
    return SystemAnswer::success(0);
  }
  bool takesBoardPaths() const override { return true; }

 private:
  static std::string inMemory(std::string path) {
    if (path.size() >= 2 && path[1] == ':') path.erase(0, 2);
    for (char& c : path)
      if (c == '\\') c = '/';
    return path.empty() ? "." : path;
  }
  std::map<std::string, std::string> links_;
};

// A link that leads to a file not made yet names the file an open would create there, whether
// its target is relative to the link's folder or a full board path.
TEST(SameFileTest, ALinkOnBoardPathsIsFollowedFromItsOwnFolder) {
  struct Case {
    const char* target;
    bool sameAsLog;
  };
  const Case cases[] = {
      {"NEW.LOG", true},          {"new.log", true}, {"..\\BBS\\NEW.LOG", true},
      {"C:\\BBS\\NEW.LOG", true}, {"CHAIN", true},   {"OTHER.LOG", false},
      {"..\\NEW.LOG", false},
  };
  for (const Case& row : cases) {
    SCOPED_TRACE(row.target);
    BoardPathsWithLinks fileSystem;
    fileSystem.addDirectory("/BBS");
    fileSystem.addLink("C:\\BBS\\B.TXT", row.target);
    fileSystem.addLink("C:\\BBS\\CHAIN", "NEW.LOG");
    NamedFile bulletin = identifyNamedFile(fileSystem, "C:\\BBS\\B.TXT");
    NamedFile log = identifyNamedFile(fileSystem, "C:\\BBS\\NEW.LOG");
    EXPECT_EQ(namesSameFile(fileSystem, bulletin, log), row.sameAsLog);
  }
}

}  // namespace
}  // namespace quorlist
