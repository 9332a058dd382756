/*
 * Runs driveSetting against small maps in place of the process's environment, so that variables
 * set on the machine cannot change a result, and checks which spelling of the variable wins.
 */
#include "files/drive_letters.h"

#include <gtest/gtest.h>

#include <map>
#include <optional>
#include <string>

namespace quorlist {
namespace {

struct SettingCase {
  std::map<std::string, std::string> environment;
  char letter;
  // What driveSetting has to return; nullopt when no variable gives a folder.
  std::optional<std::string> folder;
};

TEST(DriveSetting, TakesTheVariableOfEitherCaseUpperFirst) {
  const SettingCase cases[] = {
      {{{"QUORLIST_DRIVE_C", "/dos/c"}}, 'C', "/dos/c"},
      {{{"QUORLIST_DRIVE_C", "/dos/c"}}, 'c', "/dos/c"},
      {{{"QUORLIST_DRIVE_c", "/dos/lower"}}, 'C', "/dos/lower"},
      {{{"QUORLIST_DRIVE_C", "/dos/upper"}, {"QUORLIST_DRIVE_c", "/dos/lower"}}, 'C', "/dos/upper"},
      {{{"QUORLIST_DRIVE_C", ""}, {"QUORLIST_DRIVE_c", "/dos/lower"}}, 'C', "/dos/lower"},
      {{{"QUORLIST_DRIVE_C", ""}}, 'C', std::nullopt},
      {{{"QUORLIST_DRIVE_D", "/dos/d"}}, 'C', std::nullopt},
      {{}, 'Z', std::nullopt},
  };
  for (const SettingCase& c : cases) {
    // Like processEnvironment, this answers nullopt for an absent name but an empty string for a
    // name set to nothing, so skipping the empty value is left to driveSetting.
    auto environment = [&](const std::string& name) -> std::optional<std::string> {
      auto found = c.environment.find(name);
      if (found == c.environment.end()) return std::nullopt;
      return found->second;
    };
    EXPECT_EQ(driveSetting(c.letter, environment), c.folder) << c.letter;
  }
  EXPECT_EQ(driveVariableName('q'), "QUORLIST_DRIVE_Q");
}

}  // namespace
}  // namespace quorlist
