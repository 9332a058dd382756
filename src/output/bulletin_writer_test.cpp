#include "output/bulletin_writer.h"

#include <gtest/gtest.h>

#include <string>

#include "testing/catch_run_error.h"
#include "testing/memory_file_system.h"
#include "testing/texts.h"

namespace quorlist {
namespace {

using testing::MemoryFileSystem;
using testing::textOf;

// Every byte value once, in order.
std::string everyByte() {
  std::string bytes;
  for (int code = 0; code < 256; ++code)
    bytes += static_cast<char>(code);
  return bytes;
}

// The bulletin reaches every later caller's terminal: a caller's control bytes must arrive there
// as spaces in their columns, and what the sysop put in the header must arrive as it is.
TEST(BulletinWriterTest, EntryLinesHoldControlBytesAsSpacesAndTheHeaderAsWritten) {
  MemoryFileSystem fileSystem;
  fileSystem.addFile("HEADER.TXT", "\x1b[1mWelcome\x7f\r\n");
  FileAccess files(fileSystem);
  BulletinWriter bulletin = writeBulletinHead(files, "BULLETIN.TXT", "HEADER.TXT");
  std::string head = fileSystem.contents("BULLETIN.TXT");

  bulletin.writeEntryLine(everyByte());
  bulletin.writeEntryLine("PLAIN CALLER");

  std::string expected = everyByte();
  expected.replace(0, 32, std::string(32, ' '));
  expected[127] = ' ';
  EXPECT_EQ(head.substr(0, 19), "{NS\r\n\x1b[1mWelcome\x7f\r\n");
  EXPECT_EQ(fileSystem.contents("BULLETIN.TXT"), head + expected + "\r\nPLAIN CALLER\r\n");
}

// Lines shorter than, as long as and longer than the 16 bytes made plain at once, with control
// bytes at their first and last bytes and around each 16-byte step.
TEST(BulletinWriterTest, EveryLengthOfLineIsMadePlainToItsLastByte) {
  for (std::size_t length : {1u, 15u, 16u, 17u, 31u, 32u, 33u, 76u, 129u}) {
    MemoryFileSystem fileSystem;
    fileSystem.addFile("HEADER.TXT", "");
    FileAccess files(fileSystem);
    BulletinWriter bulletin = writeBulletinHead(files, "BULLETIN.TXT", "HEADER.TXT");
    std::string head = fileSystem.contents("BULLETIN.TXT");
    std::string line(length, 'A');
    std::string expected = line;
    for (std::size_t at : {std::size_t{0}, length - 1, std::size_t{15}, std::size_t{16}}) {
      if (at >= length) continue;
      line[at] = at % 2 == 0 ? '\x1b' : '\x7f';
      expected[at] = ' ';
    }
    SCOPED_TRACE(length);
    bulletin.writeEntryLine(line);
    EXPECT_EQ(fileSystem.contents("BULLETIN.TXT"), head + expected + "\r\n");
  }
}

TEST(BulletinWriterTest, TheHeaderFileIsOneOfTheInputsTheBulletinMayNotBe) {
  MemoryFileSystem fileSystem;
  fileSystem.addFile("HEADER.TXT", "Welcome\r\n");
  FileAccess files(fileSystem);
  testing::expectRunError(75, Position::OPEN_BULLETIN,
                          [&] { writeBulletinHead(files, "header.txt", "HEADER.TXT"); });
  EXPECT_EQ(fileSystem.contents("HEADER.TXT"), "Welcome\r\n");
}

}  // namespace
}  // namespace quorlist
