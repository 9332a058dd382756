// quorlist-watch over a board whose files move as boards, sysops and restores move them. The
// input is a byte of switches (one node or two, polling or the system's notices, which web pages
// are written where) and then a sequence of steps, each a byte for what happens and the bytes
// it needs, and a byte for the time until the next step: the board appends whole calls or part
// of a record, a log is rewritten and renamed over the old one, a file is deleted, a folder is
// removed and made again or renamed away and replaced by a copy, a configuration is edited (to
// other spellings of the paths, a name that is not there, or bytes cut off), the header is
// edited, a symbolic link the log is read through is pointed at another log or at one not made
// yet, the sysop asks for every file to be looked up afresh, or time only passes. The files
// are the tests' memory file system; the system's notices are played from its changes, for the
// directories watched, as the system sends them (by the directory itself, not by its name: a
// folder removed and made again is another folder); the clock is the watcher's own fake one,
// moving only while it waits.
//
// Whenever the files have then been quiet for longer than the settle time, each node's bulletin
// must be the one its run writes for the files as they are: a run of `quorlist NODE` on a copy
// of the files leaves the copy's bulletin as it was (unless a file the run reads is missing,
// when the node waits and keeps its bulletin). Throughout, no file the board or the sysop made
// is ever written or removed by the watcher, and the watcher makes no file but the nodes'
// bulletins and the web pages named for them; it goes on watching until it is asked to stop.
#include <cstdint>
#include <deque>
#include <functional>
#include <map>
#include <optional>
#include <set>
#include <sstream>
#include <string>
#include <vector>

#include "core/error_guide.h"
#include "files/path_resolution.h"
#include "fuzz/fuzz_check.h"
#include "output/screen.h"
#include "run/run_sequence.h"
#include "testing/caller_records.h"
#include "testing/host_errors.h"
#include "testing/memory_file_system.h"
#include "testing/silent_backend.h"
#include "watch/watcher.h"

namespace quorlist::fuzz {
namespace {

using namespace std::chrono_literals;
using testing::MemoryFileSystem;

constexpr std::chrono::milliseconds SETTLE = 1000ms;
constexpr std::chrono::milliseconds POLL = 500ms;

const std::vector<std::string> FOLDERS = {"LOGS", "ALT"};
// The files the board and the sysop make, as the board's folders hold them.
const std::vector<std::string> LOGS = {"LOGS/CALLERS.LOG", "ALT/CALLERS.LOG", "CALLERS.LOG"};
const std::vector<std::string> HEADERS = {"HEADER.TXT", "ALT/HEAD.TXT"};
// A symbolic link that the sysop points at one log or another, or at a log not made yet.
const std::string LINK = "CALLERS.LNK";
const std::vector<std::string> LINK_TARGETS = {"LOGS/CALLERS.LOG", "ALT/CALLERS.LOG", "CALLERS.LOG",
                                               "ALT/NEW.LOG"};
// How a configuration may name them: the board's way and others, and a name not there; each
// with the file a run reads for it.
struct Item {
  std::string written;
  std::string file;
};
const std::vector<Item> LOG_ITEMS = {{"LOGS\\CALLERS.LOG", "LOGS/CALLERS.LOG"},
                                     {"logs\\callers.log", "LOGS/CALLERS.LOG"},
                                     {"ALT\\CALLERS.LOG", "ALT/CALLERS.LOG"},
                                     {"CALLERS.LOG", "CALLERS.LOG"},
                                     {"CALERS.LOG", "CALERS.LOG"},
                                     {".\\LOGS\\CALLERS.LOG", "LOGS/CALLERS.LOG"},
                                     {"CALLERS.LNK", LINK}};
const std::vector<Item> HEADER_ITEMS = {{"HEADER.TXT", "HEADER.TXT"},
                                        {"ALT\\HEAD.TXT", "ALT/HEAD.TXT"},
                                        {"header.txt", "HEADER.TXT"},
                                        {"HEADR.TXT", "HEADR.TXT"}};
// Each node's bulletin: its name alone is the watcher's to write.
const std::vector<std::vector<std::string>> BULLETIN_ITEMS = {{"BULL1.TXT", "ALT\\BULL1.TXT"},
                                                              {"BULL2.TXT", "ALT\\BULL2.TXT"}};
const std::set<std::string> BULLETINS = {"BULL1.TXT", "ALT/BULL1.TXT", "BULL2.TXT",
                                         "ALT/BULL2.TXT"};
// Where a web page may be asked for: a name of its own, or a file of a node (which the watcher
// must never write over while a node reads it).
const std::vector<std::string> PAGES = {"PAGE.HTM",    "LOGS/CALLERS.LOG", "CALL1.CFG",
                                        "HEADER.TXT",  "callers.log",      "BULL1.TXT",
                                        "ALT/HEAD.TXT"};

std::string callsFrom(int first, int count) {
  std::vector<std::vector<std::string>> calls;
  for (int i = 0; i < count; ++i)
    calls.push_back(testing::twoRecordCall("CALLER " + std::to_string(first + i)));
  return testing::logFromNewest(testing::joinCalls(calls));
}

std::string configurationOf(const std::string& log, const std::string& bulletin,
                            const std::string& header, int entries) {
  return log + "\r\n" + bulletin + "\r\n" + header + "\r\n" + std::to_string(entries) + "\r\n1\r\n";
}

// The system's notices as the memory file system's changes make them. A watch is on the
// directory or the file itself, not on its name: a change is told to every watch of its
// directory (naming the entry) and to every watch of the file (naming none), whatever name each
// was watched by, and a directory or file that goes away ends its watches, which another of the
// same name never gets back. Time passes only in waits, step by step.
class BoardNotices : public ChangeNotices {
 public:
  explicit BoardNotices(MemoryFileSystem& files) : files_(files) {}

