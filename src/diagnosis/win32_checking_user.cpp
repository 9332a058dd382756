// The user of a Windows process, by its name; what an administrator may do beyond others shows
// only when the run opens a file, so nothing more is said of it.
#include <windows.h>

#include <string>

#include "diagnosis/checking_user.h"

namespace quorlist {

CheckingUser checkingUser() {
  CheckingUser user;
  char name[256];
  DWORD size = sizeof name;
  user.name = ::GetUserNameA(name, &size) != 0 ? std::string(name) : std::string("this user");
  return user;
}

}  // namespace quorlist
