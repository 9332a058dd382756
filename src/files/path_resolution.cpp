// Not yet built: a placeholder so the tree links while path matching is written.
#include "files/path_resolution.h"

namespace quorlist {

text prepareFilePath(const text& path, Position) {
  return path;
}
ResolvedPath resolveFilePath(FileSystem&, const text& path) {
  return ResolvedPath{std::string(path.bytes()), true};
}

}  // namespace quorlist
