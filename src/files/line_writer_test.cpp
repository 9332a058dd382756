/*
 * Runs a LineWriter against an in-memory file system and checks three things after each sequence
 * of puts: the bytes in the file, the number of writes and the running tally. FileAccess opens the
 * bulletin and hands out the writer, which sends each piece on at once. The failure cases then
 * limit the room or make writes fail, and check that the error carries the position given to the
 * failing put.
 */
#include "files/line_writer.h"

#include <gtest/gtest.h>

#include <cerrno>
#include <string>

#include "files/file_access.h"
#include "testing/catch_run_error.h"
#include "testing/memory_file_system.h"

namespace quorlist {
namespace {

using testing::expectRunError;
using testing::MemoryFileSystem;

constexpr const char* BULLETIN = "/bbs/bull.txt";

class LineWriterTest : public ::testing::Test {
 protected:
  LineWriterTest() { fileSystem.addDirectory("/bbs"); }

  LineWriter open() { return files.openLineOutput(BULLETIN, Position::OPEN_BULLETIN); }

  // Two lines, "Hello" and "World", written piece by piece: five writes, 14 bytes.
  static void writeTwoLines(LineWriter& writer) {
    writer.putText("Hel", Position::WRITE_ENTRY_LINE);
    writer.putText("lo", Position::WRITE_ENTRY_LINE);
    writer.putLineEnd(Position::WRITE_ENTRY_LINE);
    writer.putText("World", Position::WRITE_ENTRY_LINE);
    writer.putLineEnd(Position::WRITE_ENTRY_LINE);
  }

