/*
 * Copies the file through stream-buffer iterators in binary mode, so line endings arrive exactly
 * as stored.
 */
#include "testing/file_bytes.h"

#include <fstream>
#include <iterator>

namespace quorlist::testing {

std::string readFileBytes(const std::string& path) {
  std::ifstream file(path, std::ios::binary);
  return std::string(std::istreambuf_iterator<char>(file), std::istreambuf_iterator<char>());
}

}  // namespace quorlist::testing
