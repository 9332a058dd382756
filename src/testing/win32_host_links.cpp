#include "testing/host_links.h"

namespace quorlist::testing {

bool makeSymbolicLink(const std::string& /*target*/, const std::string& /*path*/) {
  return false;
}

}  // namespace quorlist::testing
