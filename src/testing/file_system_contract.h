// What every FileSystem promises, as cases that run the same on each one: the machine's own, the
// tests' memory file system, and the check's layers over either. A world makes the files, the
// folders and the links under a folder of its own; the file system under test then reads them,
// writes them where it writes, and follows links as the run's opens follow them. A case says
// what it expects in the system's own terms (isMissingEntry, isDirectoryRefusal...), so that
// the POSIX and the Win32 unit tests link the same cases. Built on GoogleTest, so header-only.
#pragma once

#include <gtest/gtest.h>

#include <span>
#include <string>
#include <vector>

#include "files/file_system.h"
#include "files/same_file.h"
#include "files/system_errors.h"
#include "text/text.h"

namespace quorlist::testing {

class FileSystemWorld {
 public:
  virtual ~FileSystemWorld() = default;
  // The file system under test.
  virtual FileSystem& fileSystem() = 0;
  // The host path, as the file system under test is handed it, of `relative` ("/" between
  // names) under the world's folder.
  virtual std::string at(const std::string& relative) const = 0;
  virtual void makeFile(const std::string& relative, const std::string& bytes) = 0;
  virtual void makeDirectory(const std::string& relative) = 0;
  // A symbolic link at `relative` that holds `target`; false where the world makes no links
  // (the file system under test then need not read them).
  virtual bool makeLink(const std::string& relative, const std::string& target) = 0;
  // False for a view that refuses every open that could create or write a file.
  virtual bool writes() const = 0;
};

struct FileSystemCase {
  const char* what;
  void (*run)(FileSystemWorld& world);
};

namespace contract {

inline int opened(SystemAnswer answer) {
  EXPECT_FALSE(answer.failed()) << "system error " << answer.error;
  return static_cast<int>(answer.value);
}

inline std::string readWhole(FileSystem& files, const std::string& path) {
  SystemAnswer answer = files.openFile(path, OpenMode::READ_EXISTING);
  if (answer.failed()) return "<error " + std::to_string(answer.error) + ">";
  int handle = static_cast<int>(answer.value);
  std::string bytes;
  char block[64];
  for (SystemAnswer got;
       !(got = files.readAt(handle, bytes.size(), block, sizeof block)).failed() &&
       got.value > 0;) {
    bytes.append(block, static_cast<std::size_t>(got.value));
  }
  files.closeFile(handle);
  return bytes;
}

inline void writeWhole(FileSystem& files, const std::string& path, const std::string& bytes) {
  SystemAnswer answer = files.openFile(path, OpenMode::WRITE_CREATE);
  ASSERT_FALSE(answer.failed()) << path << ": system error " << answer.error;
  int handle = static_cast<int>(answer.value);
  EXPECT_FALSE(files.truncateFile(handle).failed());
  EXPECT_EQ(files.writeBytes(handle, bytes.data(), bytes.size()).value,
            static_cast<std::int64_t>(bytes.size()));
  files.closeFile(handle);
}

inline FileIdentity identityOf(FileSystem& files, const std::string& path) {
  FileIdentity identity;
  EXPECT_FALSE(files.identifyFile(path, identity).failed()) << path;
  return identity;
}

inline bool landsOnSameFile(FileSystem& files, const std::string& hostPath,
                            const std::string& other) {
  const text others[] = {text::fromBytes(other)};
  return firstOnSameFile(files, hostPath, others).has_value();
}

inline void readsWhatIsThere(FileSystemWorld& world) {
  FileSystem& files = world.fileSystem();
  world.makeDirectory("BBS");
  world.makeFile("BBS/LOG.DAT", "records");
  EXPECT_EQ(readWhole(files, world.at("BBS/LOG.DAT")), "records");
  int handle = opened(files.openFileWaiting(world.at("BBS/LOG.DAT"), OpenMode::READ_EXISTING,
                                            std::chrono::milliseconds(0)));
  EXPECT_EQ(files.fileLength(handle).value, 7);
  char two[2];
  EXPECT_EQ(files.readAt(handle, 5, two, sizeof two).value, 2);
  EXPECT_EQ(files.readAt(handle, 7, two, sizeof two).value, 0);
  files.closeFile(handle);
  std::vector<std::string> names;
  ASSERT_FALSE(files.listDirectory(world.at("BBS"), names).failed());
  EXPECT_EQ(names, std::vector<std::string>{"LOG.DAT"});
}

inline void tellsWhatIsMissing(FileSystemWorld& world) {
  FileSystem& files = world.fileSystem();
  world.makeDirectory("BBS");
  world.makeFile("BBS/LOG.DAT", "records");
  SystemAnswer none = files.openFile(world.at("BBS/NONE"), OpenMode::READ_EXISTING);
  EXPECT_TRUE(none.failed() && isMissingEntry(none.error)) << none.error;
  SystemAnswer noFolder = files.openFile(world.at("NOPE/LOG.DAT"), OpenMode::READ_EXISTING);
  EXPECT_TRUE(noFolder.failed() && isMissingDirectory(noFolder.error)) << noFolder.error;
  SystemAnswer folder = files.openFile(world.at("BBS"), OpenMode::READ_EXISTING);
  EXPECT_TRUE(folder.failed() && isDirectoryRefusal(folder.error)) << folder.error;
  FileIdentity identity;
  EXPECT_TRUE(files.identifyFile(world.at("BBS/NONE"), identity).failed());
  FileStamp stamp;
  EXPECT_TRUE(files.stampFile(world.at("BBS/NONE"), stamp).failed());
  EXPECT_FALSE(files.entryExists(world.at("BBS/NONE")));
  std::string target;
  EXPECT_TRUE(files.readLink(world.at("BBS/LOG.DAT"), target).failed());
}

inline void tellsFilesApartByIdentity(FileSystemWorld& world) {
  FileSystem& files = world.fileSystem();
  world.makeDirectory("BBS/NODE1");
  world.makeFile("BBS/LOG.DAT", "records");
  world.makeFile("BBS/HEADER.TXT", "header");
  FileIdentity log = identityOf(files, world.at("BBS/LOG.DAT"));
  EXPECT_EQ(identityOf(files, world.at("BBS/NODE1/../LOG.DAT")), log);
  EXPECT_NE(identityOf(files, world.at("BBS/HEADER.TXT")), log);
  FileStamp stamp;
  ASSERT_FALSE(files.stampFile(world.at("BBS/LOG.DAT"), stamp).failed());
  EXPECT_EQ(stamp.identity, log);
  EXPECT_EQ(stamp.size, 7u);
  EXPECT_FALSE(stamp.isDirectory);
  ASSERT_FALSE(files.stampFile(world.at("BBS/NODE1"), stamp).failed());
  EXPECT_TRUE(stamp.isDirectory);
}

// A view that does not write refuses every open that could, and nothing appears.
inline void writesWhereItWrites(FileSystemWorld& world) {
  FileSystem& files = world.fileSystem();
  world.makeDirectory("BBS");
  world.makeFile("BBS/OLD.TXT", "earlier bulletin");
  if (!world.writes()) {
    EXPECT_TRUE(files.openFile(world.at("BBS/NEW.TXT"), OpenMode::WRITE_CREATE).failed());
    EXPECT_TRUE(files.openFile(world.at("BBS/NEW.LOG"), OpenMode::READ_CREATE).failed());
    EXPECT_TRUE(files.openFile(world.at("BBS/OLD.TXT"), OpenMode::WRITE_CREATE).failed());
    EXPECT_EQ(readWhole(files, world.at("BBS/OLD.TXT")), "earlier bulletin");
    FileIdentity identity;
    EXPECT_TRUE(files.identifyFile(world.at("BBS/NEW.TXT"), identity).failed());
    return;
  }
  writeWhole(files, world.at("BBS/OLD.TXT"), "new");
  writeWhole(files, world.at("BBS/NEW.TXT"), "made");
  EXPECT_EQ(readWhole(files, world.at("BBS/OLD.TXT")), "new");
  EXPECT_EQ(readWhole(files, world.at("BBS/NEW.TXT")), "made");
  files.closeFile(opened(files.openFile(world.at("BBS/NEW.LOG"), OpenMode::READ_CREATE)));
  EXPECT_EQ(readWhole(files, world.at("BBS/NEW.LOG")), "");
  FileStamp stamp;
  ASSERT_FALSE(files.stampFile(world.at("BBS/NEW.TXT"), stamp).failed());
  EXPECT_EQ(stamp.size, 4u);
  EXPECT_EQ(stamp.identity, identityOf(files, world.at("BBS/NEW.TXT")));
  EXPECT_NE(stamp.identity, identityOf(files, world.at("BBS/OLD.TXT")));
}

// Opens, identities and stamps follow a link, however many are chained; readLink and
// entryExists take the link itself.
inline void followsLinksToWhatIsThere(FileSystemWorld& world) {
  FileSystem& files = world.fileSystem();
  world.makeDirectory("BBS/LOGS");
  world.makeFile("BBS/LOGS/CALLERS.LOG", "records");
  if (!world.makeLink("BBS/LOG", "LOGS/CALLERS.LOG") || !world.makeLink("BBS/CHAIN", "LOG") ||
      !world.makeLink("BBS/FOLDER", "LOGS")) {
    return;
  }
  std::string target;
  ASSERT_FALSE(files.readLink(world.at("BBS/CHAIN"), target).failed());
  EXPECT_EQ(target, "LOG");
  EXPECT_EQ(followLinks(files, world.at("BBS/CHAIN")), world.at("BBS/LOGS/CALLERS.LOG"));
  for (const char* link : {"BBS/LOG", "BBS/CHAIN", "BBS/FOLDER/CALLERS.LOG"}) {
    SCOPED_TRACE(link);
    EXPECT_EQ(readWhole(files, world.at(link)), "records");
    EXPECT_EQ(identityOf(files, world.at(link)),
              identityOf(files, world.at("BBS/LOGS/CALLERS.LOG")));
    FileStamp stamp;
    ASSERT_FALSE(files.stampFile(world.at(link), stamp).failed());
    EXPECT_EQ(stamp.size, 7u);
  }
  SystemAnswer folder = files.openFile(world.at("BBS/FOLDER"), OpenMode::READ_EXISTING);
  EXPECT_TRUE(folder.failed() && isDirectoryRefusal(folder.error)) << folder.error;
  FileStamp stamp;
  ASSERT_FALSE(files.stampFile(world.at("BBS/FOLDER"), stamp).failed());
  EXPECT_TRUE(stamp.isDirectory);
  std::vector<std::string> names;
  ASSERT_FALSE(files.listDirectory(world.at("BBS/FOLDER"), names).failed());
  EXPECT_EQ(names, std::vector<std::string>{"CALLERS.LOG"});
  ASSERT_FALSE(files.listDirectory(world.at("BBS"), names).failed());
  EXPECT_EQ(names, (std::vector<std::string>{"CHAIN", "FOLDER", "LOG", "LOGS"}));
}

// A link that leads nowhere yet: reading finds nothing, a creating open creates its target, a
// way to the target that is missing refuses the open, a target that ends in a separator is
// refused as a directory, and a loop is refused as no missing file.
// Whether a path lands on a file still to be created follows the link as the open would.
inline void followsLinksThatLeadNowhereYet(FileSystemWorld& world) {
  FileSystem& files = world.fileSystem();
  world.makeDirectory("BBS");
  if (!world.makeLink("BBS/BULL.TXT", "NEW.TXT") ||
      !world.makeLink("BBS/LOST.TXT", "NOPE/BULL.TXT") || !world.makeLink("BBS/LOOP", "LOOP") ||
      !world.makeLink("BBS/NAMED", "NEWDIR/")) {
    return;
  }
  SystemAnswer none = files.openFile(world.at("BBS/BULL.TXT"), OpenMode::READ_EXISTING);
  EXPECT_TRUE(none.failed() && isMissingEntry(none.error)) << none.error;
  FileIdentity identity;
  EXPECT_TRUE(files.identifyFile(world.at("BBS/BULL.TXT"), identity).failed());
  EXPECT_TRUE(landsOnSameFile(files, world.at("BBS/BULL.TXT"), world.at("BBS/NEW.TXT")));
  EXPECT_TRUE(landsOnSameFile(files, world.at("BBS/BULL.TXT"), world.at("BBS/new.txt")));
  EXPECT_FALSE(landsOnSameFile(files, world.at("BBS/BULL.TXT"), world.at("BBS/OTHER.TXT")));
  SystemAnswer loop = files.openFile(world.at("BBS/LOOP"), OpenMode::READ_EXISTING);
  EXPECT_TRUE(loop.failed() && !isMissingEntry(loop.error)) << loop.error;
  if (!world.writes()) return;
  SystemAnswer lost = files.openFile(world.at("BBS/LOST.TXT"), OpenMode::WRITE_CREATE);
  EXPECT_TRUE(lost.failed() && isMissingDirectory(lost.error)) << lost.error;
  SystemAnswer named = files.openFile(world.at("BBS/NAMED"), OpenMode::WRITE_CREATE);
  EXPECT_TRUE(named.failed() && isDirectoryRefusal(named.error)) << named.error;
  writeWhole(files, world.at("BBS/BULL.TXT"), "through the link");
  EXPECT_EQ(readWhole(files, world.at("BBS/NEW.TXT")), "through the link");
  EXPECT_EQ(readWhole(files, world.at("BBS/BULL.TXT")), "through the link");
  EXPECT_EQ(identityOf(files, world.at("BBS/BULL.TXT")),
            identityOf(files, world.at("BBS/NEW.TXT")));
}

}  // namespace contract

// Every case, for a test to run on a fresh world each.
inline std::span<const FileSystemCase> fileSystemContract() {
  static const FileSystemCase CASES[] = {
      {"reads what is there", contract::readsWhatIsThere},
      {"tells what is missing", contract::tellsWhatIsMissing},
      {"tells files apart by identity", contract::tellsFilesApartByIdentity},
      {"writes where it writes", contract::writesWhereItWrites},
      {"follows links to what is there", contract::followsLinksToWhatIsThere},
      {"follows links that lead nowhere yet", contract::followsLinksThatLeadNowhereYet},
  };
  return CASES;
}

}  // namespace quorlist::testing
