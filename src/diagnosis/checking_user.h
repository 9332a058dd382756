// Who the check runs as: the system judges whether a run may read or write a file for the user
// that starts it, so the check's findings hold for that user.
#pragma once

#include <string>

namespace quorlist {

struct CheckingUser {
  std::string name;            // the user's name, or its number where the system has no name
  bool mayDoAnything = false;  // root, whom the system lets read and write where others may not
  std::string directoryOwner;  // the owner of the current directory, where that is someone else
};

CheckingUser checkingUser();

}  // namespace quorlist
