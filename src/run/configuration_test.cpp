/*
 * Runs the configuration reader on files held in memory and checks both endings of a read: the
 * five settings it returns, or the error number and position it raises. Most cases are rows of a
 * table holding the file's bytes and the expected result; readFile() stores the bytes under a
 * fixed name and reads them back through the real file access layer.
 */
#include "run/configuration.h"

#include <gtest/gtest.h>

#include <cerrno>
#include <string>
#include <vector>

#include "files/system_errors.h"
#include "testing/catch_run_error.h"
#include "testing/memory_file_system.h"

namespace quorlist {
namespace {

// Plain strings stand in for the text fields of RunSettings, so that a case can be written as
// literals.
struct Settings {
  std::string callerLogPath;
  std::string bulletinPath;
  std::string headerPath;
  float maxEntries;
  float trailingBlankLines;
};

struct SettingsCase {
  const char* name;
  std::string bytes;
  Settings expected;
};

// The position matters as much as the number: it shows which item the reader had reached.
struct FailureCase {
  const char* name;
  std::string bytes;
  int errorNumber;
  Position where;
};

class ConfigurationTest : public ::testing::Test {
 protected:
  RunSettings readFile(const std::string& bytes) {
    fileSystem_.addFile("CALL1.CFG", bytes);
    return readConfiguration(files_, "CALL1.CFG");
  }

