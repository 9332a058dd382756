// Paths are written for a disk operating system that ignores case, drive letters and
// backslashes included; this machine's file system honours case. A path is therefore prepared
// as the board would (upper case, for the bad-name check) and then matched against what each
// directory really holds, one component at a time.
//
// Matching decisions: a leading drive letter ("C:") leads to the folder that the file system
// says the drive stands for. Without one it names no drive here and is dropped, so
// "C:\BBS\LOG.DAT" is the absolute "/BBS/LOG.DAT" and "C:LOG.DAT" is "LOG.DAT" in the current
// directory. A drive-relative name on a drive with a folder ("C:LOG.DAT") is taken from the
// current directory when that lies in the drive's folder (the batch file changed to it on that
// drive), else from the folder itself, as DOS starts every drive at its root. "\" separates
// directories just as "/" does; empty components are passed over. Spaces belong to the names. On
// a drive with a folder, "." and ".." are taken as DOS takes them, within the drive; elsewhere
// they are handed on as they are, without a listing. A file system that reads the board's paths
// itself (Windows) is handed every path as written, except one on a drive with a folder, which
// lands in that folder by the same rules.
#include "files/path_resolution.h"

#include <string_view>
#include <vector>

#include "core/ascii.h"
#include "files/system_errors.h"

