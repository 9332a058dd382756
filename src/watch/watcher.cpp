#include "watch/watcher.h"

#include <algorithm>
#include <set>
#include <utility>

#include "files/file_access.h"
#include "files/path_resolution.h"
#include "files/same_file.h"
#include "files/system_errors.h"
#include "output/bulletin_page.h"
#include "run/configuration.h"

namespace quorlist {

namespace {

// A file the run reads that is not there now, in the order the run reads them.
const FileState* firstMissing(const std::vector<FileState>& states) {
  for (const FileState& state : states) {
    if (!state.exists) return &state;
  }
  return nullptr;
}

// The files as the last run found them, for telling later whether they changed. Each is taken as
// it was before the run, so that a change made while the run read it still counts; a file the
// run itself made (a caller log it created empty, as `opened` tells) and a file first watched
// after the run are taken as they are now.
std::vector<FileState> baselineOf(const std::vector<FileState>& before,
                                  const std::vector<FileState>& after, const RunFiles& opened) {
  std::vector<FileState> baseline;
  for (const FileState& now : after) {
    auto earlier = std::find_if(before.begin(), before.end(), [&](const FileState& state) {
      return state.role == now.role && state.hostPath == now.hostPath;
    });
    const bool madeByTheRun = now.role == WatchedRole::CALLER_LOG && opened.callerLog &&
                              opened.callerLog->created &&
                              opened.callerLog->hostPath == now.hostPath;
    baseline.push_back(earlier == before.end() || madeByTheRun ? now : *earlier);
  }
  return baseline;
}

std::chrono::milliseconds roundedUp(WatchClock::duration wait) {
  auto milliseconds = std::chrono::ceil<std::chrono::milliseconds>(wait);
  return std::max(milliseconds, std::chrono::milliseconds(0));
}

}  // namespace

Watcher::Watcher(const WatchOptions& options, WatcherParts parts)
    : options_(options), parts_(std::move(parts)) {
  for (const std::string& name : options_.nodes) {
    Node node;
    node.name = name;
    node.configFileName = configurationFileName(takeNodeArgument({name}));
    for (const HtmlPage& page : options_.pages) {
      if (page.node == name) node.pageFile = page.file;
    }
    nodes_.push_back(std::move(node));
  }
}

int Watcher::runOnce() {
  bool failed = false;
  for (Node& node : nodes_)
    learnFiles(node);
  for (Node& node : nodes_) {
    if (parts_.requests.stop) break;
    if (!startNode(node)) {
      failed = true;
      continue;
    }
    failed = failed || !node.lastError.empty();
  }
  return failed ? WATCH_FAILED : 0;
}

int Watcher::watch() {
  watching_ = true;
  for (Node& node : nodes_)
    learnFiles(node);
  for (Node& node : nodes_) {
    if (parts_.requests.stop) break;
    startNode(node);
  }
  if (options_.poll) nextPoll_ = parts_.now() + *options_.poll;
  std::vector<ChangeNotice> notices;
  while (!parts_.requests.stop && failure_.empty()) {
    followBoard(parts_.now());
    watchBoardsParent();
    if (parts_.requests.lookAgain.exchange(false)) {
      lookAgain(parts_.now(), "quorlist-watch: looking up every watched file afresh");
    }
    for (Node& node : nodes_) {
      if (parts_.requests.stop || !failure_.empty()) break;
      if (isDue(node, parts_.now())) settleNode(node);
    }
    if (parts_.requests.stop || !failure_.empty()) break;
    notices.clear();
    parts_.notices.waitForChanges(nextWait(parts_.now()), notices);
    const WatchClock::time_point now = parts_.now();
    takeNotices(notices, now);
    if (nextPoll_ && now >= *nextPoll_) {
      pollFiles(now);
      nextPoll_ = now + *options_.poll;
    }
  }
  if (!failure_.empty()) {
    parts_.journal.error("quorlist-watch: " + failure_);
    return WATCH_FAILED;
  }
  parts_.journal.info("quorlist-watch: stopped as asked");
  return 0;
}

// The files the node's first run will read, found from its configuration before that run, so
// that a change made while it runs is noticed as a change during any later run is, and so that
// no node's web page is written over another node's files before that node has run. A
// configuration that cannot be read yet leaves the run to say why.
void Watcher::learnFiles(Node& node) {
  if (std::optional<RunSettings> settings = settingsNow(node)) node.settings = settings;
  refreshFiles(node);
}

// The node's configuration as its next run reads it now; none where it does not read whole.
std::optional<RunSettings> Watcher::settingsNow(const Node& node) {
  FileAccess access(parts_.files);
  RunSettings settings;
  const bool whole =
      !stopAtRunError([&] { settings = readConfiguration(access, node.configFileName); });
  access.closeAllFiles();
  if (!whole) return std::nullopt;
  return settings;
}

// The node's first run, unless a file it reads is missing: a run would then empty the bulletin
// (or create an empty caller log and list nobody), so the node waits for the file as it does
// later. False when it waits.
bool Watcher::startNode(Node& node) {
  std::vector<FileState> now = lookAt(parts_.files, node.files);
  if (const FileState* missing = firstMissing(now)) {
    noteMissing(node, *missing,
                watching_ ? "the node runs once it is there" : "the node was not run");
    node.baseline = now;
    node.polled = now;
    return false;
  }
  runNode(node);
  return true;
}

void Watcher::noteMissing(Node& node, const FileState& missing, const std::string& until) {
  std::string note = "node " + node.name + ": " + roleName(missing.role) + " " + missing.hostPath +
                     " does not exist; " + until;
  if (note == node.lastNote) return;
  node.lastNote = note;
  reportWarnings(node);
  // A warning while watching, as the node waits and runs later, so that -q still says it; an
  // error with --once, where the node has not run and the watcher ends on it.
  if (watching_) {
    parts_.journal.warning(note);
  } else {
    parts_.journal.error(note);
  }
}

void Watcher::runNode(Node& node) {
  const std::vector<FileState> before = lookAt(parts_.files, node.files);
  RunEnding ending = parts_.runNode(node.name);
  // A run that stopped before it had the whole configuration still reads the files the last one
  // named once the configuration is whole again.
  if (ending.settings) node.settings = ending.settings;
  node.lastNote.clear();
  // A run that found no folder for its bulletin waits for the folder, as for a file it reads.
  node.bulletinFolderMissing =
      ending.error && ending.error->errorNumber == PATH_NOT_FOUND &&
      ending.error->positionNumber == static_cast<int>(Position::OPEN_BULLETIN);
  refreshFiles(node);
  node.baseline = baselineOf(before, lookAt(parts_.files, node.files), ending.opened);
  node.polled = node.baseline;
  reportEnding(node, ending);
  bool transient =
      ending.error && ending.error->errorNumber == SHARING_VIOLATION && !ending.gaveWayToStop;
  if (!ending.error && !node.pageFile.empty()) transient = !writePage(node, ending);
  scheduleRetry(node, transient);
}

// A run that ended on a cause that passes by itself (another program held the bulletin, the
// page could not be written) is tried again after a delay that doubles each time, without a
// change of the files; the journal says so once, when the first try again is set.
void Watcher::scheduleRetry(Node& node, bool transient) {
  if (!transient || !watching_) {
    node.retryAt.reset();
    node.retryDelay = WatchClock::duration::zero();
    return;
  }
  const bool first = node.retryDelay == WatchClock::duration::zero();
  node.retryDelay = first
                        ? WatchClock::duration(FIRST_RETRY_DELAY)
                        : std::min<WatchClock::duration>(2 * node.retryDelay, LONGEST_RETRY_DELAY);
  node.retryAt = parts_.now() + node.retryDelay;
  if (first) {
    parts_.journal.info("node " + node.name + ": trying again in " +
                        std::to_string(FIRST_RETRY_DELAY.count()) +
                        " seconds, then less and less often, until the run ends otherwise");
  }
}

// The check's warnings on the node, said when they are not the ones said last (at the node's
// first run, and after a change of its files), each once, before what follows from them.
void Watcher::reportWarnings(Node& node) {
  if (!parts_.checkWarnings) return;
  const std::vector<FileState> now = lookAt(parts_.files, node.files);
  if (!node.warningsSaid.askAgain(now)) return;
  bool cleared = false;
  for (const std::string& warning :
       node.warningsSaid.take(parts_.checkWarnings(node.name), now, cleared))
    parts_.journal.warning("node " + node.name + ": " + warning);
  if (cleared) parts_.journal.info("node " + node.name + ": the check's warnings no longer apply");
}

void Watcher::reportEnding(Node& node, const RunEnding& ending) {
  if (ending.gaveWayToStop) {
    parts_.journal.info("node " + node.name +
                        ": stopped waiting for its turn at the bulletin, as asked; the bulletin "
                        "is left as it was");
    return;
  }
  reportWarnings(node);
  if (!ending.error) {
    node.lastError.clear();
    parts_.journal.info(normalEndingLine(node.name, ending, ending.opened.bulletin->hostPath));
    return;
  }
  std::string line =
      errorEndingLine(node.name, *ending.error, parts_.adviseOn(node.name, *ending.error));
  if (line == node.lastError) return;
  node.lastError = line;
  parts_.journal.error(line);
}

// The bulletin as the run wrote it, read in blocks and handed on as its web page.
void Watcher::makePage(const RunEnding& ending, const FileBytes& page) {
  BulletinPageMaker maker(DEFAULT_PAGE_TITLE, page);
  SystemAnswer opened =
      parts_.files.openFile(ending.opened.bulletin->hostPath, OpenMode::READ_EXISTING);
  if (!opened.failed()) {
    std::string block(PAGE_READ_BLOCK, '\0');
    for (std::uint64_t got = 0; got < ending.bulletinWritten.bytes;) {
      const std::size_t wanted = static_cast<std::size_t>(
          std::min<std::uint64_t>(block.size(), ending.bulletinWritten.bytes - got));
      SystemAnswer read =
          parts_.files.readAt(static_cast<int>(opened.value), got, block.data(), wanted);
      if (read.failed() || read.value == 0) break;
      maker.add(std::string_view(block).substr(0, static_cast<std::size_t>(read.value)));
      got += static_cast<std::uint64_t>(read.value);
    }
    parts_.files.closeFile(static_cast<int>(opened.value));
  }
  maker.finish();
}

// Why the page (or its temporary file) may not be written at `path`: it lands on a file that a
// watched node reads or writes, by the run's own rule for the bulletin, for the path as it
// stands and for the file the run would take it for by its way of matching names (so that a
// page "callers.log" beside a log CALLERS.LOG, which the next run would read as the log, is
// refused too).
std::string Watcher::pageClash(const std::string& path) {
  std::vector<text> boardPaths;
  std::vector<std::string> said;
  for (const Node& node : nodes_) {
    auto add = [&](const text& boardPath, const std::string& what) {
      boardPaths.push_back(boardPath);
      said.push_back(what + " of node " + node.name);
    };
    add(node.configFileName, "the configuration file");
    // The files its last run read, and those its next run reads: a configuration edited since
    // names them before the node runs again.
    for (const std::optional<RunSettings>& settings : {node.settings, settingsNow(node)}) {
      if (!settings) continue;
      add(settings->callerLogPath, "the caller log");
      add(settings->headerPath, "the header file");
      add(settings->bulletinPath, "the bulletin");
    }
  }
  std::vector<std::string> spellings = {path};
  const text asBoardPath = text::fromBytes(path);
  if (isGoodFileName(asBoardPath)) {
    spellings.push_back(resolveFilePath(parts_.files, asBoardPath).hostPath);
  }
  for (const std::string& spelling : spellings) {
    if (auto hit = firstOnSameFile(parts_.files, spelling, boardPaths)) {
      return "it is " + said[*hit];
    }
  }
  return "";
}

// False when the page could not be written for a cause that may pass (a write refused); a page
// refused because of where it would go waits for the files or the command line to change.
bool Watcher::writePage(Node& node, const RunEnding& ending) {
  std::string problem = pageClash(node.pageFile);
  bool written = true;
  if (problem.empty()) {
    problem = parts_.writePage(
        node.pageFile, [&](const FileBytes& page) { makePage(ending, page); },
        [&](const std::string& temporary) {
          std::string clash = pageClash(temporary);
          return clash.empty() ? clash : "its temporary file " + temporary + " " + clash.substr(3);
        });
    written = problem.empty();
  }
  if (!problem.empty() && problem != node.lastPageError) {
    parts_.journal.error("node " + node.name + ": the web page " + node.pageFile +
                         " cannot be written: " + problem);
  }
  node.lastPageError = problem;
  return written;
}

void Watcher::settleNode(Node& node) {
  const bool retrying = node.retryAt && *node.retryAt <= parts_.now();
  if (retrying) node.retryAt.reset();
  node.firstChange.reset();
  node.lastChange.reset();
  // The configuration is read again, so that a node waiting for a file that an edit of it no
  // longer names (a typo corrected) runs with the files it names now.
  learnFiles(node);
  std::vector<FileState> now = lookAt(parts_.files, node.files);
  if (now == node.baseline && !retrying) return;
  if (const FileState* missing = firstMissing(now)) {
    noteMissing(node, *missing, "the node runs again once it is back");
    node.baseline = now;
    return;
  }
  runNode(node);
}

std::optional<WatchClock::time_point> Watcher::dueAt(const Node& node) const {
  std::optional<WatchClock::time_point> due = node.retryAt;
  if (node.lastChange) {
    WatchClock::time_point settled =
        std::min(*node.lastChange + options_.settle,
                 *node.firstChange + LONGEST_SETTLE_TIMES * options_.settle);
    if (!due || settled < *due) due = settled;
  }
  return due;
}

bool Watcher::isDue(const Node& node, WatchClock::time_point now) const {
  std::optional<WatchClock::time_point> due = dueAt(node);
  return due && *due <= now;
}

std::optional<std::chrono::milliseconds> Watcher::nextWait(WatchClock::time_point now) const {
  std::optional<WatchClock::time_point> next = nextPoll_;
  for (const Node& node : nodes_) {
    std::optional<WatchClock::time_point> due = dueAt(node);
    if (due && (!next || *due < *next)) next = due;
  }
  if (!next) return std::nullopt;
  return roundedUp(*next - now);
}

void Watcher::noteChange(Node& node, WatchClock::time_point now) {
  if (!node.firstChange) node.firstChange = now;
  node.lastChange = now;
}

// A notice changes a node when it is of one of its files' places (the entry that leads to it,
// a link on the way) or of the file itself, wherever it was written.
bool Watcher::isNoticeOf(const ChangeNotice& notice, const WatchedFile& file) const {
  auto ofPlace = [&](const std::string& directory, const std::string& entry) {
    const bool ofDirectory = notice.watch == 0 || watchOf(directory) == notice.watch;
    return ofDirectory &&
           (notice.name.empty() || namesEntry(parts_.files, directory, notice.name, entry));
  };
  if (ofPlace(file.directory, file.entry)) return true;
  for (const WatchedPlace& link : file.links) {
    if (ofPlace(link.directory, link.entry)) return true;
  }
  auto ofFile = fileWatches_.find(file.hostPath);
  return ofFile != fileWatches_.end() && ofFile->second == notice.watch;
}

bool Watcher::isFileWatch(int watch) const {
  return std::any_of(fileWatches_.begin(), fileWatches_.end(),
                     [&](const auto& entry) { return entry.second == watch; });
}

void Watcher::takeNotices(const std::vector<ChangeNotice>& notices, WatchClock::time_point now) {
  std::set<Node*> changed;
  for (const ChangeNotice& notice : notices) {
    for (Node& node : nodes_) {
      for (const WatchedFile& file : node.files) {
        if (isNoticeOf(notice, file)) changed.insert(&node);
      }
    }
    // The directory itself went away or moved: its watch is over, or watches the wrong place. A
    // file's own notices name no entry either; its watch is taken again at the refresh.
    if (notice.name.empty() && notice.watch != 0 && !isFileWatch(notice.watch)) {
      parts_.notices.unwatchDirectory(notice.watch);
      std::erase_if(watches_, [&](const auto& watch) { return watch.second == notice.watch; });
    }
  }
  for (Node* node : changed) {
    noteChange(*node, now);
    refreshFiles(*node);
  }
}

void Watcher::pollFiles(WatchClock::time_point now) {
  for (Node& node : nodes_) {
    refreshFiles(node);
    std::vector<FileState> states = lookAt(parts_.files, node.files);
    if (states != node.polled) noteChange(node, now);
    node.polled = std::move(states);
  }
}

// A board directory that was removed and made again, or renamed and replaced (a restore from a
// backup), is the board's directory again once it is there: every file is looked up afresh in it.
void Watcher::followBoard(WatchClock::time_point now) {
  if (!parts_.returnToBoard || !parts_.returnToBoard()) return;
  lookAgain(now, "quorlist-watch: the board's directory " + parts_.boardDirectory +
                     " is there again; looking up every watched file afresh");
}

// The board's directory is watched from the directory that holds it too, so that a link to it
// swapped for one to a restored copy, which changes nothing inside the old directory, still
// wakes the watcher to follow the path. Polling looks at the path at every interval anyway.
void Watcher::watchBoardsParent() {
  const std::string parent = boardsParent();
  if (parent.empty()) return;
  std::string problem;
  watchDirectory(parent, problem);
}

std::string Watcher::boardsParent() const {
  if (parts_.boardDirectory.empty() || options_.poll) return "";
  return directoryOf(parts_.files, parts_.boardDirectory);
}

void Watcher::lookAgain(WatchClock::time_point now, const std::string& why) {
  parts_.journal.info(why);
  for (const auto& [directory, watch] : watches_)
    parts_.notices.unwatchDirectory(watch);
  watches_.clear();
  for (const auto& [file, watch] : fileWatches_)
    parts_.notices.unwatchDirectory(watch);
  fileWatches_.clear();
  for (Node& node : nodes_) {
    refreshFiles(node);
    noteChange(node, now);
  }
}

void Watcher::refreshFiles(Node& node) {
  node.files = findWatchedFiles(parts_.files, node.configFileName, node.settings,
                                parts_.boardDirectory, node.bulletinFolderMissing);
  if (watching_ && !options_.poll) updateWatches(node);
}

// Watches every directory the node's files are watched from, and ends the watches no file needs,
// those first, so that a change of files at the system's limit has the room the old ones held.
// A directory that goes away between finding it and watching it leaves its node to look again
// from the directory above. A directory the system will not watch for a node (a folder its user
// may not read) is that node's trouble alone: it is said once, and the others are watched on.
void Watcher::updateWatches(Node& node) {
  dropWatchesNotNeeded();
  std::string problem;
  for (int attempt = 0; attempt < 3; ++attempt) {
    bool watched = true;
    problem.clear();
    for (const WatchedFile& file : node.files) {
      if (!failure_.empty()) return;
      WatchAnswer answer = watchDirectory(file.directory, problem);
      watched = watched && answer != WatchAnswer::GONE;
      for (const WatchedPlace& link : file.links)
        watchDirectory(link.directory, problem);
      if (file.role != WatchedRole::BULLETIN_FOLDER) watchFile(file.hostPath);
    }
    if (watched) break;
    node.files = findWatchedFiles(parts_.files, node.configFileName, node.settings,
                                  parts_.boardDirectory, node.bulletinFolderMissing);
  }
  if (!problem.empty() && problem != node.watchProblem) {
    parts_.journal.error("node " + node.name + ": " + problem);
  }
  node.watchProblem = problem;
  dropWatchesNotNeeded();
}

void Watcher::dropWatchesNotNeeded() {
  std::set<std::string> needed, neededFiles;
  if (std::string parent = boardsParent(); !parent.empty()) needed.insert(parent);
  for (const Node& node : nodes_) {
    for (const WatchedFile& file : node.files) {
      needed.insert(file.directory);
      for (const WatchedPlace& link : file.links)
        needed.insert(link.directory);
      neededFiles.insert(file.hostPath);
    }
  }
  for (auto watch = fileWatches_.begin(); watch != fileWatches_.end();) {
    if (neededFiles.count(watch->first) != 0) {
      ++watch;
      continue;
    }
    const int number = watch->second;
    watch = fileWatches_.erase(watch);
    if (!isFileWatch(number)) parts_.notices.unwatchDirectory(number);
  }
  for (auto watch = watches_.begin(); watch != watches_.end();) {
    if (needed.count(watch->first) != 0) {
      ++watch;
      continue;
    }
    const int number = watch->second;
    watch = watches_.erase(watch);
    const bool shared = std::any_of(watches_.begin(), watches_.end(),
                                    [&](const auto& other) { return other.second == number; });
    if (!shared) parts_.notices.unwatchDirectory(number);
  }
}

Watcher::WatchAnswer Watcher::watchDirectory(const std::string& directory, std::string& problem) {
  if (watches_.count(directory) != 0) return WatchAnswer::WATCHED;
  SystemAnswer answer = parts_.notices.watchDirectory(directory);
  if (!answer.failed()) {
    watches_[directory] = static_cast<int>(answer.value);
    return WatchAnswer::WATCHED;
  }
  if (isMissingDirectory(answer.error)) return WatchAnswer::GONE;
  if (isWatchLimitError(answer.error)) {
    failure_ = "the system refuses to watch one more directory (" + directory + "): its limit " +
               watchLimitName(answer.error) +
               " is reached. Raise the limit, or watch with --poll SECONDS.";
    return WatchAnswer::REFUSED;
  }
  problem = "cannot watch " + directory + ": " + systemErrorText(answer.error) +
            ", so a change of the node's files there is not seen";
  if (errorNumberForSystemError(answer.error) == ACCESS_REFUSED) {
    problem += "; the user the watcher runs as needs the right to read that folder";
  }
  problem +=
      ". The other nodes are watched on; this one is looked at again whenever its other "
      "files change, and on SIGHUP.";
  return WatchAnswer::REFUSED;
}

// The file itself, where the open lands, so that a write by another name of it (a hard link) or
// through a link from another folder is seen. Taken again at every refresh, as a file replaced
// by another is another file to watch; where the system refuses, the directories are watched
// alone.
void Watcher::watchFile(const std::string& hostPath) {
  SystemAnswer answer = parts_.notices.watchFile(hostPath);
  if (!answer.failed()) {
    fileWatches_[hostPath] = static_cast<int>(answer.value);
  } else {
    fileWatches_.erase(hostPath);
  }
}

int Watcher::watchOf(const std::string& directory) const {
  auto found = watches_.find(directory);
  return found == watches_.end() ? -1 : found->second;
}

}  // namespace quorlist
