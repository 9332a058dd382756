#include "scan/entry_line.h"

#include <gtest/gtest.h>

#include <random>
#include <string>

#include "core/run_error.h"
#include "text/text.h"

namespace quorlist {
namespace {

const std::string WY_2400 = " on at 21:04:33 from RIVERTON, WY,  2400 BAUD,N";

// Lays out `entryText` with the position and name that the scan hands over with it.
std::string layout(const std::string& entryText, bool carrierDropped = false) {
  int onAtPos = findBytes(entryText, "on at", 1);
  std::string_view entry = entryText;
  return std::string(
      layoutEntryLine(entry, onAtPos, entry.substr(0, onAtPos - 1), carrierDropped).bytes());
}

// An entry line from its fields: name to column 25, the time, three spaces, the city to column
// 60, and the last field.
std::string columns(std::string name, const std::string& time, std::string city,
                    const std::string& last) {
  name.resize(25, ' ');
  city.resize(24, ' ');
  return name + time + "   " + city + last;
}

TEST(EntryLine, BoardEntryInFixedColumns) {
  const std::string jane = "JANE Q PUBLIC on at 21:04:33 from RIVERTON, WY,  2400 BAUD,N";
  ASSERT_EQ(jane.size(), 60u);
  EXPECT_EQ(layout(jane), "JANE Q PUBLIC            21:04:33   RIVERTON, WY            2400 BAUD");
  EXPECT_EQ(layout(jane).size(), 69u);

  std::string mnp = jane;
  mnp.back() = 'R';
  EXPECT_EQ(layout(mnp), columns("JANE Q PUBLIC", "21:04:33", "RIVERTON, WY", "2400 BAUD MNP"));

  EXPECT_EQ(layout(jane, true),
            columns("JANE Q PUBLIC", "21:04:33", "RIVERTON, WY", "DROPPED CARRIER!"));
  EXPECT_EQ(layout(jane, true).size(), 76u);
  // Bytes after the board's line (the joined record's text) change nothing here.
  EXPECT_EQ(layout(jane + "   Time left 45 min"), layout(jane));
}

TEST(EntryLine, NameAndTime) {
  struct Case {
    std::string entryText;
    std::string expected;
  } cases[] = {
      // A name of 24 characters and its space fill the 25 columns exactly.
      {"ABCDEFGHIJKLMNOPQRSTUVWX" + WY_2400,
       "ABCDEFGHIJKLMNOPQRSTUVWX 21:04:33   RIVERTON, WY            2400 BAUD"},
      {"on at 21:04:33 from RIVERTON, WY,  2400 BAUD,N",
       columns("", "21:04:33", "RIVERTON, WY", "2400 BAUD")},
      // "from" is looked for from "on at" on: the one in the name is never used.
      {"joe from bay" + WY_2400, columns("joe from bay ", "21:04:33", "RIVERTON, WY", "2400 BAUD")},
      // A lower-case name holding "on at" is cut there.
      {"lemon atlas on at 21:04:33 from RIVERTON, WY,  2400 BAUD,N",
       columns("lem", "21:04:33", "RIVERTON, WY", "2400 BAUD")},
  };
  for (const Case& c : cases)
    EXPECT_EQ(layout(c.entryText), c.expected) << c.entryText;
}

TEST(EntryLine, TextEndingSoonAfterFrom) {
  // "from" begins at 25, past L - 15 = 23: the position in front of it stands in for it.
  const std::string alBrown = "AL BROWN on at 07:15:02 from LAKE CITY";
  ASSERT_EQ(alBrown.size(), 38u);
  EXPECT_EQ(layout(alBrown, true),
            columns("AL BROWN ", " 07:15:0", " LAKE CITY", "DROPPED CARRIER!"));
  // Without the dropped carrier there is no speed word: the field stays empty.
  EXPECT_EQ(layout(alBrown), columns("AL BROWN ", " 07:15:0", " LAKE CITY", ""));
}

TEST(EntryLine, CityEnds) {
  struct Case {
    std::string cityAndSpeed;
    std::string city;
    std::string speed;
  } cases[] = {
      {"RIVERTON, WY,  2400 BAUD,N", "RIVERTON, WY", "2400 BAUD"},   // comma, two spaces
      {"RIVERTON, WY, 2400 BAUD,N", "RIVERTON, WY, ", "2400 BAUD"},  // comma, one space: digit
      {"LAKE CITY 14400 BAUD,N", "LAKE CITY ", "14400 BAUD"},
      {"ROUTE 9 JUNCTION,  2400 BAUD,N", "ROUTE ", "2400 BAUD"},
      {"ROUTE 0 JUNCTION,  2400 BAUD,N", "ROUTE 0 JUNCTION", "2400 BAUD"},
      {"SPRINGFIELD 300 BAUD,N", "SPRINGFIELD ", "D 300 BAUD"},
      {"SPRINGFIELD, IL,  300 BAUD,N", "SPRINGFIELD, IL", "300 BAUD"},
  };
  for (const Case& c : cases) {
    std::string entryText = "EVE on at 21:04:33 from " + c.cityAndSpeed;
    EXPECT_EQ(layout(entryText), columns("EVE ", "21:04:33", c.city, c.speed)) << entryText;
  }
}

// The city's end is looked for many bytes at a time where the text goes on long enough: a stop
// (or a comma that is none) at every distance from the city's start, with the text ending at
// every distance after it, cuts the city as the rule reads byte by byte.
TEST(EntryLine, CityStopAtEveryDistanceFromItsStart) {
  const std::string before = "EVE on at 21:04:33 from ";
  auto expectedCity = [](const std::string& rest) {
    std::size_t end = 0;
    for (; end < rest.size() && end < 24; ++end) {
      char c = rest[end];
      if (c >= '1' && c <= '9') break;
      if (c == ',' && end + 2 < rest.size() && rest[end + 1] == ' ' && rest[end + 2] == ' ') {
        break;
      }
    }
    return rest.substr(0, end);
  };
  const std::string stops[] = {"7", ",  ", ", Q", ",", ", ", "0"};
  for (const std::string& stop : stops) {
    for (std::size_t distance = 0; distance <= 30; ++distance) {
      for (std::size_t tail = 0; tail <= 20; ++tail) {
        std::string rest = std::string(distance, 'A') + stop + std::string(tail, 'Q');
        // "from" counts only 15 bytes or more before the end; shorter texts are another rule's.
        if (rest.size() < 11) continue;
        std::string entryText = before + rest;
        EXPECT_EQ(layout(entryText), columns("EVE ", "21:04:33", expectedCity(rest), ""))
            << entryText;
      }
    }
  }
}

TEST(EntryLine, SpeedWindow) {
  struct Case {
    std::string tail;
    std::string speed;
  } cases[] = {
      {"2400 BAUD,N", "2400 BAUD"},
      {"2400 BAUD,R", "2400 BAUD MNP"},
      {"2400 BAUD", "2400 BA MNP"},  // the word is the text's last four bytes
      {"1200 BAUD,N", "1200 BAUD"},
      {"9600 BPS,N", "9600 BPS"},
      {"9600 BPS,R", "9600 BPS MNP"},
      {std::string("9600 BPS,N") + '\0', "9600 BPS, MNP"},  // any byte after the N
      {"14400 BPS,N", "14400 BPS"},
      {"2400 baud,N", ""},  // lower case is no word
  };
  for (const Case& c : cases) {
    std::string entryText = "EVE on at 21:04:33 from RIVERTON, WY,  " + c.tail;
    EXPECT_EQ(layout(entryText), columns("EVE ", "21:04:33", "RIVERTON, WY", c.speed)) << c.tail;
  }
}

TEST(EntryLine, FirstBaudAnywhereWins) {
  struct Case {
    std::string entryText;
    std::string expected;
  } cases[] = {
      // "BAUD" is used even when "BPS" comes first.
      {"EVE on at 21:04:33 from BPS FLATS,  2400 BAUD,N",
       columns("EVE ", "21:04:33", "BPS FLATS", "2400 BAUD")},
      // "BAUD" in the name counts.
      {"MR JIM BAUDIN on at 21:04:33 from RIVERTON, WY,  9600 BPS,N",
       columns("MR JIM BAUDIN ", "21:04:33", "RIVERTON, WY", "R JIM BAUD MNP")},
  };
  for (const Case& c : cases)
    EXPECT_EQ(layout(c.entryText), c.expected) << c.entryText;
}

// Entries that break the board's pattern are listed with every field held to its columns.
TEST(EntryLine, FieldsOutsideTheirLimitsKeepTheColumns) {
  struct Case {
    std::string entryText;
    bool carrierDropped;
    std::string expected;
  } cases[] = {
      // A name past column 25 is cut there.
      {"ABCDEFGHIJKLMNOPQRSTUVWXYZABC" + WY_2400, false,
       columns("ABCDEFGHIJKLMNOPQRSTUVWXY", "21:04:33", "RIVERTON, WY", "2400 BAUD")},
      // "from" within the first 9 bytes: the time is the text's first 8 bytes.
      {"on at from RIVERTON, WY,  2400 BAUD,N", false,
       columns("", "on at fr", "RIVERTON, WY", "2400 BAUD")},
      // A text of 5 bytes gives a time of 5 bytes and 3 spaces, no city and no speed.
      {"on at", false, columns("", "on at   ", "", "")},
      {"on at", true, columns("", "on at   ", "", "DROPPED CARRIER!")},
      // The city ends on the byte right after "from": it is empty.
      {"EVE on at 21:04:33 from,  2400 BAUD,N", false,
       columns("EVE ", "21:04:33", "", "2400 BAUD")},
      {"EVE on at 21:04:33 from9600 BAUD,N", false, columns("EVE ", "21:04:33", "", "m9600 BAUD")},
      // A city past column 60 is cut to its 24 columns.
      {"EVE on at 21:04:33 from A VERY LONG CITY NAME INDEED, XY,  2400 BAUD,N", false,
       columns("EVE ", "21:04:33", "A VERY LONG CITY NAME IN", "2400 BAUD")},
      {"EVE on at 21:04:33 from A VERY LONG CITY NAME INDEED, XY,  2400 BAUD,N", true,
       columns("EVE ", "21:04:33", "A VERY LONG CITY NAME IN", "DROPPED CARRIER!")},
      // No speed word after the first 6 bytes: the speed field is empty.
      {"EVE on at 21:04:33 from RIVERTON, WY", false,
       columns("EVE ", "21:04:33", "RIVERTON, WY", "")},
      {"BAUDELAIRE on at 21:04:33 from RIVERTON, WY,  2400 BAUD,N", false,
       columns("BAUDELAIRE ", "21:04:33", "RIVERTON, WY", "")},
      {"BPS on at 21:04:33 from RIVERTON, WY,  9600 BPS,N", false,
       columns("BPS ", "21:04:33", "RIVERTON, WY", "")},
  };
  for (const Case& c : cases)
    EXPECT_EQ(layout(c.entryText, c.carrierDropped), c.expected) << c.entryText;
}

// Whatever a caller typed, the layout gives a line and the fixed columns hold.
TEST(EntryLine, AnyEntryKeepsTheFixedColumns) {
  const std::string pieces[] = {"on at", "from", " from ", "BAUD", "BPS",
                                ",  ",   ",N",   ", ",     "1",    "0",
                                "9",     " ",    "  ",     "X",    std::string(1, '\0'),
                                "\r\n"};
  std::mt19937 random(831);
  for (int round = 0; round < 3000; ++round) {
    std::string entryText;
    int pieceCount = static_cast<int>(random() % 30);
    for (int i = 0; i < pieceCount; ++i)
      entryText += pieces[random() % std::size(pieces)];
    std::size_t onAt = random() % 56;
    entryText.insert(std::min(onAt, entryText.size()), "on at");
    entryText.resize(std::min<std::size_t>(entryText.size(), 128));
    if (entryText.find("on at") > 59) continue;
    bool carrierDropped = random() % 2 == 0;

    std::string line = layout(entryText, carrierDropped);
    SCOPED_TRACE(entryText);
    ASSERT_GE(line.size(), 60u);
    ASSERT_LE(line.size(), 76u);
    EXPECT_EQ(line.substr(33, 3), "   ");
    if (carrierDropped) {
      EXPECT_EQ(line.substr(60), "DROPPED CARRIER!");
    }
  }
}

}  // namespace
}  // namespace quorlist