  void script(WatchClock::time_point at, std::function<void()> happening) {
    steps_.push_back({at, std::move(happening)});
  }
  // The entry `path` (a file or a directory) was made, written, cut, removed or renamed.
  void changed(const std::string& path) {
    if (std::optional<FileIdentity> directory = identityOf(hostDirectoryOf(path), true)) {
      tell(*directory, false, hostEntryNameOf(path));
    }
    if (std::optional<FileIdentity> file = identityOf(path, false)) tell(*file, true, "");
  }
  // The file or directory `path` is about to go away (removed, or renamed over): its watches
  // end with a notice of it.
  void goingAway(const std::string& path) {
    for (const bool isFile : {true, false}) {
      std::optional<FileIdentity> gone = identityOf(path, !isFile);
      if (!gone) continue;
      for (auto watch = watches_.begin(); watch != watches_.end();) {
        if (watch->second.identity == *gone && watch->second.isFile == isFile) {
          pending_.push_back({watch->first, ""});
          watch = watches_.erase(watch);
        } else {
          ++watch;
        }
      }
    }
  }

  SystemAnswer watchDirectory(const std::string& directory) override {
    return watch(directory, false);
  }
  SystemAnswer watchFile(const std::string& path) override { return watch(path, true); }
  void unwatchDirectory(int watch) override { watches_.erase(watch); }
  void waitForChanges(std::optional<std::chrono::milliseconds> timeout,
                      std::vector<ChangeNotice>& notices) override {
    if (pending_.empty() && steps_.empty()) {
      requests.stop = true;  // nothing more will happen: the board is done
    } else if (pending_.empty() && (!timeout || steps_.front().at <= now + *timeout)) {
      now = std::max(now, steps_.front().at);
      auto happening = std::move(steps_.front().happening);
      steps_.pop_front();
      happening();
    } else if (pending_.empty()) {
      now += *timeout;
    }
    notices.insert(notices.end(), pending_.begin(), pending_.end());
    pending_.clear();
  }
  void wake() override {}

  WatchClock::time_point now{};
  StopRequests requests;

 private:
  struct Step {
    WatchClock::time_point at;
    std::function<void()> happening;
  };
  struct Watch {
    FileIdentity identity;
    bool isFile;
  };
  SystemAnswer watch(const std::string& path, bool isFile) {
    std::optional<FileIdentity> identity = identityOf(path, !isFile);
    if (!identity) return SystemAnswer::failure(testing::missingDirectoryError());
    for (const auto& [number, watched] : watches_) {
      if (watched.identity == *identity && watched.isFile == isFile) {
        return SystemAnswer::success(number);
      }
    }
    watches_[++lastWatch_] = {*identity, isFile};
    return SystemAnswer::success(lastWatch_);
  }
  std::optional<FileIdentity> identityOf(const std::string& path, bool directory) {
    FileStamp stamp;
    if (files_.stampFile(path, stamp).failed() || stamp.isDirectory != directory) {
      return std::nullopt;
    }
    return stamp.identity;
  }
  void tell(const FileIdentity& identity, bool isFile, const std::string& name) {
    for (const auto& [number, watched] : watches_) {
      if (watched.identity == identity && watched.isFile == isFile) {
        pending_.push_back({number, name});
      }
    }
  }

