#include "files/number_item.h"

#include <algorithm>
#include <charconv>
#include <cmath>
#include <cstdint>
#include <cstdlib>
#include <string_view>

namespace quorlist {

namespace {

constexpr std::int64_t MAX_EXPONENT = 9999;
constexpr std::size_t MAX_SIGNIFICANT_DIGITS = 18;
// A value 0.d... x 10^e with e beyond these bounds is surely infinite or surely zero in single
// precision (whose range is about 1.4E-45 to 3.4E38); inside them the rounding decides.
constexpr std::int64_t SURELY_TOO_LARGE = 50;
constexpr std::int64_t SURELY_TOO_SMALL = -60;

// The value of `byte` as a digit of bases up to 36, or 36 when it is none.
int digitValue(unsigned char byte) {
  if (byte >= '0' && byte <= '9') return byte - '0';
  if (byte >= 'A' && byte <= 'Z') return byte - 'A' + 10;
  if (byte >= 'a' && byte <= 'z') return byte - 'a' + 10;
  return 36;
}

int baseFor(unsigned char letter) {
  switch (letter) {
    case 'B':
    case 'b':
      return 2;
    case 'H':
    case 'h':
      return 16;
    default:
      return 8;
  }
}

bool namesBase(unsigned char letter) {
  return letter == 'B' || letter == 'b' || letter == 'H' || letter == 'h' || letter == 'O' ||
         letter == 'o' || letter == 'Q' || letter == 'q';
}

// `digits` is everything after the "&": the base letter, if any, and the digits of that base
// up to the first byte that is none. `used` is how many bytes the number takes.
struct BasedNumber {
  std::int32_t value = 0;
  bool anyDigit = false;
  bool tooLarge = false;
  std::size_t used = 0;
};

BasedNumber readBasedNumber(std::string_view digits) {
  BasedNumber number;
  int base = 8;
  if (!digits.empty() && namesBase(static_cast<unsigned char>(digits.front()))) {
    base = baseFor(static_cast<unsigned char>(digits.front()));
    number.used = 1;
  }
  for (; number.used < digits.size(); ++number.used) {
    int digit = digitValue(static_cast<unsigned char>(digits[number.used]));
    if (digit >= base) break;
    number.anyDigit = true;
    if (!number.tooLarge) number.value = number.value * base + digit;
    number.tooLarge = number.tooLarge || number.value > 0xFFFF;
  }
  return number;
}

// A value beyond 16 bits, or no digit, gives 0; the 16 bits are read as a signed number.
float convertBasedNumber(std::string_view digits) {
  BasedNumber number = readBasedNumber(digits);
  if (!number.anyDigit || number.tooLarge) return 0.0F;
  return static_cast<float>(number.value >= 0x8000 ? number.value - 0x10000 : number.value);
}

// The decimal number at the start of an item, taken apart: its significant digits (without
// leading zeros, at most 18 of them) and the power of ten that puts the decimal point before
// the first of them.
class SignificantDigits {
 public:
  bool empty() const { return size_ == 0; }
  bool full() const { return size_ == MAX_SIGNIFICANT_DIGITS; }
  std::size_t size() const { return size_; }
  void add(char digit) { digits_[size_++] = digit; }
  std::string_view digits() const { return {digits_, size_}; }

