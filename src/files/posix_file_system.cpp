// Not yet built: a placeholder so the tree links while the host file system is written.
#include "files/file_system.h"

#include <cerrno>

namespace quorlist {

namespace {
class PlaceholderFileSystem : public FileSystem {
 public:
  SystemAnswer openFile(const std::string&, OpenMode) override { return {0, ENOSYS}; }
  SystemAnswer readAt(int, std::uint64_t, char*, std::size_t) override { return {0, ENOSYS}; }
  SystemAnswer writeBytes(int, const char*, std::size_t) override { return {0, ENOSYS}; }
  SystemAnswer fileLength(int) override { return {0, ENOSYS}; }
  void closeFile(int) override {}
  SystemAnswer listDirectory(const std::string&, std::vector<std::string>&) override {
    return {0, ENOSYS};
  }
};
}  // namespace

FileSystem& hostFileSystem() {
  static PlaceholderFileSystem fileSystem;
  return fileSystem;
}

}  // namespace quorlist