  MemoryFileSystem& files_;
  std::map<int, Watch> watches_;
  int lastWatch_ = 0;
  std::deque<Step> steps_;
  std::vector<ChangeNotice> pending_;
};

// What happens in one step, and the pause before the next.
struct Step {
  unsigned char what, which, detail, pause;
};

// The board, the sysop and the restores, playing on the files; what they made is what the
// watcher must leave alone.
class Board {
 public:
  // `pages`: the files the web pages are asked for.
  // `pages`: the files the web pages are asked for. Each step is told to `log`, among the
  // journal's lines, for the report of a failure.
  Board(MemoryFileSystem& files, BoardNotices& notices, int nodes, std::set<std::string> pages,
        std::ostringstream& log)
      : files_(files), notices_(notices), nodes_(nodes), pages_(std::move(pages)), log_(log) {
    for (const std::string& folder : FOLDERS)
      files_.addDirectory(folder);
    for (const std::string& log : LOGS)
      put(log, callsFrom(nextCall(), 2));
    put("HEADER.TXT", "WELCOME\r\n");
    put("ALT/HEAD.TXT", "THE OTHER HEADER\r\n");
    for (int node = 1; node <= nodes_; ++node)
      configure(node, LOG_ITEMS[0], BULLETIN_ITEMS[node - 1][0], HEADER_ITEMS[0], 5);
  }

  // One step of the board's, the sysop's or a restore's, as the input chose it.
  void step(const Step& chosen) {
    requireNothingTouched();
    static const char* const NAMES[] = {"append",         "append part",   "rename over",
                                        "delete",         "remove folder", "restore folder",
                                        "replace folder", "configure",     "cut configuration",
                                        "edit header",    "rewrite log",   "look again",
                                        "point the link"};
    log_ << "-- " << NAMES[chosen.what % 13] << " " << int{chosen.which} << " "
         << int{chosen.detail} << "\n";
    const unsigned char which = chosen.which;
    switch (chosen.what % 13) {
      case 0:
        append(LOGS[which % LOGS.size()], callsFrom(nextCall(), 1 + which / 86));
        break;
      case 1: {
        // Part of a record: a board in the middle of its write.
        const std::string& log = LOGS[which % LOGS.size()];
        append(log, callsFrom(nextCall(), 1).substr(0, 1 + which % 63));
        break;
      }
      case 2:
        renameOver(LOGS[which % LOGS.size()], callsFrom(nextCall(), 1 + which % 5));
        break;
      case 3: {
        const std::vector<std::string> files = {
            LOGS[0], LOGS[1], LOGS[2], HEADERS[0], HEADERS[1], configName(1 + which % nodes_)};
        remove(files[which % files.size()]);
        break;
      }
      case 4:
        removeFolder(FOLDERS[which % FOLDERS.size()]);
        break;
      case 5:
        restoreFolder(FOLDERS[which % FOLDERS.size()]);
        break;
      case 6:
        replaceFolder(FOLDERS[which % FOLDERS.size()]);
        break;
      case 7: {
        const int node = 1 + which % nodes_;
        const unsigned char spelling = chosen.detail;
        configure(node, LOG_ITEMS[(spelling & 7) % LOG_ITEMS.size()],
                  BULLETIN_ITEMS[node - 1][(spelling >> 3) % 2],
                  HEADER_ITEMS[(spelling >> 4) % HEADER_ITEMS.size()],
                  static_cast<int>(spelling >> 6) * 3 - 1);
        break;
      }
      case 8: {
        // A configuration saved half way: its bytes cut off.
        const std::string name = configName(1 + which % nodes_);
        if (!files_.exists(name)) break;
        std::string bytes = files_.contents(name);
        const std::size_t kept = chosen.detail % (bytes.size() + 1);
        put(name, bytes.substr(0, kept));
        // Its run stops before it reads any other file.
        if (kept < bytes.size()) named_[1 + which % nodes_].clear();
        break;
      }
      case 9: {
        const std::string& header = HEADERS[which % HEADERS.size()];
        put(header, "LINE " + std::to_string(which) + "\r\nAND ONE MORE\r\n");
        break;
      }
      case 10: {
        // A log rewritten in place at the same length: a caller's name put right.
        const std::string& log = LOGS[which % LOGS.size()];
        if (!files_.exists(log) || files_.contents(log).empty()) break;
        std::string bytes = files_.contents(log);
        bytes[which % bytes.size()] = static_cast<char>('A' + which % 26);
        put(log, bytes);
        break;
      }
      case 11:
        notices_.requests.lookAgain = true;
        break;
      case 12:
        pointLink(LINK_TARGETS[which % LINK_TARGETS.size()]);
        break;
    }
  }