  // Declared before files_, which is constructed from it and must not outlive it.
  testing::MemoryFileSystem fileSystem_;
  FileAccess files_{fileSystem_};
};

void expectSettings(const RunSettings& got, const Settings& expected) {
  EXPECT_EQ(got.callerLogPath.bytes(), expected.callerLogPath);
  EXPECT_EQ(got.bulletinPath.bytes(), expected.bulletinPath);
  EXPECT_EQ(got.headerPath.bytes(), expected.headerPath);
  // Exact comparison works because the expected numbers, such as -3 and 2.5, have exact float
  // forms.
  EXPECT_EQ(got.maxEntries, expected.maxEntries);
  EXPECT_EQ(got.trailingBlankLines, expected.trailingBlankLines);
}

const Settings USUAL = {"C:\\BBS\\CALLER.LOG", "C:\\BBS\\LASTCALL.BBS", "C:\\BBS\\HEADER.TXT", 10,
                        2};

// In the row with an unquoted comma, "LOG,DAT" fills items 1 and 2, BULL.TXT becomes the header
// path, HEAD.TXT is read as a number and gives 0, and 10 lands in the fifth item; the last line is
// left unread.
TEST_F(ConfigurationTest, ReadsFiveItemsByPlace) {
  const std::vector<SettingsCase> cases = {
      {"five lines",
       "C:\\BBS\\CALLER.LOG\r\nC:\\BBS\\LASTCALL.BBS\r\nC:\\BBS\\HEADER.TXT\r\n10\r\n2\r\n", USUAL},
      {"one line with commas",
       "C:\\BBS\\CALLER.LOG,C:\\BBS\\LASTCALL.BBS,C:\\BBS\\HEADER.TXT,10,2\r\n", USUAL},
      {"nothing after the fifth item is read",
       "C:\\BBS\\CALLER.LOG\r\nC:\\BBS\\LASTCALL.BBS\r\nC:\\BBS\\HEADER.TXT\r\n10\r\n2,\"x\r\n\x1a",
       USUAL},
      {"leading spaces dropped, trailing kept, tabs dropped",
       "   LOG.DAT  \r\nBULL\t.TXT\r\n\tHEAD.TXT\t\r\n 10\r\n 2 \r\n",
       {"LOG.DAT  ", "BULL.TXT", "HEAD.TXT", 10, 2}},
      {"comma in a path shifts the later items",
       "LOG,DAT\r\nBULL.TXT\r\nHEAD.TXT\r\n10\r\n2\r\n",
       {"LOG", "DAT", "BULL.TXT", 0, 10}},
      {"quoted path keeps its comma",
       "\"LOG,DAT\"\r\nBULL.TXT\r\nHEAD.TXT\r\n10\r\n2\r\n",
       {"LOG,DAT", "BULL.TXT", "HEAD.TXT", 10, 2}},
      {"word after the fourth number is the fifth item",
       "LOG\r\nBULL\r\nHEAD\r\n10 entries\r\n2\r\n",
       {"LOG", "BULL", "HEAD", 10, 0}},
      {"empty fourth line", "LOG\r\nBULL\r\nHEAD\r\n\r\n2\r\n", {"LOG", "BULL", "HEAD", 0, 2}},
      {"numbers kept as read",
       "LOG\r\nBULL\r\nHEAD\r\n-3\r\n2.5\r\n",
       {"LOG", "BULL", "HEAD", -3, 2.5}},
      {"empty first line", "\r\nBULL\r\nHEAD\r\n10\r\n2\r\n", {"", "BULL", "HEAD", 10, 2}},
  };
  for (const auto& row : cases) {
    SCOPED_TRACE(row.name);
    expectSettings(readFile(row.bytes), row.expected);
    // A successful read must leave no file open.
    EXPECT_EQ(fileSystem_.openFileCount(), 0);
  }
}

TEST_F(ConfigurationTest, NameIsOpenedInUpperCase) {
  fileSystem_.addFile("CALLA.CFG", "LOG\r\nBULL\r\nHEAD\r\n10\r\n2\r\n");
  expectSettings(readConfiguration(files_, "calla.cfg"), {"LOG", "BULL", "HEAD", 10, 2});
}

// With line feeds alone, the first item takes the whole file, so the end is met at the second
// item. 3.5E38 lies just above the largest float, about 3.4E38, and so overflows with error 6.
TEST_F(ConfigurationTest, Failures) {
  const std::vector<FailureCase> cases = {
      {"empty file", "", READ_PAST_END, Position::READ_CALLER_LOG_PATH},
      {"lines ended by line feeds alone", "LOG\nBULL\nHEAD\n10\n2\n", READ_PAST_END,
       Position::READ_BULLETIN_PATH},
      {"four lines", "LOG\r\nBULL\r\nHEAD\r\n10\r\n", READ_PAST_END,
       Position::READ_TRAILING_BLANK_LINES},
      {"four lines and the end mark",
       "LOG\r\nBULL\r\nHEAD\r\n10\r\n\x1a"
       "2\r\n",
       READ_PAST_END, Position::READ_TRAILING_BLANK_LINES},
      {"number beyond single precision", "LOG\r\nBULL\r\nHEAD\r\n3.5E38\r\n2\r\n", 6,
       Position::READ_MAX_ENTRIES},
      {"path too long", std::string(MAX_TEXT_LENGTH + 1, 'P') + "\r\n", TEXT_TOO_LONG,
       Position::READ_CALLER_LOG_PATH},
  };
  for (const auto& row : cases) {
    SCOPED_TRACE(row.name);
    testing::expectRunError(row.errorNumber, row.where, [&] { readFile(row.bytes); });
  }
}

TEST_F(ConfigurationTest, MissingFileIsRunError53WhenOpening) {
  testing::expectRunError(FILE_NOT_FOUND, Position::OPEN_CONFIGURATION,
                          [&] { readConfiguration(files_, "CALL1.CFG"); });
  // The failed open must not have created the file.
  EXPECT_FALSE(fileSystem_.exists("CALL1.CFG"));
}

TEST_F(ConfigurationTest, ReadFailureIsTheFailureTablesError) {
  // Set before readFile() adds the file, so the test relies on the failure outlasting that.
  fileSystem_.failReads("CALL1.CFG", EIO);
  testing::expectRunError(errorNumberForSystemError(EIO), Position::READ_CALLER_LOG_PATH,
                          [&] { readFile("LOG\r\nBULL\r\nHEAD\r\n10\r\n2\r\n"); });
}

}  // namespace
}  // namespace quorlist
