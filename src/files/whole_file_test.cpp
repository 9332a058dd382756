#include "files/whole_file.h"

#include <gtest/gtest.h>

#include <string>

#include "testing/memory_file_system.h"

namespace quorlist {
namespace {

// Read from its start through as many reads as it takes, and left closed.
TEST(WholeFile, IsReadFromItsStartAsFarAsAskedAndClosed) {
  testing::MemoryFileSystem files;
  const std::string bytes(200000, 'x');
  files.addFile("BIG", bytes + "end");
  files.addFile("EMPTY", "");
  EXPECT_EQ(readWholeFile(files, "BIG"), bytes + "end");
  EXPECT_EQ(readWholeFile(files, "BIG", 5), "xxxxx");
  EXPECT_EQ(readWholeFile(files, "EMPTY"), "");
  EXPECT_EQ(readWholeFile(files, "MISSING"), "");
  EXPECT_EQ(files.openFileCount(), 0);
}

}  // namespace
}  // namespace quorlist