  // Nothing the board or the sysop made is changed or gone, and the watcher made no file but
  // the bulletins and the web pages it may write.
  // A file asked for as a web page is the watcher's to write while no node reads it; once a
  // node reads it, it is an input too.
  void requireNothingTouched() {
    const std::set<std::string> inputs = inputsNow();
    for (auto& [path, bytes] : made_) {
      const bool kept = files_.exists(path) && files_.contents(path) == bytes;
      if (!kept && pages_.count(path) != 0 && inputs.count(path) == 0 && files_.exists(path)) {
        bytes = files_.contents(path);  // the page now
        continue;
      }
      requireThat(kept, "the watcher never writes or removes a file the board or the sysop made",
                  [&, path = path] {
                    return path +
                           (files_.exists(path) ? " now holds\n" + showBytes(files_.contents(path))
                                                : std::string(" is gone")) +
                           "\nthe journal, with the board's steps:\n" + journalSoFar();
                  });
    }
    std::string target;
    requireThat(!link_ || (!files_.readLink(LINK, target).failed() && target == *link_),
                "the watcher never replaces a link the sysop made", [&] {
                  return LINK + " holds " + target + "\nthe journal, with the board's steps:\n" +
                         journalSoFar();
                });
    for (const std::string& path : allFiles()) {
      if (made_.count(path) != 0 || BULLETINS.count(path) != 0 || (link_ && path == LINK)) continue;
      requireThat(pages_.count(path) != 0 && inputs.count(path) == 0,
                  "the watcher makes no file but the bulletins and the web pages, and no input",
                  [&] {
                    return path + " was made, holding\n" + showBytes(files_.contents(path)) +
                           "\nthe journal, with the board's steps:\n" + journalSoFar();
                  });
      made_[path] = files_.contents(path);
    }
  }

  static std::string configName(int node) { return "CALL" + std::to_string(node) + ".CFG"; }

