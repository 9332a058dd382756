/*
 * Makes a symbolic link with POSIX symlink, whose 0 for success becomes true.
 */
#include <unistd.h>

#include "testing/host_links.h"

namespace quorlist::testing {

bool makeSymbolicLink(const std::string& target, const std::string& path) {
  return ::symlink(target.c_str(), path.c_str()) == 0;
}

}  // namespace quorlist::testing