  // Declared before `files`, which is built from it: members are constructed in the order of their
  // declaration.
  MemoryFileSystem fileSystem;
  FileAccess files{fileSystem};
};

TEST_F(LineWriterTest, EachPieceIsOneWriteStraightThrough) {
  LineWriter writer = open();
  writer.putText("", Position::WRITE_ENTRY_LINE);
  EXPECT_EQ(fileSystem.writeCalls(), 0);

  text longLine = text::fromBytes(std::string(300, 'x'));
  writer.putText(longLine, Position::WRITE_ENTRY_LINE);
  EXPECT_EQ(fileSystem.writeCalls(), 1);
  EXPECT_EQ(fileSystem.contents(BULLETIN), std::string(300, 'x'));

  writer.putLineEnd(Position::WRITE_ENTRY_LINE);
  EXPECT_EQ(fileSystem.writeCalls(), 2);
  EXPECT_EQ(fileSystem.contents(BULLETIN), std::string(300, 'x') + "\r\n");
}

TEST_F(LineWriterTest, ClosingAddsNothing) {
  LineWriter writer = open();
  writeTwoLines(writer);
  // The writer does not close its handle itself. An unchanged count of five writes shows that
  // nothing was held back until the close.
  files.closeFile(writer.handle());
  EXPECT_EQ(fileSystem.contents(BULLETIN), "Hello\r\nWorld\r\n");
  EXPECT_EQ(fileSystem.writeCalls(), 5);
}

TEST_F(LineWriterTest, ADiskFullStopsWith61AndKeepsTheBytesTaken) {
  const std::string whole = "Hello\r\nWorld\r\n";
  // Every room is short of the 14 bytes, so each run must fail: 2 cuts "Hel", 3 and 5 end exactly
  // after a piece, 6 and 13 part a carriage return from its line feed, 7 ends after the first
  // line.
  for (std::size_t room : {0u, 2u, 3u, 5u, 6u, 7u, 11u, 13u}) {
    MemoryFileSystem disk;
    disk.addDirectory("/bbs");
    disk.diskFullAfter(room);
    FileAccess access(disk);
    LineWriter writer = access.openLineOutput(BULLETIN, Position::OPEN_BULLETIN);
    SCOPED_TRACE(room);
    expectRunError(DISK_FULL, Position::WRITE_ENTRY_LINE, [&] { writeTwoLines(writer); });
    EXPECT_EQ(disk.contents(BULLETIN), whole.substr(0, room)) << room;
  }
}

TEST_F(LineWriterTest, ARefusedWriteStopsWithItsNumberAndKeepsWhatWasWritten) {
  const struct {
    int systemError;
    int errorNumber;
  } failures[] = {{EIO, 72}, {EAGAIN, 70}, {EDQUOT, 61}, {EFBIG, 61}, {ESTALE, 57}, {EBADF, 75}};
  for (const auto& failure : failures) {
    MemoryFileSystem disk;
    disk.addDirectory("/bbs");
    FileAccess access(disk);
    LineWriter writer = access.openLineOutput(BULLETIN, Position::OPEN_BULLETIN);
    writer.putText("{NS", Position::WRITE_BULLETIN_HEAD);
    // Set only after "{NS" is written, so the refusal meets the line end and the earlier bytes
    // must survive it.
    disk.failWrites(BULLETIN, failure.systemError);
    SCOPED_TRACE("errno " + std::to_string(failure.systemError));
    expectRunError(failure.errorNumber, Position::WRITE_BULLETIN_HEAD,
                   [&] { writer.putLineEnd(Position::WRITE_BULLETIN_HEAD); });
    EXPECT_EQ(disk.contents(BULLETIN), "{NS");
  }
}

// The tally counts a CR LF pair split across two writes, and only the bytes the disk took.
TEST_F(LineWriterTest, TheTallyCountsLineEndsAcrossPiecesAndWhatTheDiskTook) {
  LineWriter writer = open();
  writer.putText("a\r", Position::WRITE_ENTRY_LINE);
  // The first line feed completes the pair begun by "a\r"; the second follows "b" and counts for
  // nothing. With the line end below, that makes 2 + 4 + 2 bytes and two line ends.
  writer.putText("\nb\n\r", Position::WRITE_ENTRY_LINE);
  writer.putLineEnd(Position::WRITE_ENTRY_LINE);
  EXPECT_EQ(writer.written().bytes, 8u);
  EXPECT_EQ(writer.written().lineEnds, 2u);

  // The room counts from here, not from the start of the file: one more byte fits, the carriage
  // return, which alone ends no line.
  fileSystem.diskFullAfter(1);
  expectRunError(DISK_FULL, Position::WRITE_ENTRY_LINE,
                 [&] { writer.putLineEnd(Position::WRITE_ENTRY_LINE); });
  EXPECT_EQ(writer.written().bytes, 9u);
  EXPECT_EQ(writer.written().lineEnds, 2u);
}

// Bytes put as plain hold no line end: after them a carriage return left open is closed no
// more, and a line feed that follows ends no line.
TEST_F(LineWriterTest, PlainBytesEndNoLineAndLeaveNoneBegun) {
  LineWriter writer = open();
  writer.putText("a\r", Position::WRITE_ENTRY_LINE);
  writer.putPlainBytes("plain", Position::WRITE_ENTRY_LINE);
  // Had the plain bytes left the earlier carriage return open, this line feed would count and the
  // total would be two line ends.
  writer.putText("\n", Position::WRITE_ENTRY_LINE);
  writer.putPlainBytes("", Position::WRITE_ENTRY_LINE);
  writer.putLineEnd(Position::WRITE_ENTRY_LINE);
  EXPECT_EQ(fileSystem.contents(BULLETIN), "a\rplain\n\r\n");
  EXPECT_EQ(writer.written().bytes, 10u);
  EXPECT_EQ(writer.written().lineEnds, 1u);

  // A short plain write must tally the two bytes taken, not the three offered.
  fileSystem.diskFullAfter(2);
  expectRunError(DISK_FULL, Position::WRITE_ENTRY_LINE,
                 [&] { writer.putPlainBytes("xyz", Position::WRITE_ENTRY_LINE); });
  EXPECT_EQ(writer.written().bytes, 12u);
  EXPECT_FALSE(writer.written().endsInCarriageReturn);
}

}  // namespace
}  // namespace quorlist
