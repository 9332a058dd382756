/*
 * Turns what systemd left in the environment into advice a sysop can act on. The unit is read once
 * into a ServiceUnit, whose name and settings file then choose the wording, while its directory
 * turns a relative path into an absolute folder. The functions only build text, and change neither
 * the unit nor a file.
 */
#include "diagnosis/service_unit.h"

#include <cstdlib>
#include <filesystem>

#include "diagnosis/report_words.h"
#include "files/system_errors.h"

namespace quorlist {

namespace {

std::string environmentValue(const char* name) {
  const char* value = std::getenv(name);
  // An unset variable reads as empty, since a std::string must not be built from a null pointer.
  return value == nullptr ? "" : value;
}

// A value as a unit file takes it in a list of words: quoted where it holds a space.
std::string unitWord(const std::string& value) {
  return value.find(' ') == std::string::npos ? value : "\"" + value + "\"";
}

}  // namespace

std::optional<ServiceUnit> serviceUnitOfThisProcess() {
  ServiceUnit unit{environmentValue("QUORLIST_WATCH_UNIT"),
                   environmentValue("QUORLIST_WATCH_SETTINGS"), ""};
  // The name alone decides: a settings file without it still gives no unit.
  if (unit.name.empty()) return std::nullopt;
  return unit;
}

std::string unitVariableFix(const ServiceUnit& unit, const std::string& variable,
                            const std::string& value) {
  if (!unit.settingsFile.empty()) {
    return "set " + variable + "=" + unitWord(value) + " in " + unit.settingsFile;
  }
  // The quotes enclose name and value together, as Environment= takes a space-separated list of
  // assignments.
  return "set it with `systemctl edit " + unit.name +
         "`: Environment=" + unitWord(variable + "=" + value) + " under [Service]";
}

std::string folderForUnit(const ServiceUnit& unit, const std::string& hostPath) {
  std::filesystem::path path(hostPath);
  // An absolute path ignores the unit's directory; a relative one stays relative while that is
  // empty.
  if (path.is_relative() && !unit.directory.empty()) path = unit.directory / path;
  return path.lexically_normal().parent_path().string();
}

std::string readOnlyFolderText(const ServiceUnit& unit, const std::string& whose,
                               const std::string& folder, int systemError) {
  return whose + " folder " + shownPath(folder) + " is read-only to the service " + unit.name +
         " (" + systemErrorText(systemError) +
         "): it is missing from the unit's ReadWritePaths. Fix: run `systemctl edit " + unit.name +
         "` and add under [Service] the line ReadWritePaths=" + unitWord(folder) +
         ", then `systemctl restart " + unit.name + "`.";
}

}  // namespace quorlist
