/*
 * Gathers a file block by block until the cap, the end or a failed read, and closes it before
 * returning.
 */
#include "files/whole_file.h"

#include <algorithm>

namespace quorlist {

std::string readWholeFile(FileSystem& fileSystem, const std::string& path, std::size_t most) {
  std::string bytes;
  SystemAnswer opened = fileSystem.openFile(path, OpenMode::READ_EXISTING);
  if (opened.failed()) return bytes;
  int handle = static_cast<int>(opened.value);
  std::string block(65536, '\0');
  while (bytes.size() < most) {
    SystemAnswer got = fileSystem.readAt(handle, bytes.size(), block.data(),
                                         std::min(block.size(), most - bytes.size()));
    // Zero bytes means the end; after a failed read the bytes gathered so far are still returned.
    if (got.failed() || got.value <= 0) break;
    bytes.append(block.data(), static_cast<std::size_t>(got.value));
  }
  fileSystem.closeFile(handle);
  return bytes;
}

}  // namespace quorlist