 private:
  char digits_[MAX_SIGNIFICANT_DIGITS];
  std::size_t size_ = 0;
};

struct DecimalForm {
  bool negative = false;
  bool anyMantissaDigit = false;
  SignificantDigits significant;
  std::int64_t pointExponent = 0;
  std::size_t used = 0;  // the bytes of the item that the number takes
};

bool isDigit(char c) {
  return c >= '0' && c <= '9';
}

// Reads the mantissa from `at`: digits with at most one point. Every digit after the first
// non-zero one moves the point one place right, whether it is kept or counts as zero.
std::size_t readMantissa(std::string_view item, std::size_t at, DecimalForm& form) {
  bool pointSeen = false;
  for (; at < item.size(); ++at) {
    char c = item[at];
    if (c == '.' && !pointSeen) {
      pointSeen = true;
      continue;
    }
    if (!isDigit(c)) break;
    form.anyMantissaDigit = true;
    bool leadingZero = form.significant.empty() && c == '0';
    if (!leadingZero && !form.significant.full()) form.significant.add(c);
    if (!pointSeen && !leadingZero) ++form.pointExponent;
    if (pointSeen && leadingZero) --form.pointExponent;
  }
  return at;
}

// Reads an optional exponent from `at` and gives its value, held at 9999 either way; `at` moves
// past the bytes it takes.
std::int64_t readExponent(std::string_view item, std::size_t& at) {
  if (at >= item.size()) return 0;
  char letter = item[at];
  if (letter != 'E' && letter != 'e' && letter != 'D' && letter != 'd') return 0;
  ++at;
  bool negative = false;
  if (at < item.size() && (item[at] == '+' || item[at] == '-')) {
    negative = item[at] == '-';
    ++at;
  }
  std::int64_t exponent = 0;
  for (; at < item.size() && isDigit(item[at]); ++at) {
    exponent = std::min(exponent * 10 + (item[at] - '0'), MAX_EXPONENT);
  }
  return negative ? -exponent : exponent;
}

DecimalForm readDecimalForm(std::string_view item) {
  DecimalForm form;
  std::size_t at = 0;
  if (!item.empty() && (item[0] == '+' || item[0] == '-')) {
    form.negative = item[0] == '-';
    at = 1;
  }
  at = readMantissa(item, at, form);
  if (form.anyMantissaDigit) form.pointExponent += readExponent(item, at);
  form.used = at;
  return form;
}

// "-digits" "e" exponent, spelled in a buffer of its own and ended by a NUL byte: at most a sign,
// 18 digits, the "e" and an exponent of a sign and up to 20 digits.
class NormalisedNumber {
 public:
  NormalisedNumber(const DecimalForm& form, std::int64_t exponent) {
    if (form.negative) spelled_[size_++] = '-';
    for (char digit : form.significant.digits())
      spelled_[size_++] = digit;
    spelled_[size_++] = 'e';
    size_ = static_cast<std::size_t>(
        std::to_chars(spelled_ + size_, spelled_ + sizeof spelled_ - 1, exponent).ptr - spelled_);
    spelled_[size_] = '\0';
  }
  const char* begin() const { return spelled_; }
  const char* end() const { return spelled_ + size_; }

 private:
  char spelled_[1 + MAX_SIGNIFICANT_DIGITS + 1 + 21 + 1];
  std::size_t size_ = 0;
};

// The number rounded once to single precision (to the nearest, halves to even): infinite when
// it is too large, zero or a subnormal when it is too small. The C library's conversion is used
// rather than the C++ runtime's, which would bring in the maths library and one library more to
// load at every start. The spelling holds no decimal point, so the locale has no say in it.
float readSingle(const NormalisedNumber& number) {
  return std::strtof(number.begin(), nullptr);
}

// Rounds the digits once to single precision. The conversion is told "digits e exponent" with
// the exponent already brought into a sane range.
float roundToSingle(const DecimalForm& form, Position where) {
  if (form.significant.empty()) return 0.0F;
  if (form.pointExponent > SURELY_TOO_LARGE) raiseRunError(NUMBER_OUT_OF_RANGE, where);
  if (form.pointExponent < SURELY_TOO_SMALL) return 0.0F;
  std::int64_t exponent = form.pointExponent - static_cast<std::int64_t>(form.significant.size());
  NormalisedNumber normalised(form, exponent);
  float value = readSingle(normalised);
  if (std::isinf(value)) raiseRunError(NUMBER_OUT_OF_RANGE, where);
  return value == 0.0F ? 0.0F : value;
}

}  // namespace

bool isWholeNumber(std::string_view item) {
  if (!item.empty() && item.front() == '&') {
    BasedNumber number = readBasedNumber(item.substr(1));
    return number.anyDigit && number.used + 1 == item.size();
  }
  DecimalForm form = readDecimalForm(item);
  return form.anyMantissaDigit && form.used == item.size();
}

float convertNumberItem(std::string_view item, Position where) {
  if (!item.empty() && item.front() == '&') return convertBasedNumber(item.substr(1));
  DecimalForm form = readDecimalForm(item);
  if (!form.anyMantissaDigit) return 0.0F;
  return roundToSingle(form, where);
}

}  // namespace quorlist