 private:
  int nextCall() { return calls_++; }
  std::string journalSoFar() const { return log_.str(); }
  void configure(int node, const Item& log, const std::string& bulletin, const Item& header,
                 int entries) {
    put(configName(node), configurationOf(log.written, bulletin, header.written, entries));
    named_[node] = {log.file, header.file};
  }
  // The files the nodes read now, or would read: each configuration, and the caller log and
  // header that it names, where it reads whole (a run of a cut one reads nothing more).
  std::set<std::string> inputsNow() const {
    std::set<std::string> inputs;
    for (int node = 1; node <= nodes_; ++node) {
      inputs.insert(configName(node));
      if (auto named = named_.find(node); named != named_.end()) {
        inputs.insert(named->second.begin(), named->second.end());
      }
    }
    // A run that reads the link reads what it points at.
    if (link_ && inputs.count(LINK) != 0) inputs.insert(*link_);
    return inputs;
  }
  // Makes or rewrites `path` with `bytes`, the entry's directory told.
  void put(const std::string& path, const std::string& bytes) {
    if (!folderThere(path)) return;
    files_.addFile(path, bytes);
    made_[path] = bytes;
    notices_.changed(path);
  }
  void append(const std::string& path, const std::string& bytes) {
    if (!files_.exists(path)) return put(path, bytes);
    files_.appendToFile(path, bytes);
    made_[path] = files_.contents(path);
    notices_.changed(path);
  }
  // The link made, or pointed elsewhere in one step, as `ln -sfn` does.
  void pointLink(const std::string& target) {
    files_.addLink(LINK, target);
    link_ = target;
    notices_.changed(LINK);
  }
  void remove(const std::string& path) {
    if (!files_.exists(path)) return;
    notices_.goingAway(path);
    files_.removeFile(path);
    made_.erase(path);
    notices_.changed(path);
  }
  // A new log written beside the old one, then renamed over it.
  void renameOver(const std::string& path, const std::string& bytes) {
    if (!folderThere(path)) return;
    const std::string fresh = path + ".NEW";
    files_.addFile(fresh, bytes);
    notices_.changed(fresh);
    notices_.goingAway(path);
    files_.renameFile(fresh, path);
    made_[path] = bytes;
    notices_.changed(fresh);
    notices_.changed(path);
  }
  // The folder and all it holds gone, kept as a backup to be restored.
  void removeFolder(const std::string& folder) {
    if (!files_.exists(folder)) return;
    backups_[folder] = under(folder);
    for (const auto& [path, bytes] : backups_[folder])
      notices_.goingAway(path);
    notices_.goingAway(folder);
    files_.removeDirectory(folder);
    std::erase_if(made_, [&](const auto& file) { return file.first.rfind(folder + "/", 0) == 0; });
    notices_.changed(folder);
  }
  // The folder made again and its backup put back, one file after another.
  void restoreFolder(const std::string& folder) {
    if (files_.exists(folder)) return;
    files_.addDirectory(folder);
    notices_.changed(folder);
    for (const auto& [path, bytes] : backups_[folder]) {
      files_.addFile(path, bytes);
      if (BULLETINS.count(path) == 0) made_[path] = bytes;
      notices_.changed(path);
    }
  }
  // The folder renamed away, and a copy of it made under its name: another folder now.
  void replaceFolder(const std::string& folder) {
    if (!files_.exists(folder)) return;
    std::map<std::string, std::string> copy = under(folder);
    removeFolder(folder);
    backups_[folder] = copy;
    restoreFolder(folder);
  }
  std::map<std::string, std::string> under(const std::string& folder) {
    std::map<std::string, std::string> held;
    std::vector<std::string> names;
    files_.listDirectory(folder, names);
    for (const std::string& name : names)
      held[folder + "/" + name] = files_.contents(folder + "/" + name);
    return held;
  }
  bool folderThere(const std::string& path) {
    const std::string folder = hostDirectoryOf(path);
    return folder == "." || files_.exists(folder);
  }
  std::vector<std::string> allFiles() {
    std::vector<std::string> found;
    std::vector<std::string> names;
    files_.listDirectory(".", names);
    for (const std::string& name : names) {
      if (std::find(FOLDERS.begin(), FOLDERS.end(), name) == FOLDERS.end()) found.push_back(name);
    }
    for (const std::string& folder : FOLDERS) {
      if (!files_.exists(folder)) continue;
      for (const auto& [path, bytes] : under(folder))
        found.push_back(path);
    }
    return found;
  }

