// File names as the board writes them, found on a file system where case matters.
#pragma once

#include <optional>
#include <string>

#include "core/run_error.h"
#include "files/file_system.h"
#include "text/text.h"

namespace quorlist {

inline constexpr int MAX_PATH_LENGTH = 255;

// The path cut to 255 bytes with a-z made upper case and nothing else changed. Run error 64 at
// `where` when the result is empty or holds "*" or "?".
text prepareFilePath(const text& path, Position where);
// False for a path that prepareFilePath refuses with error 64.
bool isGoodFileName(const text& path);

// How the entries on the way were found, from the closest to the loosest match.
enum class CaseMatch {
  AS_WRITTEN,     // every entry spelled exactly as written
  UPPER_CASE,     // at least one only in its upper-case spelling
  IGNORING_CASE,  // at least one only without regard to case
};

struct ResolvedPath {
  std::string hostPath;  // the name to hand to the file system
  bool directoryFound;   // false when a directory on the way does not exist
  // The loosest match among the entries that were found; a missing entry counts as written.
  CaseMatch caseMatch = CaseMatch::AS_WRITTEN;
};

// Where a path that begins with a drive letter ("C:") is looked up on this machine.
struct DriveLanding {
  char letter = 0;                    // the drive letter, upper case
  std::optional<DriveFolder> folder;  // the folder set for the drive; none: the letter is dropped
  bool driveRelative = false;         // nothing separates the colon from the name: "C:LOG.DAT"
  // Where the rest of the path is looked up: the drive's folder, or the current directory (".")
  // for a drive-relative path when the current directory lies in that folder. With no folder
  // set, "/" or "." as though the drive letter were not there.
  std::string startsFrom;
  // A ".." in the path would climb above the drive's root, where DOS keeps it at the root.
  bool climbsAboveRoot = false;
};

// The landing of `path` (as written, at most 255 bytes) when it begins with a drive letter;
// none otherwise, and none on a file system that takes the board's paths itself when the drive
// has no folder set, as its drive letters are then its own.
std::optional<DriveLanding> findDriveLanding(FileSystem& fileSystem, const text& path);

// Finds the file that `path` (as written, at most 255 bytes) names: component by component, an
// entry spelled as written wins, then one spelled as the prepared name, then the first entry in
// byte order equal to it without regard to ASCII case. A missing last component keeps the
// spelling as written, so a file created there gets that name. A drive letter leads to the
// drive's folder as findDriveLanding says (the folder itself is taken as it stands), and below
// it "." and ".." are taken as DOS takes them, so that the path never leaves the drive: ".." at
// the drive's root stays at the root. A folder that does not exist counts as a missing
// directory. A file system that reads the board's paths itself (FileSystem::takesBoardPaths) is
// handed the path as written, cut to 255 bytes, and tells of a missing directory by its own
// error; on a drive with a folder, it is handed the folder and the entries kept in the drive,
// joined by "\", for the system to match as it matches every name.
ResolvedPath resolveFilePath(FileSystem& fileSystem, const text& path);

// The directory that holds the last entry of a host path as resolveFilePath spells one, with
// "/" between entries: "." for a bare name, "/" for an entry of the root.
std::string hostDirectoryOf(const std::string& hostPath);

// The last entry of such a host path: all after its last "/".
std::string hostEntryNameOf(const std::string& hostPath);

// The same two for a path as the board writes it, which a file system that takes the board's
// paths (FileSystem::takesBoardPaths) is handed as it stands: entries end at "\\" or "/", and a
// drive letter stays with its directory. "C:\\BBS\\LOG.DAT" is in "C:\\BBS", "C:\\LOG.DAT" in
// "C:\\", "C:LOG.DAT" in "C:." (the drive's current directory), "\\LOG.DAT" in "\\" and
// "LOG.DAT" in ".". A directory that holds no entry of its own ("C:\\", ".") is its own.
std::string boardDirectoryOf(const std::string& boardPath);
std::string boardEntryNameOf(const std::string& boardPath);

// The directory that holds the last entry of `path`, and that entry, as `fileSystem` spells the
// paths it is handed: the board's way for one that takes the board's paths, the host's way for
// any other.
std::string directoryOf(FileSystem& fileSystem, const std::string& path);
std::string entryNameOf(FileSystem& fileSystem, const std::string& path);

}  // namespace quorlist
