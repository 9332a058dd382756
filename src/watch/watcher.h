// The watcher's heart: each node is run once at the start, then again whenever one of the files
// its run reads has changed and has been quiet for the settle time. A change seen during a run
// gives one more run after it; a burst of changes gives one run; a notice that changed nothing
// (the run's own bulletin, a file touched back to what it was) gives none. While a file the run
// reads is missing, the node waits for it instead of running (a run would empty the bulletin and
// stop, or list nobody), and says so once. With polling, the files are looked at on a timer
// instead of waiting for the system's notices. Everything outside (the files, the notices, the
// clock, the run, the check's advice, the web page) comes in through WatcherParts, so tests run
// it on files in memory with a clock of their own.
#pragma once

#include <chrono>
#include <functional>
#include <map>
#include <optional>
#include <string>
#include <vector>

#include "diagnosis/companion_program.h"
#include "files/change_notices.h"
#include "files/file_system.h"
#include "run/run_sequence.h"
#include "watch/journal.h"
#include "watch/page_file.h"
#include "watch/stop_requests.h"
#include "watch/warnings_said.h"
#include "watch/watch_options.h"
#include "watch/watched_files.h"

namespace quorlist {

using WatchClock = std::chrono::steady_clock;

struct WatcherParts {
  FileSystem& files;
  ChangeNotices& notices;
  Journal& journal;
  StopRequests& requests;
  std::function<WatchClock::time_point()> now;
  // Runs `node` as quorlist NODE would, with no screen.
  std::function<RunEnding(const std::string& node)> runNode;
  // What the error that ended `node`'s run means for that node, in the check's words; empty
  // where the check knows nothing more (or finds another ending now).
  std::function<std::string(const std::string& node, const RunError& error)> adviseOn;
  // Writes to `file` in one step what `make` hands on, as replaceFileInOneStep does, asking
  // `mayUse` about each temporary name; the reason when it cannot, else empty.
  std::function<std::string(const std::string& file,
                            const std::function<void(const FileBytes&)>& make,
                            const std::function<std::string(const std::string&)>& mayUse)>
      writePage;
  // The check's warnings on `node` as its files are now, each a line in the check's words; none
  // asked where none is given.
  std::function<std::vector<std::string>(const std::string& node)> checkWarnings = {};
  // The board's directory by its path, where the watcher follows it there (see
  // findWatchedFiles); empty: the watcher watches the current directory as it is.
  std::string boardDirectory = {};
  // Changes again to the board's directory by that path when the directory the process is in is
  // no longer the one the path names (it was removed and made again, or renamed and another put
  // in its place); true when it did. Empty: nothing to follow.
  std::function<bool()> returnToBoard = {};
};

// A burst of changes that never lets the files settle still gives a run after this many settle
// times from its first change.
inline constexpr int LONGEST_SETTLE_TIMES = 10;

// A run that ended on a cause that passes by itself is tried again after the first delay, then
// after twice the delay before each time, up to the longest.
inline constexpr std::chrono::seconds FIRST_RETRY_DELAY{5};
inline constexpr std::chrono::seconds LONGEST_RETRY_DELAY{300};

// A run with --once stopped with an error, or the files cannot be watched.
inline constexpr int WATCH_FAILED = COMPANION_FAILED;

// The bulletin is read for its web page this many bytes at a time, never whole.
inline constexpr std::size_t PAGE_READ_BLOCK = 65536;

class Watcher {
 public:
  Watcher(const WatchOptions& options, WatcherParts parts);

  // Each node once, until a stop request; 2 when a run ended with an error, else 0.
  int runOnce();
  // Until a stop request: 0 then, or 2 when the files cannot be watched.
  int watch();

 private:
  struct Node {
    std::string name;
    text configFileName;
    std::optional<RunSettings> settings;  // the last configuration a run read
    std::vector<WatchedFile> files;
    std::vector<FileState> baseline;  // the files as the last run found them
    std::vector<FileState> polled;    // as the last look of --poll found them
    std::optional<WatchClock::time_point> firstChange, lastChange;
    std::string lastError;  // the error line said last, until a run ends otherwise
    std::string lastNote;   // the note on a missing file said last, until the next run
    std::string lastPageError;
    WarningsSaid warningsSaid;
    std::string watchProblem;  // why a directory of its files cannot be watched, said once
    std::string pageFile;
    std::optional<WatchClock::time_point> retryAt;  // a run that ended on a passing cause
    WatchClock::duration retryDelay{0};             // the last delay before such a try again
    bool bulletinFolderMissing = false;             // the last run found no folder for it
  };

  void learnFiles(Node& node);
  std::optional<RunSettings> settingsNow(const Node& node);
  bool startNode(Node& node);
  void noteMissing(Node& node, const FileState& missing, const std::string& until);
  void runNode(Node& node);
  void reportEnding(Node& node, const RunEnding& ending);
  void reportWarnings(Node& node);
  bool writePage(Node& node, const RunEnding& ending);
  void scheduleRetry(Node& node, bool transient);
  std::string pageClash(const std::string& path);
  void makePage(const RunEnding& ending, const FileBytes& page);
  void settleNode(Node& node);
  bool isDue(const Node& node, WatchClock::time_point now) const;
  std::optional<WatchClock::time_point> dueAt(const Node& node) const;
  std::optional<std::chrono::milliseconds> nextWait(WatchClock::time_point now) const;
  void noteChange(Node& node, WatchClock::time_point now);
  void takeNotices(const std::vector<ChangeNotice>& notices, WatchClock::time_point now);
  void pollFiles(WatchClock::time_point now);
  void lookAgain(WatchClock::time_point now, const std::string& why);
  void followBoard(WatchClock::time_point now);
  void watchBoardsParent();
  std::string boardsParent() const;
  void refreshFiles(Node& node);
  void updateWatches(Node& node);
  void dropWatchesNotNeeded();
  enum class WatchAnswer { WATCHED, GONE, REFUSED };
  WatchAnswer watchDirectory(const std::string& directory, std::string& problem);
  void watchFile(const std::string& hostPath);
  int watchOf(const std::string& directory) const;
  bool isNoticeOf(const ChangeNotice& notice, const WatchedFile& file) const;
  bool isFileWatch(int watch) const;

  WatchOptions options_;
  WatcherParts parts_;
  std::vector<Node> nodes_;
  bool watching_ = false;
  std::map<std::string, int> watches_;      // watched directory and its watch number
  std::map<std::string, int> fileWatches_;  // a watched file's host path and its watch number
  std::string failure_;                     // why the files cannot be watched; empty while they can
  std::optional<WatchClock::time_point> nextPoll_;
};

}  // namespace quorlist
