#include "files/same_file.h"

#include <optional>
#include <string_view>

#include "core/ascii.h"
#include "files/path_resolution.h"

namespace quorlist {

namespace {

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
  const std::string name = entryNameOf(fileSystem, first);
  if (!isFileName(name) || !equalsIgnoringAsciiCase(name, entryNameOf(fileSystem, second))) {
    return false;
  }
  FileIdentity directoryA, directoryB;
  return identify(fileSystem, directoryOf(fileSystem, first), directoryA) &&
         identify(fileSystem, directoryOf(fileSystem, second), directoryB) &&
         directoryA == directoryB;
}

// As many links in a row as the system itself follows before it gives up (ELOOP).
constexpr int MOST_LINKS_FOLLOWED = 40;

// Whether a link's target is taken from the link's own directory. A file system that reads the
// board's paths writes a full one with a drive letter or a leading separator ("C:\\BBS\\LOG",
// "\\\\SERVER\\SHARE\\LOG"); any other starts at "/".
bool isRelativeTarget(const FileSystem& fileSystem, const std::string& target) {
  if (!fileSystem.takesBoardPaths()) return target.front() != '/';
  bool drive = target.size() >= 2 && target[1] == ':';
  return !drive && target.front() != '\\' && target.front() != '/';
}

}  // namespace

std::string followLinks(FileSystem& fileSystem, const std::string& hostPath) {
  const char* separators = fileSystem.takesBoardPaths() ? "/\\" : "/";
  std::string path = hostPath;
  std::string target;
  for (int followed = 0; followed < MOST_LINKS_FOLLOWED; ++followed) {
    if (fileSystem.readLink(path, target).failed() || target.empty()) break;
    std::size_t slash = path.find_last_of(separators);
    bool relative = isRelativeTarget(fileSystem, target);
    path = relative && slash != std::string::npos ? path.substr(0, slash + 1) + target : target;
  }
  return path;
}

NamedFile identifyNamedFile(FileSystem& fileSystem, const std::string& hostPath) {
  NamedFile named;
  named.hostPath = hostPath;
  named.exists = identify(fileSystem, hostPath, named.identity);
  // An existing file is identified through its links already; only a name that leads nowhere
  // yet has its links read (which, for a link, counts as an access of it).
  if (!named.exists) named.hostPath = followLinks(fileSystem, hostPath);
  return named;
}

namespace {

// `name` in `directory`, both as a file system that reads the board's paths spells them.
std::string boardEntryPath(const std::string& directory, const std::string& name) {
  if (directory == ".") return name;
  const char last = directory.empty() ? '\\' : directory.back();
  const bool separated = last == '\\' || last == '/' || last == ':';
  return directory + (separated ? "" : "\\") + name;
}

}  // namespace

bool namesSameEntry(FileSystem& fileSystem, const std::string& directory, const std::string& name,
                    const std::string& entry) {
  if (equalsIgnoringAsciiCase(name, entry)) return true;
  if (!fileSystem.takesBoardPaths() || !isFileName(name) || !isFileName(entry)) return false;
  const std::string named = boardEntryPath(directory, name);
  const std::string reached = boardEntryPath(directory, entry);
  if (fileSystem.namesOneFileToBe(named, reached).value_or(false)) return true;
  FileIdentity namedFile, reachedFile;
  return identify(fileSystem, named, namedFile) && identify(fileSystem, reached, reachedFile) &&
         namedFile == reachedFile;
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
