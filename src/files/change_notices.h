// The seam between the watcher and the operating system's notices of changed files: the
// directories that hold the watched files are watched, and the system tells which entry of
// which directory changed. One file per system gives systemChangeNotices; tests swap in a
// source of their own.
#pragma once

#include <chrono>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "files/file_system.h"

namespace quorlist {

// One change in a watched directory, as the system reports it.
struct ChangeNotice {
  int watch = 0;     // the number watchDirectory gave; 0: notices were lost, of any watch
  std::string name;  // the entry that changed; empty: the directory itself changed, went away
                     // or was moved, or its notices were lost (look at everything under it)
};

class ChangeNotices {
 public:
  virtual ~ChangeNotices() = default;
  // Starts watching the host directory `directory` for entries created, written, cut, removed
  // or renamed into or out of it, and for the directory itself going away (after which the
  // watch has ended). Value: a watch number above 0, the same one again for a directory already
  // watched. Error: the system's code;
  // isWatchLimitError(code) tells the system's refusal of another watch from other failures.
  virtual SystemAnswer watchDirectory(const std::string& directory) = 0;
  // Starts watching the file `path` names (through its links) for writes, cuts, its entry
  // changing and its going away, whatever name it is written by (a hard link of another name, a
  // link into another folder): its notices name no entry. Value: a watch number above 0, the same
  // one again for a file already watched. A system that cannot watch a single file refuses, and
  // its directories' notices are all there is.
  virtual SystemAnswer watchFile(const std::string& /*path*/) {
    return SystemAnswer::failure(EINVAL);
  }
  // Ends a watch; a number that is no longer watched is left alone.
  virtual void unwatchDirectory(int watch) = 0;
  // Sleeps until a notice arrives, wake() is called, or `timeout` passes (none: no limit, and
  // no periodic wake-up). Appends every notice that has arrived to `notices`.
  virtual void waitForChanges(std::optional<std::chrono::milliseconds> timeout,
                              std::vector<ChangeNotice>& notices) = 0;
  // Ends the wait in progress, or the next one, at once. Safe to call from a signal handler and
  // from another thread (a Windows console control handler runs on a thread of its own).
  virtual void wake() = 0;
};

// The system's notices: inotify on Linux (linux_change_notices.cpp), ReadDirectoryChangesW on
// Windows (win32_change_notices.cpp). A source that could not be set up answers every
// watchDirectory with the system's reason.
std::unique_ptr<ChangeNotices> systemChangeNotices();

// True for the system's refusal of one more watch, or of the notices' set-up, because a limit of
// the system is reached.
bool isWatchLimitError(int systemError);

// The limit that the refusal `systemError` reached, in words a sysop can look up and change, with
// its value as this process sees it: "fs.inotify.max_user_watches (8192)", or in a user
// namespace that sets a smaller one, "user.max_inotify_watches (100) of this user namespace".
std::string watchLimitName(int systemError);

}  // namespace quorlist