namespace quorlist {

namespace {

std::string_view cutToMaximum(std::string_view path) {
  return path.substr(0, static_cast<std::size_t>(MAX_PATH_LENGTH));
}

bool isSeparator(char c) {
  return c == '/' || c == '\\';
}

bool startsWithDriveLetter(std::string_view path) {
  bool letter = !path.empty() && upperAscii(path[0]) >= 'A' && upperAscii(path[0]) <= 'Z';
  return letter && path.size() >= 2 && path[1] == ':';
}

// The folder as a starting point: trailing slashes would only double up when names are joined.
std::string folderAsStart(std::string folder) {
  while (folder.size() > 1 && folder.back() == '/')
    folder.pop_back();
  return folder;
}

std::string startingDirectory(const DriveLanding& landing) {
  const bool current = landing.folder
                           ? landing.driveRelative && landing.folder->holdsCurrentDirectory
                           : landing.driveRelative;
  if (current) return std::string(1, '.');
  return landing.folder ? folderAsStart(landing.folder->folder) : std::string(1, '/');
}

struct SplitPath {
  bool absolute = false;
  bool endsWithSeparator = false;
  std::vector<std::string> components;
};

SplitPath splitPath(std::string_view path);

// The components of a path on a drive whose folder is set, with "." and ".." taken out as DOS
// takes them: ".." goes back over the name before it, and at the drive's root it stays there.
// From a current directory `levelsBelowRoot` deep in the drive, that many ".." stay in front.
// `climbsAboveRoot` tells whether a ".." was held at the root.
std::vector<std::string> keptInDrive(const std::vector<std::string>& components,
                                     int levelsBelowRoot, bool& climbsAboveRoot) {
  std::vector<std::string> kept;
  int names = 0;  // names in `kept` after its leading ".."
  for (const std::string& component : components) {
    if (component == ".") continue;
    if (component != "..") {
      kept.push_back(component);
      ++names;
    } else if (names > 0) {
      kept.pop_back();
      --names;
    } else if (static_cast<int>(kept.size()) < levelsBelowRoot) {
      kept.push_back(component);
    } else {
      climbsAboveRoot = true;
    }
  }
  return kept;
}

int levelsBelowRoot(const DriveLanding& landing) {
  return landing.startsFrom == "." ? landing.folder->currentDirectoryDepth : 0;
}

std::optional<DriveLanding> landingOf(FileSystem& fileSystem, std::string_view path) {
  if (!startsWithDriveLetter(path)) return std::nullopt;
  DriveLanding landing;
  landing.letter = upperAscii(path[0]);
  landing.folder = fileSystem.driveFolder(landing.letter);
  landing.driveRelative = path.size() == 2 || !isSeparator(path[2]);
  landing.startsFrom = startingDirectory(landing);
  if (landing.folder) {
    keptInDrive(splitPath(path.substr(2)).components, levelsBelowRoot(landing),
                landing.climbsAboveRoot);
  }
  return landing;
}

SplitPath splitPath(std::string_view path) {
  SplitPath split;
  split.absolute = !path.empty() && isSeparator(path.front());
  split.endsWithSeparator = !path.empty() && isSeparator(path.back());
  std::string component;
  for (char c : path) {
    if (!isSeparator(c)) {
      component += c;
    } else if (!component.empty()) {
      split.components.push_back(std::move(component));
      component.clear();
    }
  }
  if (!component.empty()) split.components.push_back(std::move(component));
  return split;
}

std::string joinPath(const std::string& directory, const std::string& name) {
  if (directory == ".") return name;
  if (directory == "/") return "/" + name;
  return directory + "/" + name;
}

enum class Outcome {
  MATCHED,       // an entry of the directory answers to the name
  ABSENT,        // the directory was listed and holds no such entry
  NO_DIRECTORY,  // the directory itself does not exist (or is no directory)
  UNKNOWN,       // the directory could not be listed; the open will tell
};

struct Match {
  std::string spelling;
  Outcome outcome;
  CaseMatch caseMatch = CaseMatch::AS_WRITTEN;
};

// Among the listed names: the one spelled as written, else the one spelled as prepared, else
// the first in byte order that equals it without regard to case.
Match chooseEntry(const std::vector<std::string>& names, const std::string& name) {
  const std::string prepared = upperAsciiOf(name);
  const std::string* exact = nullptr;
  const std::string* upper = nullptr;
  const std::string* folded = nullptr;
  for (const std::string& entry : names) {
    if (entry == name) exact = &entry;
    if (entry == prepared) upper = &entry;
    if (equalsIgnoringAsciiCase(entry, name) && (folded == nullptr || entry < *folded)) {
      folded = &entry;
    }
  }
  const std::string* chosen = exact != nullptr ? exact : upper != nullptr ? upper : folded;
  if (chosen == nullptr) return Match{name, Outcome::ABSENT};
  CaseMatch how = chosen == exact   ? CaseMatch::AS_WRITTEN
                  : chosen == upper ? CaseMatch::UPPER_CASE
                                    : CaseMatch::IGNORING_CASE;
  return Match{*chosen, Outcome::MATCHED, how};
}

Match findEntry(FileSystem& fileSystem, const std::string& directory, const std::string& name) {
  if (name == "." || name == "..") return Match{name, Outcome::MATCHED};
  // The spelling as written wins whenever it exists, so a hit here needs no listing.
  if (fileSystem.entryExists(joinPath(directory, name))) return Match{name, Outcome::MATCHED};
  std::vector<std::string> names;
  SystemAnswer listed = fileSystem.listDirectory(directory, names);
  if (!listed.failed()) return chooseEntry(names, name);
  bool missing = isMissingDirectory(listed.error);
  return Match{name, missing ? Outcome::NO_DIRECTORY : Outcome::UNKNOWN};
}

}  // namespace

text prepareFilePath(const text& path, Position where) {
  if (!isGoodFileName(path)) raiseRunError(BAD_FILE_NAME, where);
  return text::fromBytes(upperAsciiOf(cutToMaximum(path.bytes())));
}

bool isGoodFileName(const text& path) {
  std::string_view used = cutToMaximum(path.bytes());
  return !used.empty() && used.find_first_of("*?") == std::string_view::npos;
}

std::optional<DriveLanding> findDriveLanding(FileSystem& fileSystem, const text& path) {
  std::optional<DriveLanding> landing = landingOf(fileSystem, cutToMaximum(path.bytes()));
  // Where the file system reads drive letters itself, a letter without a folder is its own.
  if (fileSystem.takesBoardPaths() && landing && !landing->folder) return std::nullopt;
  return landing;
}

namespace {

// A path on a drive with a folder, for a file system that reads the board's paths itself: the
// folder, then the entries kept in the drive, joined by "\" and left to the system to match.
ResolvedPath landedBoardPath(const DriveLanding& landing, std::string_view written) {
  SplitPath split = splitPath(written.substr(2));
  bool climbed = false;
  std::vector<std::string> kept = keptInDrive(split.components, levelsBelowRoot(landing), climbed);
  std::string resolved = landing.startsFrom;
  while (!kept.empty() && resolved.size() > 1 && isSeparator(resolved.back()))
    resolved.pop_back();
  for (const std::string& component : kept) {
    if (resolved == ".") {
      resolved = component;
    } else {
      resolved += isSeparator(resolved.back()) ? component : "\\" + component;
    }
  }
  if (split.endsWithSeparator && !kept.empty()) resolved += "\\";
  return ResolvedPath{resolved, landing.folder->found};
}

}  // namespace

ResolvedPath resolveFilePath(FileSystem& fileSystem, const text& path) {
  std::string_view written = cutToMaximum(path.bytes());
  std::optional<DriveLanding> landing = landingOf(fileSystem, written);
  if (fileSystem.takesBoardPaths()) {
    if (landing && landing->folder) return landedBoardPath(*landing, written);
    return ResolvedPath{std::string(written), true};
  }
  SplitPath split = splitPath(landing ? written.substr(2) : written);
  if (landing && landing->folder) {
    bool climbed = false;
    split.components = keptInDrive(split.components, levelsBelowRoot(*landing), climbed);
  }
  std::string resolved = landing ? landing->startsFrom : split.absolute ? "/" : ".";
  bool directoryFound = !landing || !landing->folder || landing->folder->found;
  CaseMatch caseMatch = CaseMatch::AS_WRITTEN;
  for (std::size_t i = 0; i < split.components.size(); ++i) {
    const std::string& component = split.components[i];
    if (!directoryFound) {
      resolved = joinPath(resolved, component);
      continue;
    }
    bool isLast = i + 1 == split.components.size() && !split.endsWithSeparator;
    Match match = findEntry(fileSystem, resolved, component);
    if (match.outcome == Outcome::NO_DIRECTORY || (match.outcome == Outcome::ABSENT && !isLast)) {
      directoryFound = false;
    }
    if (match.outcome == Outcome::MATCHED && match.caseMatch > caseMatch) {
      caseMatch = match.caseMatch;
    }
    resolved = joinPath(resolved, match.spelling);
  }
  if (split.endsWithSeparator && !split.components.empty()) resolved += "/";
  return ResolvedPath{resolved, directoryFound, caseMatch};
}

std::string hostDirectoryOf(const std::string& hostPath) {
  std::size_t slash = hostPath.rfind('/');
  if (slash == std::string::npos) return ".";
  return slash == 0 ? "/" : hostPath.substr(0, slash);
}

std::string hostEntryNameOf(const std::string& hostPath) {
  std::size_t slash = hostPath.rfind('/');
  return slash == std::string::npos ? hostPath : hostPath.substr(slash + 1);
}

namespace {

// Where the entries of a board path begin: after its drive letter, if any.
std::size_t afterDrive(const std::string& boardPath) {
  return startsWithDriveLetter(boardPath) ? 2 : 0;
}

// The position of the separator before the last entry, if any.
std::optional<std::size_t> lastSeparator(const std::string& boardPath) {
  const std::size_t found = boardPath.find_last_of("\\/");
  if (found == std::string::npos || found < afterDrive(boardPath)) return std::nullopt;
  return found;
}

}  // namespace

std::string boardDirectoryOf(const std::string& boardPath) {
  const std::size_t start = afterDrive(boardPath);
  const std::optional<std::size_t> separator = lastSeparator(boardPath);
  if (!separator) return boardPath.substr(0, start) + ".";
  return boardPath.substr(0, *separator == start ? start + 1 : *separator);
}

std::string boardEntryNameOf(const std::string& boardPath) {
  const std::optional<std::size_t> separator = lastSeparator(boardPath);
  const std::size_t start = separator ? *separator + 1 : afterDrive(boardPath);
  std::string entry = boardPath.substr(start);
  return entry == "." ? std::string() : entry;
}

std::string directoryOf(FileSystem& fileSystem, const std::string& path) {
  return fileSystem.takesBoardPaths() ? boardDirectoryOf(path) : hostDirectoryOf(path);
}

std::string entryNameOf(FileSystem& fileSystem, const std::string& path) {
  return fileSystem.takesBoardPaths() ? boardEntryNameOf(path) : hostEntryNameOf(path);
}

}  // namespace quorlist
