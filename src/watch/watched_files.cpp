#include "watch/watched_files.h"

#include "files/path_resolution.h"
#include "files/same_file.h"

namespace quorlist {

namespace {

// No path of a board goes deeper; the bound only keeps a strange answer from looping.
constexpr int DEEPEST_PATH = 128;

bool isDirectory(FileSystem& fileSystem, const std::string& path) {
  FileStamp stamp;
  return !fileSystem.stampFile(path, stamp).failed() && stamp.isDirectory;
}

void splitPath(FileSystem& fileSystem, const std::string& path, WatchedFile& file) {
  file.directory = directoryOf(fileSystem, path);
  file.entry = entryNameOf(fileSystem, path);
}

// The directory `directory` names, by the board directory's path where it is relative.
std::string fromBoard(const std::string& directory, const std::string& boardDirectory) {
  if (boardDirectory.empty() || directory.starts_with('/')) return directory;
  return directory == "." ? boardDirectory : boardDirectory + "/" + directory;
}

// The place that leads to `path`: the nearest directory on the way that exists, and the entry
// in it on the way to `path`.
WatchedPlace nearestPlace(FileSystem& fileSystem, const std::string& path,
                          const std::string& boardDirectory) {
  WatchedPlace place{hostDirectoryOf(path), hostEntryNameOf(path)};
  for (int depth = 0; depth < DEEPEST_PATH && !isDirectory(fileSystem, place.directory); ++depth) {
    if (place.directory == "." || place.directory == "/") break;
    place.entry = hostEntryNameOf(place.directory);
    place.directory = hostDirectoryOf(place.directory);
  }
  place.directory = fromBoard(place.directory, boardDirectory);
  return place;
}

// Each entry of `hostPath` from its first that is a symbolic link, where it stands, and where
// it leads while what it names is not there yet (a link to a log in a folder removed and made
// again). A file system that takes the board's paths finds its files itself, and is not asked.
std::vector<WatchedPlace> linksOnTheWay(FileSystem& fileSystem, const std::string& hostPath,
                                        const std::string& boardDirectory) {
  std::vector<WatchedPlace> links;
  if (fileSystem.takesBoardPaths()) return links;
  std::string target;
  for (std::size_t end = hostPath.find('/', 1);; end = hostPath.find('/', end + 1)) {
    const std::string prefix = hostPath.substr(0, end);
    if (!prefix.empty() && prefix != "." && prefix != ".." && prefix != "/" &&
        !fileSystem.readLink(prefix, target).failed()) {
      links.push_back(
          {fromBoard(hostDirectoryOf(prefix), boardDirectory), hostEntryNameOf(prefix)});
      FileIdentity there;
      if (!target.empty() && fileSystem.identifyFile(prefix, there).failed()) {
        const std::string linkDirectory = hostDirectoryOf(prefix);
        const std::string leadsTo =
            target.starts_with('/') || linkDirectory == "." ? target : linkDirectory + "/" + target;
        links.push_back(nearestPlace(fileSystem, leadsTo, boardDirectory));
      }
    }
    if (end == std::string::npos) break;
  }
  return links;
}

WatchedFile watchedFile(FileSystem& fileSystem, WatchedRole role, const text& path,
                        const std::string& boardDirectory) {
  WatchedFile file;
  file.role = role;
  file.hostPath = resolveFilePath(fileSystem, path).hostPath;
  splitPath(fileSystem, file.hostPath, file);
  file.directory = fromBoard(file.directory, boardDirectory);
  file.links = linksOnTheWay(fileSystem, file.hostPath, boardDirectory);
  for (int depth = 0; depth < DEEPEST_PATH && !isDirectory(fileSystem, file.directory); ++depth) {
    if (file.directory == "." || file.directory == "/") break;
    WatchedFile above;
    splitPath(fileSystem, file.directory, above);
    // A root holds itself: there is nothing further up to watch.
    if (above.directory == file.directory) break;
    file.entry = above.entry;
    file.directory = above.directory;
  }
  return file;
}

}  // namespace

std::vector<WatchedFile> findWatchedFiles(FileSystem& fileSystem, const text& configFileName,
                                          const std::optional<RunSettings>& settings,
                                          const std::string& boardDirectory, bool bulletinFolder) {
  std::vector<WatchedFile> files;
  auto add = [&](WatchedRole role, const text& path) {
    if (isGoodFileName(path)) {
      files.push_back(watchedFile(fileSystem, role, path, boardDirectory));
    }
  };
  add(WatchedRole::CONFIGURATION, configFileName);
  if (settings) {
    add(WatchedRole::CALLER_LOG, settings->callerLogPath);
    add(WatchedRole::HEADER, settings->headerPath);
  }
  if (settings && bulletinFolder && isGoodFileName(settings->bulletinPath)) {
    // Watched as the bulletin is, from the nearest directory on the way; looked at as its folder.
    WatchedFile folder = watchedFile(fileSystem, WatchedRole::BULLETIN_FOLDER,
                                     settings->bulletinPath, boardDirectory);
    folder.hostPath = hostDirectoryOf(folder.hostPath);
    files.push_back(folder);
  }
  return files;
}

std::string roleName(WatchedRole role) {
  switch (role) {
    case WatchedRole::CONFIGURATION:
      return "the configuration file";
    case WatchedRole::CALLER_LOG:
      return configurationItem(CALLER_LOG_PATH_ITEM).file;
    case WatchedRole::HEADER:
      return configurationItem(HEADER_PATH_ITEM).file;
    case WatchedRole::BULLETIN_FOLDER:
      return "the bulletin's folder";
  }
  return "";
}

std::vector<FileState> lookAt(FileSystem& fileSystem, const std::vector<WatchedFile>& files) {
  std::vector<FileState> states;
  for (const WatchedFile& file : files) {
    FileState state{file.role, file.hostPath, false, {}};
    const bool found = !fileSystem.stampFile(file.hostPath, state.stamp).failed();
    if (file.role == WatchedRole::BULLETIN_FOLDER) {
      // Only whether it is there: the bulletin's own writes change its times.
      state.exists = found && state.stamp.isDirectory;
      state.stamp = FileStamp{};
    } else {
      state.exists = found && !state.stamp.isDirectory;
    }
    if (!state.exists) state.stamp = FileStamp{};
    states.push_back(state);
  }
  return states;
}

bool namesEntry(FileSystem& fileSystem, const std::string& directory, const std::string& name,
                const std::string& entry) {
  return namesSameEntry(fileSystem, directory, name, entry);
}

}  // namespace quorlist