  MemoryFileSystem& files_;
  BoardNotices& notices_;
  int nodes_;
  int calls_ = 0;
  std::map<std::string, std::string> made_;  // path: what the board or the sysop last put there
  std::map<std::string, std::map<std::string, std::string>> backups_;
  std::set<std::string> pages_;
  std::optional<std::string> link_;  // where the link points, once made
  std::ostringstream& log_;
  std::map<int, std::vector<std::string>> named_;  // node: the log and header it names
};

RunEnding runNode(FileSystem& files, const std::string& node) {
  testing::SilentBackend backend;
  Screen screen(WIDE_SCREEN_COLUMNS, backend);
  return runQuorlist({node}, files, screen);
}

// A run would find a file it reads missing: the node then waits, and keeps its bulletin.
bool missesAnInput(const RunEnding& ending) {
  if (ending.opened.callerLog && ending.opened.callerLog->created) return true;
  return ending.error && (ending.error->errorNumber == FILE_NOT_FOUND ||
                          ending.error->errorNumber == PATH_NOT_FOUND);
}

// Each node's bulletin is what its run writes for the files as they are now; the watcher's
// `journal` goes with a failure's report.
void requireCurrentBulletins(const MemoryFileSystem& files, int nodes,
                             const std::ostringstream& journal) {
  for (int node = 1; node <= nodes; ++node) {
    MemoryFileSystem copy = files;
    std::map<std::string, std::string> before;
    for (const std::string& bulletin : BULLETINS) {
      if (copy.exists(bulletin)) before[bulletin] = copy.contents(bulletin);
    }
    RunEnding ending = runNode(copy, std::to_string(node));
    if (missesAnInput(ending)) continue;
    for (const std::string& bulletin : BULLETINS) {
      const bool there = copy.exists(bulletin);
      const std::string now = there ? copy.contents(bulletin) : "";
      auto earlier = before.find(bulletin);
      requireThat(
          there == (earlier != before.end()) && (!there || now == earlier->second),
          "once the files are quiet, each bulletin is what a run writes for them", [&] {
            return "node " + std::to_string(node) + ", " + bulletin + ":\n" +
                   (earlier == before.end() ? std::string("(none)") : showBytes(earlier->second)) +
                   "\nkept by the watcher, a run writes:\n" + showBytes(now) +
                   "\nthe watcher's journal:\n" + journal.str();
          });
    }
  }
}

void watchBoard(InputCursor& input) {
  const unsigned char switches = input.takeByte();
  const int nodes = 1 + (switches & 1);
  MemoryFileSystem files;
  BoardNotices notices(files);

  WatchOptions options;
  options.settle = SETTLE;
  if ((switches & 2) != 0) options.poll = POLL;
  for (int node = 1; node <= nodes; ++node)
    options.nodes.push_back(std::to_string(node));
  if ((switches & 4) != 0) options.pages.push_back({"1", "PAGE.HTM"});
  if (nodes == 2 && (switches & 8) != 0) {
    options.pages.push_back({"2", PAGES[(switches >> 4) % PAGES.size()]});
  }
  std::set<std::string> pages;
  for (const HtmlPage& page : options.pages)
    pages.insert(page.file);
  std::ostringstream journal;
  Board board(files, notices, nodes, pages, journal);

  // The steps, each at its time; a pause longer than the settle time (and a poll) is followed
  // by a look at the bulletins once the watcher has had its time.
  const std::chrono::milliseconds quiet = SETTLE + (options.poll ? POLL : 0ms) + 1ms;
  WatchClock::time_point at{};
  while (!input.empty()) {
    const Step step{input.takeByte(), input.takeByte(), input.takeByte(), input.takeByte()};
    at += 1ms;
    notices.script(at, [&board, step] { board.step(step); });
    const unsigned char pause = step.pause;
    if ((pause & 0x80) != 0) {
      notices.script(at + quiet, [&files, &board, nodes, &journal] {
        board.requireNothingTouched();
        requireCurrentBulletins(files, nodes, journal);
      });
      at += quiet + std::chrono::milliseconds(pause & 0x7f);
    } else {
      at += std::chrono::milliseconds(pause * 10);
    }
  }
  notices.script(at + quiet, [&files, &board, nodes, &journal] {
    board.requireNothingTouched();
    requireCurrentBulletins(files, nodes, journal);
  });

  Journal journalOf(journal, true, [] { return std::string(); });
  Watcher watcher(
      options, {files, notices, journalOf, notices.requests, [&notices] { return notices.now; },
                [&files](const std::string& node) { return runNode(files, node); },
                [](const std::string&, const RunError&) { return std::string(); },
                [&files](const std::string& file, const std::function<void(const FileBytes&)>& make,
                         const std::function<std::string(const std::string&)>& mayUse) {
                  // The temporary name the host's writer takes, but for its random tag.
                  if (std::string refusal = mayUse(file + ".tmp"); !refusal.empty()) {
                    return refusal;
                  }
                  const std::string folder = hostDirectoryOf(file);
                  if (folder != "." && !files.exists(folder)) return std::string("no folder");
                  std::string page;
                  make([&](std::string_view bytes) { page += bytes; });
                  files.addFile(file, page);
                  return std::string();
                }});
  const int status = watcher.watch();
  requireThat(status == 0, "the watcher goes on until it is asked to stop",
              [&] { return journal.str(); });
}

}  // namespace
}  // namespace quorlist::fuzz

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  using namespace quorlist::fuzz;
  InputCursor input(data, size);
  watchBoard(input);
  return 0;
}
