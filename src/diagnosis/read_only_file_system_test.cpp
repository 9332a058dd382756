// Nothing that could create, write, lock or cut a file gets through the read-only view.
#include "diagnosis/read_only_file_system.h"

#include <gtest/gtest.h>

#include <cerrno>

#include "testing/memory_file_system.h"

namespace quorlist {
namespace {

TEST(ReadOnlyFileSystem, RefusesEveryChangeAndReadsAsTheHostDoes) {
  testing::MemoryFileSystem host;
  host.addFile("LOG.DAT", "records");
  ReadOnlyFileSystem view(host, {EROFS, EBADF});

  // Both modes may create a file, so the view answers with its opening code before the host is
  // asked, whether the file is there (LOG.DAT) or not (NEW.LOG).
  EXPECT_EQ(view.openFile("LOG.DAT", OpenMode::WRITE_CREATE).error, EROFS);
  EXPECT_EQ(view.openFile("NEW.LOG", OpenMode::READ_CREATE).error, EROFS);
  EXPECT_FALSE(host.exists("NEW.LOG"));
  SystemAnswer opened = view.openFile("LOG.DAT", OpenMode::READ_EXISTING);
  ASSERT_FALSE(opened.failed());
  int handle = static_cast<int>(opened.value);
  char bytes[8];
  EXPECT_EQ(view.readAt(handle, 0, bytes, sizeof bytes).value, 7);
  // The handle is still open here: EBADF is the view's second refusal code, returned without a
  // call to the host.
  EXPECT_EQ(view.writeBytes(handle, "x", 1).error, EBADF);
  EXPECT_EQ(view.truncateFile(handle).error, EBADF);
  EXPECT_EQ(view.lockForWriting(handle, std::chrono::milliseconds(0)).error, EBADF);
  view.closeFile(handle);
  EXPECT_EQ(host.contents("LOG.DAT"), "records");
  EXPECT_EQ(host.writeCalls(), 0);
  // A count of 0 shows that closeFile was passed on and that the refused opens left nothing open.
  EXPECT_EQ(host.openFileCount(), 0);
}

}  // namespace
}  // namespace quorlist
