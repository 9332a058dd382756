#include "files/same_file.h"

#include <optional>
#include <string_view>

#include "files/path_resolution.h"

namespace quorlist {

namespace {

struct PlacedName {
  std::string directory;
  std::string_view name;
};

// The directory and the last name of a host path. A backslash separates as "/" does, for the paths
// that a file system taking the board's names is handed as written; a root ("/" or a drive's root)
// keeps its separator, so that it names the root and not the current directory.
PlacedName placeOf(const std::string& hostPath) {
  std::size_t slash = hostPath.find_last_of("/\\");
  if (slash == std::string::npos) return PlacedName{".", hostPath};
  bool isRoot = slash == 0 || (slash == 2 && hostPath[1] == ':');
  std::string directory = hostPath.substr(0, isRoot ? slash + 1 : slash);
  return PlacedName{directory, std::string_view(hostPath).substr(slash + 1)};
}

char upperAscii(char c) {
  return c >= 'a' && c <= 'z' ? static_cast<char>(c - 32) : c;
}

bool equalsIgnoringCase(std::string_view a, std::string_view b) {
  if (a.size() != b.size()) return false;
  for (std::size_t i = 0; i < a.size(); ++i) {
    if (upperAscii(a[i]) != upperAscii(b[i])) return false;
  }
  return true;
}

bool isFileName(std::string_view name) {
  return !name.empty() && name != "." && name != "..";
}

bool identify(FileSystem& fileSystem, const std::string& path, FileIdentity& identity) {
  return !fileSystem.identifyFile(path, identity).failed();
}

// Neither of two names that a directory does not hold yet can be told apart by the file
// system, so they are one file to be when they are one name in one directory.
bool namesSameFileToBe(FileSystem& fileSystem, const std::string& first,
                       const std::string& second) {
  PlacedName a = placeOf(first);
  PlacedName b = placeOf(second);
  if (!isFileName(a.name) || !equalsIgnoringCase(a.name, b.name)) return false;
  FileIdentity directoryA, directoryB;
  return identify(fileSystem, a.directory, directoryA) &&
         identify(fileSystem, b.directory, directoryB) && directoryA == directoryB;
}

// As many links in a row as the system itself follows before it gives up (ELOOP).
constexpr int MOST_LINKS_FOLLOWED = 40;

// The path that an open of `hostPath` reaches in the end: a link is followed to what it holds,
// relative to the link's own directory, however many links are chained and whether or not the
// last one's target exists yet, since an open that creates its file creates that target.
std::string followLinks(FileSystem& fileSystem, const std::string& hostPath) {
  std::string path = hostPath;
  std::string target;
  for (int followed = 0; followed < MOST_LINKS_FOLLOWED; ++followed) {
    if (fileSystem.readLink(path, target).failed() || target.empty()) break;
    std::size_t slash = path.find_last_of('/');
    bool relative = target.front() != '/';
    path = relative && slash != std::string::npos ? path.substr(0, slash + 1) + target : target;
  }
  return path;
}

}  // namespace

NamedFile identifyNamedFile(FileSystem& fileSystem, const std::string& hostPath) {
  NamedFile named;
  named.hostPath = hostPath;
  named.exists = identify(fileSystem, hostPath, named.identity);
  // An existing file is identified through its links already; only a name that leads nowhere
  // yet has its links read (which, for a link, counts as an access of it).
  if (!named.exists) named.hostPath = followLinks(fileSystem, hostPath);
  return named;
}

bool namesSameFile(FileSystem& fileSystem, const NamedFile& first, const NamedFile& second) {
  if (first.exists && second.exists) return first.identity == second.identity;
  if (first.exists != second.exists) return false;
  std::optional<bool> bySystem = fileSystem.namesOneFileToBe(first.hostPath, second.hostPath);
  return bySystem ? *bySystem : namesSameFileToBe(fileSystem, first.hostPath, second.hostPath);
}

std::optional<std::size_t> firstOnSameFile(FileSystem& fileSystem, const std::string& hostPath,
                                           std::span<const text> boardPaths) {
  if (boardPaths.empty()) return std::nullopt;
  NamedFile named = identifyNamedFile(fileSystem, hostPath);
  for (std::size_t index = 0; index < boardPaths.size(); ++index) {
    if (!isGoodFileName(boardPaths[index])) continue;
    ResolvedPath resolved = resolveFilePath(fileSystem, boardPaths[index]);
    if (!resolved.directoryFound) continue;
    if (namesSameFile(fileSystem, named, identifyNamedFile(fileSystem, resolved.hostPath))) {
      return index;
    }
  }
  return std::nullopt;
}

}  // namespace quorlist
