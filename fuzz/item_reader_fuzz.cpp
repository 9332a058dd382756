// Arbitrary bytes as a configuration or header file. The first input byte chooses the order of
// text and number items; the reader then reads until it is at the end of the file or stops the
// run. Every call must end, every item must be what the item rules give at that offset, the
// read position must only move forward, and the only run errors are 62 (nothing left), 15 (an
// item longer than a text) and 6 (a number beyond single precision). The conversion of number
// items is also held, on its own, to finite results, to the 16-bit range of the "&" forms and
// to the correctly rounded value of every plain decimal number.
#include <cerrno>
#include <cmath>
#include <cstdint>
#include <cstdlib>
#include <cstring>
#include <optional>
#include <string>
#include <vector>

#include "files/file_access.h"
#include "files/number_item.h"
#include "fuzz/fuzz_check.h"
#include "fuzz/item_rules.h"
#include "testing/memory_file_system.h"
#include "testing/run_error_of.h"

namespace quorlist::fuzz {
namespace {

constexpr Position WHERE = Position::READ_HEADER;
// Long enough that one item can pass MAX_TEXT_LENGTH.
constexpr std::size_t LONG_FILE = 33000;

struct Conversion {
  std::optional<float> value;  // empty when the conversion raised run error 6
};

Conversion convert(const std::string& item) {
  Conversion conversion;
  std::optional<RunError> error =
      testing::runErrorOf([&] { conversion.value = convertNumberItem(item, WHERE); });
  if (error) {
    requireThat(error->errorNumber == 6, "a number item raises nothing but run error 6", [&] {
      return "item \"" + showBytes(item) + "\" raised " + std::to_string(error->errorNumber);
    });
    requireThat(error->positionNumber == static_cast<int>(WHERE),
                "run error 6 carries the position of the read", [&] { return showBytes(item); });
  }
  return conversion;
}

bool isDecimalDigit(char c) {
  return c >= '0' && c <= '9';
}

// The longest leading decimal number of an item, spelled so that strtof reads the same number:
// empty when the item has none that strtof can be trusted with (over 18 mantissa digits, or an
// exponent of more than four digits).
struct DecimalPrefix {
  bool anyDigit = false;
  bool trusted = false;
  std::string spelled;
};

DecimalPrefix decimalPrefix(const std::string& item) {
  DecimalPrefix prefix;
  std::size_t at = 0;
  if (at < item.size() && (item[at] == '+' || item[at] == '-')) prefix.spelled += item[at++];
  bool point = false;
  std::size_t digits = 0;
  for (; at < item.size(); ++at) {
    if (item[at] == '.' && !point) {
      point = true;
    } else if (isDecimalDigit(item[at])) {
      ++digits;
    } else {
      break;
    }
    prefix.spelled += item[at];
  }
  prefix.anyDigit = digits > 0;
  std::size_t exponentDigits = 0;
  if (at < item.size() && std::strchr("EeDd", item[at]) != nullptr && item[at] != '\0') {
    std::string exponent = "e";
    ++at;
    if (at < item.size() && (item[at] == '+' || item[at] == '-')) exponent += item[at++];
    for (; at < item.size() && isDecimalDigit(item[at]); ++at, ++exponentDigits)
      exponent += item[at];
    if (exponentDigits > 0) prefix.spelled += exponent;
  }
  prefix.trusted = prefix.anyDigit && digits <= 18 && exponentDigits <= 4;
  return prefix;
}

void checkConversion(const std::string& item) {
  Conversion got = convert(item);
  auto shown = [&] { return "item \"" + showBytes(item) + "\""; };
  if (got.value) requireThat(std::isfinite(*got.value), "a number item is finite", shown);
  if (!item.empty() && item[0] == '&') {
    requireThat(got.value.has_value(), "an & number never overflows", shown);
    float v = *got.value;
    requireThat(v == std::trunc(v) && v >= -32768 && v <= 32767,
                "an & number is a 16-bit whole number",
                [&] { return shown() + " gave " + std::to_string(v); });
    return;
  }
  DecimalPrefix prefix = decimalPrefix(item);
  if (!prefix.anyDigit) {
    requireThat(got.value && *got.value == 0, "an item without a decimal number gives 0", shown);
    return;
  }
  if (!prefix.trusted) return;
  errno = 0;
  float expected = std::strtof(prefix.spelled.c_str(), nullptr);
  if (std::isinf(expected)) {
    requireThat(!got.value, "a number beyond single precision is run error 6", shown);
    return;
  }
  requireThat(got.value.has_value(), "a number within single precision converts", shown);
  requireThat(*got.value == expected, "a decimal number is rounded to the nearest single", [&] {
    return shown() + " gave " + std::to_string(*got.value) + ", nearest is " +
           std::to_string(expected) + " (" + prefix.spelled + ")";
  });
}

// Pieces of the input as the number reader might hand them over: split at line ends and
// commas, each at most MAX_NUMBER_ITEM_LENGTH bytes.
void checkConversions(const std::string& bytes) {
  checkConversion(bytes.substr(0, MAX_NUMBER_ITEM_LENGTH));
  std::size_t start = 0;
  for (int pieces = 0; pieces < 16 && start < bytes.size(); ++pieces) {
    std::size_t end = bytes.find_first_of(",\r\n", start);
    if (end == std::string::npos) end = bytes.size();
    checkConversion(bytes.substr(start, std::min(end - start, MAX_NUMBER_ITEM_LENGTH)));
    start = end + 1;
  }
}

void checkRunError(const RunError& error, const ExpectedItem& expected,
                   const Conversion& conversion, std::size_t at) {
  int n = error.errorNumber;
  auto where = [&] {
    return "item at offset " + std::to_string(at) + ": run error " + std::to_string(n);
  };
  requireThat(n == 62 || n == 15 || n == 6, "the reader raises only 62, 15 and 6", where);
  requireThat(error.positionNumber == static_cast<int>(WHERE), "the read's position is reported",
              where);
  int expectedNumber = expected.errorNumber != 0 ? expected.errorNumber : conversion.value ? 0 : 6;
  requireThat(n == expectedNumber, "the run error is the one the item rules give",
              [&] { return where() + ", expected " + std::to_string(expectedNumber); });
}

void readItems(const std::string& file, unsigned char order) {
  testing::MemoryFileSystem fileSystem;
  fileSystem.addFile("ITEMS.TXT", file);
  FileAccess files(fileSystem);
  TextItemReader reader = files.openTextInput("ITEMS.TXT", Position::OPEN_HEADER);
  ItemRules rules(file);
  std::size_t at = 0;
  for (std::size_t call = 0;; ++call) {
    requireThat(call <= file.size(), "every item consumes at least one byte");
    bool atEnd = reader.atEndOfFile(WHERE);
    requireThat(reader.readPosition() == at, "atEndOfFile consumes nothing");
    requireThat(atEnd == rules.atEnd(at), "atEndOfFile tells the end of the file",
                [&] { return "offset " + std::to_string(at); });
    if (atEnd) break;
    bool number = ((order >> (call % 6)) & 1) != 0;
    ExpectedItem expected = number ? rules.numberItem(at) : rules.textItem(at);
    Conversion conversion;
    if (number && expected.errorNumber == 0) conversion = convert(expected.bytes);
    std::optional<RunError> error = testing::runErrorOf([&] {
      if (number) {
        float value = reader.readNumberItem(WHERE);
        requireThat(conversion.value && *conversion.value == value,
                    "a number item is its bytes converted", [&] {
                      return "offset " + std::to_string(at) + ", item \"" +
                             showBytes(expected.bytes) + "\"";
                    });
      } else {
        text item = reader.readTextItem(WHERE);
        requireThat(item.length() <= MAX_TEXT_LENGTH, "no item is longer than a text");
        requireThat(expected.errorNumber == 0 && item.bytes() == expected.bytes,
                    "a text item is what the item rules give", [&] {
                      return "offset " + std::to_string(at) + ": got \"" + showBytes(item.bytes()) +
                             "\", expected \"" + showBytes(expected.bytes) + "\"";
                    });
      }
    });
    if (error) {
      checkRunError(*error, expected, conversion, at);
      break;
    }
    requireThat(expected.errorNumber == 0 && (!number || conversion.value),
                "an item the rules refuse is not read");
    requireThat(reader.readPosition() == expected.next && expected.next > at,
                "the read position moves forward to where the rules say", [&] {
                  return "offset " + std::to_string(at) + " went to " +
                         std::to_string(reader.readPosition()) + ", expected " +
                         std::to_string(expected.next);
                });
    at = expected.next;
  }
  files.closeAllFiles();
  requireThat(fileSystem.openFileCount() == 0, "closeAllFiles closes the reader's file");
}

}  // namespace
}  // namespace quorlist::fuzz

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  using namespace quorlist::fuzz;
  InputCursor input(data, size);
  unsigned char order = input.takeByte();
  std::string file = input.takeRest();
  checkConversions(file);
  // The top two bits ask for a long file: the input, a run of letters longer than a text, and the
  // input again, so that an item can pass 32,750 bytes and the reading crosses many blocks.
  if ((order & 0xC0) == 0xC0) file = file + std::string(LONG_FILE, 'A') + file;
  readItems(file, order);
  return 0;
}
