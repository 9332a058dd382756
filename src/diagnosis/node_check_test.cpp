// The facts the node check gathers, from a node built in memory: what it knows of each file, the
// run it made over the overlay, and what it cannot know beforehand (a device the run reads).
#include "diagnosis/node_check.h"

#include <gtest/gtest.h>

#include <functional>
#include <map>
#include <string>

#include "testing/memory_node.h"

namespace quorlist {
namespace {

using testing::configurationText;
using testing::MemoryFileSystem;

struct Node : testing::MemoryNode {
  Node() { files.addDirectory("/dev"); }
  // A device as the check's host view shows it: a file that reads as empty.
  void addDevice(const std::string& path, bool null = false) {
    files.addFile(path, "");
    probe.makeDevice(path, null);
  }
};

// A device other than the null device decides the ending where the run reads it: the check
// claims none, and shows no bulletin. Where the run stops before it reads the device, the
// ending is known.
TEST(NodeCheck, ADeviceTheRunReadsLeavesTheEndingUnknown) {
  struct Row {
    const char* what;
    std::function<void(Node&)> arrange;
    std::string unforeseeable;
  };
  const Row ROWS[] = {
      {"a header that is a device",
       [](Node& node) {
         node.addDevice("/dev/zero");
         node.configure("CALLERS.LOG", "BULLETIN.TXT", "/dev/zero");
       },
       "the header file /dev/zero"},
      {"a configuration file that is a device",
       [](Node& node) { node.probe.makeDevice("CALL1.CFG"); }, "the configuration file CALL1.CFG"},
      {"a header that is the null device",
       [](Node& node) {
         node.addDevice("/dev/null", true);
         node.configure("CALLERS.LOG", "BULLETIN.TXT", "/dev/null");
       },
       ""},
      {"a header device behind a bulletin the run cannot open",
       [](Node& node) {
         node.addDevice("/dev/zero");
         node.configure("CALLERS.LOG", "NOPE/BULLETIN.TXT", "/dev/zero");
       },
       ""},
      // A full device refuses the bulletin's head, another takes it all.
      {"a bulletin that is a device",
       [](Node& node) {
         node.addDevice("/dev/full");
         node.configure("CALLERS.LOG", "/dev/full", "HEADER.TXT");
       },
       "the bulletin /dev/full"},
      {"a bulletin device before a header that is missing",
       [](Node& node) {
         node.addDevice("/dev/full");
         node.configure("CALLERS.LOG", "/dev/full", "NOPE.TXT");
       },
       "the bulletin /dev/full"},
      {"a bulletin that is the null device",
       [](Node& node) {
         node.addDevice("/dev/null", true);
         node.configure("CALLERS.LOG", "/dev/null", "HEADER.TXT");
       },
       ""},
      // The run takes a device's length as 0 and reads no record from it.
      {"a caller log that is a device",
       [](Node& node) {
         node.addDevice("/dev/zero");
         node.configure("/dev/zero", "BULLETIN.TXT", "HEADER.TXT");
       },
       ""},
  };
  for (const Row& row : ROWS) {
    SCOPED_TRACE(row.what);
    Node node;
    row.arrange(node);
    NodeFacts facts = checkNode({"1"}, node.files, node.probe);
    EXPECT_EQ(facts.unforeseeable, row.unforeseeable);
    if (!row.unforeseeable.empty()) {
      EXPECT_FALSE(facts.bulletinWritten);
      EXPECT_EQ(facts.bulletin, "");
    }
  }
}

TEST(NodeCheck, TellsWhatEachFileIs) {
  Node node;
  node.files.removeFile("CALL1.CFG");
  node.files.addFile("call7.cfg", configurationText("CALLERS.LOG", "PIPE", "/dev/null"));
  node.files.addFile("PIPE", "");
  node.probe.makePipe("PIPE");
  node.probe.lock("PIPE");
  node.addDevice("/dev/null", true);
  node.files.addDirectory("DRIVE_C");
  node.files.mapDrive('C', "DRIVE_C");

  NodeFacts facts = checkNode({"7"}, node.files, node.probe);
  EXPECT_EQ(facts.configName, "CALL7.CFG");
  EXPECT_EQ(facts.config.resolved.hostPath, "call7.cfg");
  ASSERT_TRUE(facts.bulletinFile && facts.headerFile && facts.callerLogFile);
  EXPECT_TRUE(facts.bulletinFile->isNamedPipe);
  EXPECT_TRUE(facts.bulletinFile->writeLockHeld);
  EXPECT_TRUE(facts.headerFile->isDevice);
  EXPECT_TRUE(facts.headerFile->isNullDevice);
  EXPECT_EQ(facts.callerLogBytes, node.files.contents("CALLERS.LOG"));
  EXPECT_EQ(facts.driveFolders, (std::map<char, std::string>{{'C', "DRIVE_C"}}));
  // Another run holds the pipe's lock: a run waits for it and stops with error 70.
  ASSERT_TRUE(facts.ending.error.has_value());
  EXPECT_EQ(facts.ending.error->errorNumber, SHARING_VIOLATION);
  EXPECT_EQ(facts.ending.error->positionNumber, static_cast<int>(Position::OPEN_BULLETIN));
}

TEST(NodeCheck, ReadsNoCallerLogThatIsNoFile) {
  Node node;
  node.addDevice("/dev/zero");
  node.configure("/dev/zero", "BULLETIN.TXT", "HEADER.TXT");
  EXPECT_EQ(checkNode({"1"}, node.files, node.probe).callerLogBytes, "");
}

}  // namespace
}  // namespace quorlist
