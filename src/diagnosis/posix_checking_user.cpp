// The user of a POSIX process: its effective user id, as the system judges opens by it.
#include <pwd.h>
#include <sys/stat.h>
#include <unistd.h>

#include <string>

#include "diagnosis/checking_user.h"

namespace quorlist {

namespace {

std::string nameOf(uid_t user) {
  const passwd* entry = ::getpwuid(user);
  return entry != nullptr ? std::string(entry->pw_name) : "uid " + std::to_string(user);
}

}  // namespace

CheckingUser checkingUser() {
  CheckingUser user;
  const uid_t self = ::geteuid();
  user.name = nameOf(self);
  user.mayDoAnything = self == 0;
  struct stat directory {};
  if (::stat(".", &directory) == 0 && directory.st_uid != self) {
    user.directoryOwner = nameOf(directory.st_uid);
  }
  return user;
}

}  // namespace quorlist
