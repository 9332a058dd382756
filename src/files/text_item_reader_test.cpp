/*
 * Checks how a TextItemReader cuts a file's bytes into text and number items, where it stands
 * afterwards and which run errors it raises. The fixture puts given bytes into an in-memory file,
 * opens it and hands back a reader; a test then takes the items in file order, since a read starts
 * where the last one stopped. The in-memory file system also logs the offset and size of its
 * reads, so some tests can check what was fetched block by block. Several tests run through a
 * table, with a new reader for a row.
 */
#include "files/text_item_reader.h"

#include <gtest/gtest.h>

#include <cerrno>
#include <string>
#include <vector>

#include "files/system_errors.h"
#include "testing/catch_run_error.h"
#include "testing/memory_file_system.h"

namespace quorlist {
namespace {

using testing::expectRunError;

// Given both to the reader and to expectRunError, so an error is expected at the very position the
// call named.
constexpr Position WHERE = Position::READ_HEADER;

struct BlockRead {
  std::uint64_t offset;
  std::size_t size;
  friend bool operator==(const BlockRead&, const BlockRead&) = default;
};

// Remembers where and how much every read asked for.
class RecordingFileSystem : public testing::MemoryFileSystem {
 public:
  // Logged before it is passed on, with the size asked for and not the size got, so short and
  // failed reads are listed too.
  SystemAnswer readAt(int handle, std::uint64_t offset, char* buffer, std::size_t size) override {
    reads.push_back(BlockRead{offset, size});
    return MemoryFileSystem::readAt(handle, offset, buffer, size);
  }
  // Grows through the whole test, whichever reader asked, so the tests that look at it make just
  // one reader.
  std::vector<BlockRead> reads;
};

// The reader goes on using fileSystem_ after it is made (a later failReads still reaches it), so
// it must not outlive the fixture; the tests keep their readers local.
class ItemReaderTest : public ::testing::Test {
 protected:
  // Uses the same file name for whatever bytes it gets. A failed open is reported here but does
  // not stop the test.
  TextItemReader readerOn(const std::string& bytes) {
    fileSystem_.addFile("ITEMS.TXT", bytes);
    SystemAnswer opened = fileSystem_.openFile("ITEMS.TXT", OpenMode::READ_EXISTING);
    EXPECT_FALSE(opened.failed());
    return TextItemReader(fileSystem_, static_cast<int>(opened.value));
  }
  std::vector<BlockRead>& reads() { return fileSystem_.reads; }
  RecordingFileSystem fileSystem_;
};

struct TextCase {
  const char* name;
  std::string bytes;
  std::vector<std::string> items;
  // Tells whether the listed items used the file up. It is false for "one\r\n  " after "one": two
  // spaces remain, though no further item can be read from them.
  bool atEndAfter;
};

TEST_F(ItemReaderTest, TextItems) {
  // Where a hex escape is followed by a letter or digit that could belong to it, the literal is
  // split: in "\x1acd" the compiler would take "cd" as more of the escape.
  const std::vector<TextCase> cases = {
      {"comma and space", "Hello, world\r\n", {"Hello", "world"}, true},
      {"leading spaces", "  title\r\n", {"title"}, true},
      {"space before comma stays", "a , b\r\n", {"a ", "b"}, true},
      {"trailing spaces stay", "path  \r\n", {"path  "}, true},
      {"tab dropped", "x\ty\r\n", {"xy"}, true},
      {"tab after spaces dropped", " \t x\r\n", {" x"}, true},
      {"line feeds dropped", "x\ny\n", {"xy"}, true},
      {"empty line", "\r\n", {""}, true},
      {"line of spaces", "   \r\n", {""}, true},
      {"comma then empty item", "a,\r\n", {"a", ""}, true},
      {"carriage return alone", "a\rb\r\n", {"a", "b"}, true},
      {"one line feed after carriage return", "a\r\n\n\x1a", {"a"}, false},
      {"last line without line end", "one\r\nlast", {"one", "last"}, true},
      {"end mark ends and stays",
       "ab\x1a"
       "cd\r\n",
       {"ab"},
       true},
      {"end mark after last line", "one\r\n\x1a", {"one"}, true},
      {"spaces after last line", "one\r\n  ", {"one"}, false},
      {"quote, escape and high bytes belong", "a\"b\"\x1b\xff\r\n", {"a\"b\"\x1b\xff"}, true},
      {"quoted comma", "\"x, y\" z\r\n", {"x, y", "z"}, true},
      {"quoted holds everything", "\"a\r\n\t,\x1a\"\r\nb", {"a\r\n\t,\x1a", "b"}, true},
      {"quoted to physical end", "\"abc", {"abc"}, true},
      {"after quote: blanks then comma", "\"a\" \t\n ,b", {"a", "b"}, true},
      {"after quote: only one comma", "\"a\",,b", {"a", "", "b"}, true},
      {"after quote: carriage return alone ends the line", "\"a\"\rb", {"a", "b"}, true},
      {"after quote: other byte stays", "\"a\"b\r\n", {"a", "b"}, true},
      {"after quote: end mark", "\"a\"\x1a", {"a"}, true},
  };
  for (const auto& row : cases) {
    SCOPED_TRACE(row.name);
    TextItemReader reader = readerOn(row.bytes);
    for (const auto& expected : row.items) {
      EXPECT_EQ(reader.readTextItem(WHERE).bytes(), expected);
    }
    // An end mark is not consumed, so the end is reported even with bytes behind it, as with "cd"
    // in the end mark row.
    EXPECT_EQ(reader.atEndOfFile(WHERE), row.atEndAfter);
  }
}

// An unquoted item's bytes are looked at many at a time: each byte that ends or leaves it, at
// every distance from the item's start (past a block's end too), is found where it stands.
TEST_F(ItemReaderTest, EndOfAPlainRunAtEveryDistance) {
  struct Stop {
    std::string bytes;
    std::vector<std::string> items;  // "R" stands for the run of 'a's before the stop
  };
  // A comma or carriage return ends the run, so "b" is the next item; a tab or line feed is
  // dropped, so "b" joins the run; at the end mark "b" is never reached.
  const Stop stops[] = {
      {",", {"R", "b"}}, {"\r", {"R", "b"}}, {"\r\n", {"R", "b"}},
      {"\t", {"Rb"}},    {"\n", {"Rb"}},     {"\x1a", {"R"}},
  };
  for (const Stop& stop : stops) {
    // An item that would begin at the end mark is read past the end: another test's case.
    for (std::size_t distance = stop.bytes == "\x1a" ? 1 : 0; distance <= 140; ++distance) {
      // Distance 127 makes the stop the last byte of the first 128-byte block, and 128 the first
      // byte of the next.
      std::string run(distance, 'a');
      SCOPED_TRACE(::testing::PrintToString(stop.bytes) + " after " + std::to_string(distance));
      TextItemReader reader = readerOn(run + stop.bytes + "b\r\n");
      for (const std::string& item : stop.items) {
        // At distance 3, "Rb" becomes "aaab"; at distance 0, "R" is an empty item.
        std::string expected = item[0] == 'R' ? run + item.substr(1) : item;
        EXPECT_EQ(reader.readTextItem(WHERE).bytes(), expected);
      }
      EXPECT_TRUE(reader.atEndOfFile(WHERE));
    }
  }
}

struct PastEndCase {
  const char* name;
  std::string bytes;
  // Items that can still be read before the one that must fail.
  int itemsFirst;
};

TEST_F(ItemReaderTest, ReadingPastTheEndIsRunError62) {
  const std::vector<PastEndCase> cases = {
      {"empty file", "", 0},
      {"spaces only", "   ", 0},
      {"end mark", "\x1a", 0},
      {"spaces then end mark",
       "  \x1a"
       "more\r\n",
       0},
      {"spaces after last line", "one\r\n  ", 1},
      {"end mark after last line", "one\r\n\x1a", 1},
  };
  for (const auto& row : cases) {
    SCOPED_TRACE(row.name);
    // Text and number reads must fail alike, and each gets its own reader so that neither starts
    // from what the other left.
    for (bool number : {false, true}) {
      TextItemReader reader = readerOn(row.bytes);
      for (int i = 0; i < row.itemsFirst; ++i)
        reader.readTextItem(WHERE);
      std::uint64_t before = reader.readPosition();
      expectRunError(READ_PAST_END, WHERE, [&] {
        if (number) {
          reader.readNumberItem(WHERE);
        } else {
          reader.readTextItem(WHERE);
        }
      });
      // Spaces skipped while looking for an item are not consumed when none is found: after
      // "one\r\n" the position stays 5, not 7.
      EXPECT_EQ(reader.readPosition(), before);
    }
  }
}

// The two spaces are neither skipped nor taken as the end. The next read skips them and finds an
// empty item before the line end.
TEST_F(ItemReaderTest, AtEndOfFileConsumesAndSkipsNothing) {
  TextItemReader reader = readerOn("  \r\nx");
  EXPECT_FALSE(reader.atEndOfFile(WHERE));
  EXPECT_FALSE(reader.atEndOfFile(WHERE));
  EXPECT_EQ(reader.readPosition(), 0U);
  EXPECT_EQ(reader.readTextItem(WHERE).bytes(), "");
  EXPECT_EQ(reader.readTextItem(WHERE).bytes(), "x");
  EXPECT_TRUE(reader.atEndOfFile(WHERE));
}

TEST_F(ItemReaderTest, EveryCallReadsAfreshInBlocksFromTheReadPosition) {
  TextItemReader reader = readerOn("abc\r\n" + std::string(300, 'x') + "\r\n" + "tail");
  EXPECT_FALSE(reader.atEndOfFile(WHERE));
  EXPECT_EQ(reader.readTextItem(WHERE).bytes(), "abc");
  EXPECT_FALSE(reader.atEndOfFile(WHERE));
  EXPECT_EQ(reader.readTextItem(WHERE).bytes(), std::string(300, 'x'));
  EXPECT_EQ(reader.readTextItem(WHERE).bytes(), "tail");
  EXPECT_TRUE(reader.atEndOfFile(WHERE));
  // Blocks start at the read position, not at multiples of 128, and nothing is kept between calls.
  // The first line takes 5 bytes, so the 300 bytes lie at 5 to 304 and their line end at 305 and
  // 306; "tail" starts at 307 and the file ends at 311.
  std::vector<BlockRead> expected = {
      {0, 128},                            // atEndOfFile
      {0, 128},                            // abc
      {5, 128},                            // atEndOfFile
      {5, 128},   {133, 128}, {261, 128},  // the 300 bytes and their line end
      {307, 128},                          // tail, found short: the end of the file
      {311, 128},                          // atEndOfFile
  };
  EXPECT_EQ(reads(), expected);
}

TEST_F(ItemReaderTest, LineEndAcrossABlockBoundary) {
  // The carriage return is the 128th byte, its line feed the 129th.
  TextItemReader reader = readerOn(std::string(127, 'a') + "\r\n" + "b\r\n");
  EXPECT_EQ(reader.readTextItem(WHERE).bytes(), std::string(127, 'a'));
  // Only the position shows that the line feed was taken: left behind, it would be dropped from
  // the next item, which would still read "b".
  EXPECT_EQ(reader.readPosition(), 129U);
  EXPECT_EQ(reader.readTextItem(WHERE).bytes(), "b");

  // The same after a closing quote, where the carriage return counts only with its line feed.
  TextItemReader quoted = readerOn(std::string(1, '"').append(125, 'q') + "\"\r\n" + "b\r\n");
  EXPECT_EQ(quoted.readTextItem(WHERE).bytes(), std::string(125, 'q'));
  EXPECT_EQ(quoted.readPosition(), 129U);
  EXPECT_EQ(quoted.readTextItem(WHERE).bytes(), "b");
}

TEST_F(ItemReaderTest, ItemsUpToMaxTextLength) {
  std::string longest(MAX_TEXT_LENGTH, 'x');
  EXPECT_EQ(readerOn(longest + "\r\n").readTextItem(WHERE).bytes(), longest);
  // Dropped bytes do not count towards the length, so a line feed and a tab after the longest text
  // do no harm.
  EXPECT_EQ(readerOn(longest + "\n\t\r\n").readTextItem(WHERE).bytes(), longest);
  EXPECT_EQ(readerOn("\"" + longest + "\"").readTextItem(WHERE).bytes(), longest);
}

TEST_F(ItemReaderTest, ItemBeyondMaxTextLengthIsRunError15) {
  std::string tooLong(MAX_TEXT_LENGTH + 1, 'x');
  for (const std::string& bytes : {tooLong + "\r\n", "\"" + tooLong + "\""}) {
    TextItemReader reader = readerOn(bytes);
    expectRunError(TEXT_TOO_LONG, WHERE, [&] { reader.readTextItem(WHERE); });
  }
}

TEST_F(ItemReaderTest, HugeItemStopsWithoutReadingTheWholeFile) {
  TextItemReader reader = readerOn(std::string(4'000'000, 'x'));
  expectRunError(TEXT_TOO_LONG, WHERE, [&] { reader.readTextItem(WHERE); });
  // Rounds up to whole blocks: the limit is known to be passed once one byte more than it has been
  // seen. With a limit of 255 and blocks of 128, that is (256 + 127) / 128 = 2 blocks.
  std::size_t blocksForLimit = (MAX_TEXT_LENGTH + 1 + BLOCK_SIZE - 1) / BLOCK_SIZE;
  EXPECT_LE(reads().size(), blocksForLimit);
}

TEST_F(ItemReaderTest, ReadFailureIsTheFailureTablesError) {
  TextItemReader reader = readerOn("abc\r\n");
  // Set after the file is opened, so that only the reads fail.
  fileSystem_.failReads("ITEMS.TXT", EIO);
  int expected = errorNumberForSystemError(EIO);
  expectRunError(expected, WHERE, [&] { reader.readTextItem(WHERE); });
  expectRunError(expected, WHERE, [&] { reader.readNumberItem(WHERE); });
  expectRunError(expected, WHERE, [&] { reader.atEndOfFile(WHERE); });
}

// Where each item stood in the file, what ended it, and a number item's bytes as converted:
// what a program that explains the items to a person needs beside their values.
TEST_F(ItemReaderTest, EachItemTellsWhereItStoodAndHowItEnded) {
  struct Read {
    bool number;
    std::uint64_t start;
    ItemEnding ending;
    std::string numberBytes;
  };
  // The quoted item starts at its opening quote, byte 7, and its blank and comma are passed over,
  // so the number starts at 14. The zeros start at 21; 255 of them fill one item, and the last, at
  // 276, begins "09".
  TextItemReader reader = readerOn("  A,B\r\n\"C,D\" ,1\t0 x\r\n" + std::string(256, '0') + "9,E");
  const Read READS[] = {
      {false, 2, ItemEnding::COMMA, ""},
      {false, 4, ItemEnding::LINE_END, ""},
      {false, 7, ItemEnding::QUOTE, ""},
      {true, 14, ItemEnding::SPACE, "10"},
      {false, 18, ItemEnding::LINE_END, ""},
      {true, 21, ItemEnding::FULL_LENGTH, std::string(255, '0')},
      {true, 276, ItemEnding::COMMA, "09"},
      {false, 279, ItemEnding::END_OF_FILE, ""},
  };
  for (const Read& read : READS) {
    if (read.number) {
      reader.readNumberItem(WHERE);
    } else {
      reader.readTextItem(WHERE);
    }
    SCOPED_TRACE(read.start);
    EXPECT_EQ(reader.itemStart(), read.start);
    EXPECT_EQ(reader.itemEnding(), read.ending);
    // Empty after a text item, even when a number was read just before it.
    EXPECT_EQ(reader.numberBytes(), read.numberBytes);
  }
}

struct NumberCase {
  const char* name;
  std::string bytes;
  // Compared exactly, which works because the values in the table have exact single-precision
  // forms.
  std::vector<float> numbers;
  bool atEndAfter;
};

TEST_F(ItemReaderTest, NumberItems) {
  const std::string full(254, '0');  // with a final "1", a 255-byte item worth 1
  // In the last row the quote is the 255th byte, so it still belongs to the item and makes it
  // worth 0; one byte later, as in the quote row above, it ends the item instead.
  const std::vector<NumberCase> cases = {
      {"digits", "10\r\n", {10}, true},
      {"word after a space is the next item", "10 callers\r\n", {10, 0}, true},
      {"comma ends", "1,000\r\n", {1, 0}, true},
      {"sign, point, exponent", "-3\r\n2.5\r\n1E2\r\n", {-3, 2.5, 100}, true},
      {"empty line", "\r\n7\r\n", {0, 7}, true},
      {"based forms", "&H1F\r\n&HFFFF\r\n", {31, -1}, true},
      {"quote belongs", "\"7\"\r\n", {0}, true},
      {"tabs and line feeds dropped", "1\t2\n3\r\n", {123}, true},
      {"space then blanks then comma", "  5 \t\n ,6", {5, 6}, true},
      {"space then line end", "5 \r\n6", {5, 6}, true},
      {"space then carriage return alone", "5 \r6", {5, 6}, true},
      {"space then other byte", "5 \n\t 7", {5, 7}, true},
      {"only one line feed after carriage return", "5\r\n\n\x1a", {5}, false},
      {"end mark ends and stays",
       "5\x1a"
       "6",
       {5},
       true},
      {"item ends at 255 bytes", full + "12\r\n", {1, 2}, true},
      {"255 bytes then comma", full + "1,2", {1, 2}, true},
      {"255 bytes then space", full + "1  ,2", {1, 2}, true},
      {"255 bytes then line end", full + "1\r\n2", {1, 2}, true},
      {"255 bytes then quote", full + "1\" \t,2", {1, 2}, true},
      {"255 bytes then end", full + "1", {1}, true},
      {"254 bytes then quote belongs", full + "\" ,2", {0, 2}, true},
  };
  for (const auto& row : cases) {
    SCOPED_TRACE(row.name);
    TextItemReader reader = readerOn(row.bytes);
    for (float expected : row.numbers)
      EXPECT_EQ(reader.readNumberItem(WHERE), expected);
    EXPECT_EQ(reader.atEndOfFile(WHERE), row.atEndAfter);
  }
}

TEST_F(ItemReaderTest, NumberItemAcrossBlocks) {
  TextItemReader reader = readerOn(std::string(199, '0') + "7\r\n8");
  EXPECT_EQ(reader.readNumberItem(WHERE), 7);
  EXPECT_EQ(reader.readNumberItem(WHERE), 8);
  // The 200 digits need two blocks; their line end is at 200 and 201, so the next item is read
  // from 202.
  std::vector<BlockRead> expected = {{0, 128}, {128, 128}, {202, 128}};
  EXPECT_EQ(reads(), expected);
}

TEST_F(ItemReaderTest, NumberBeyondSinglePrecisionIsRunError6) {
  // The largest single-precision number is about 3.4E38.
  TextItemReader reader = readerOn("1E39\r\n");
  expectRunError(NUMBER_OUT_OF_RANGE, WHERE, [&] { reader.readNumberItem(WHERE); });
}

}  // namespace
}  // namespace quorlist
