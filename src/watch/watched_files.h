// The files a node's run reads, found as the run finds them: the configuration file by its name,
// the caller log and the header file by the paths the configuration gave (case matching, drive
// letters and their folders included), each with the place to watch it from, and what each looks
// like now, to tell a real change from a notice that changed nothing.
#pragma once

#include <optional>
#include <string>
#include <vector>

#include "files/file_system.h"
#include "run/configuration.h"
#include "text/text.h"

namespace quorlist {

// BULLETIN_FOLDER: the folder of the bulletin, watched while a run finds it missing; it is
// "there" while it is a directory.
enum class WatchedRole { CONFIGURATION, CALLER_LOG, HEADER, BULLETIN_FOLDER };

// An entry of a directory whose change changes the file.
struct WatchedPlace {
  std::string directory;
  std::string entry;
};

struct WatchedFile {
  WatchedRole role = WatchedRole::CONFIGURATION;
  std::string hostPath;  // as the run finds it now
  // The nearest directory on the way to the file that exists, and the entry in it that leads to
  // the file: the file's own name when its directory exists.
  std::string directory;
  std::string entry;
  // Each symbolic link on the way to the file (the log's folder a link, the log itself a link),
  // where it stands: pointed elsewhere, the file is another.
  std::vector<WatchedPlace> links;
};

// The node's configuration file, and the caller log and header file that `settings` (the last
// configuration read) names; a path no run could open (empty, or holding * or ?) names nothing
// to watch.
// `boardDirectory`, where given, is the path of the directory that relative paths are found
// from (the current one): a directory is then watched by that path, so that a board directory
// removed and made again, or renamed and replaced, is watched anew from the one above it.
// `bulletinFolder`: the bulletin's folder too.
std::vector<WatchedFile> findWatchedFiles(FileSystem& fileSystem, const text& configFileName,
                                          const std::optional<RunSettings>& settings,
                                          const std::string& boardDirectory = "",
                                          bool bulletinFolder = false);

// "the configuration file", "the caller log", "the header file".
std::string roleName(WatchedRole role);

// One watched file as it is now.
struct FileState {
  WatchedRole role = WatchedRole::CONFIGURATION;
  std::string hostPath;
  bool exists = false;
  FileStamp stamp;  // where it exists
  friend bool operator==(const FileState&, const FileState&) = default;
};

std::vector<FileState> lookAt(FileSystem& fileSystem, const std::vector<WatchedFile>& files);

// True when `name` (an entry of `directory` that a notice named) is `entry` by the run's own
// rules for names (files/same_file.h, namesSameEntry): a file the run finds by another spelling
// of its name changes under the name it has on disk.
bool namesEntry(FileSystem& fileSystem, const std::string& directory, const std::string& name,
                const std::string& entry);

}  // namespace quorlist
