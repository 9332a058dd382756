/*
 * Looks up a drive's folder through whatever lookup the caller passes in, so driveSetting itself
 * does not touch the process environment.
 */
#include "files/drive_letters.h"

#include <cstdlib>

#include "core/ascii.h"

namespace quorlist {

namespace {

constexpr const char* VARIABLE_PREFIX = "QUORLIST_DRIVE_";

}  // namespace

std::optional<std::string> processEnvironment(const std::string& name) {
  const char* value = std::getenv(name.c_str());
  // Building a std::string from a null pointer is undefined, so an unset variable leaves here.
  if (value == nullptr) return std::nullopt;
  return std::string(value);
}

std::string driveVariableName(char letter) {
  return VARIABLE_PREFIX + std::string(1, upperAscii(letter));
}

std::optional<std::string> driveSetting(char letter, const EnvironmentLookup& environment) {
  for (char spelling : {upperAscii(letter), lowerAscii(letter)}) {
    std::optional<std::string> value = environment(VARIABLE_PREFIX + std::string(1, spelling));
    // An empty QUORLIST_DRIVE_C does not end the search: QUORLIST_DRIVE_c is still asked.
    if (value && !value->empty()) return value;
  }
  return std::nullopt;
}

}  // namespace quorlist
