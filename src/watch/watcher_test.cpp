#include "watch/watcher.h"

#include <gtest/gtest.h>

#include <cstdint>
#include <deque>
#include <optional>
#include <sstream>

#include "files/path_resolution.h"
#include "output/bulletin_page.h"
#include "output/screen.h"
#include "testing/caller_records.h"
#include "testing/memory_file_system.h"

namespace quorlist {
namespace {

using namespace std::chrono_literals;
using testing::MemoryFileSystem;

// The system's notices as a test plays them: a notice comes only for a directory that is being
// watched, as the real system sends them, and time passes only in waits.
class FakeNotices : public ChangeNotices {
 public:
  // Something that happens `at` that time after the start, in order, during the wait then in
  // progress (or the next one).
  void script(WatchClock::duration at, std::function<void()> happening) {
    // Steps are carried out from the front of the queue and are not sorted, so a test must script
    // them in ascending order of time. The time counts from the clock's zero, not from the moment
    // of the call.
    steps_.push_back({WatchClock::time_point{} + at, std::move(happening)});
  }
  // The notice the system would send for a change of the entry `path` names.
  void changed(const std::string& path) { notice(hostDirectoryOf(path), hostEntryNameOf(path)); }
  // The directory `path` went away: its watch ends with a notice of the directory itself.
  void directoryGone(const std::string& path) {
    // The notice has to come before the erase, because notice() drops anything about a directory
    // that is no longer in the map.
    notice(path, "");
    watched_.erase(path);
  }
  bool isWatched(const std::string& directory) const { return watched_.count(directory) != 0; }

  SystemAnswer watchDirectory(const std::string& directory) override {
    if (refusal_ != 0) return SystemAnswer::failure(refusal_);
    if (auto refused = refusedDirectories_.find(directory); refused != refusedDirectories_.end())
      return SystemAnswer::failure(refused->second);
    if (watched_.count(directory) == 0 && watched_.size() >= mostWatches_)
      return SystemAnswer::failure(limitError_);
    auto [entry, added] = watched_.try_emplace(directory, static_cast<int>(watched_.size()) + 1);
    return SystemAnswer::success(entry->second);
  }
  void unwatchDirectory(int watch) override {
    std::erase_if(watched_, [&](const auto& entry) { return entry.second == watch; });
  }
  void waitForChanges(std::optional<std::chrono::milliseconds> timeout,
                      std::vector<ChangeNotice>& notices) override {
    waits.push_back(timeout);
    if (pending_.empty() && !steps_.empty() && (!timeout || steps_.front().at <= now + *timeout)) {
      now = std::max(now, steps_.front().at);
      auto happening = std::move(steps_.front().happening);
      steps_.pop_front();
      happening();
    } else if (pending_.empty() && timeout) {
      now += *timeout;
    } else if (pending_.empty()) {
      requests.stop = true;  // nothing more will happen: the test is over
    }
    notices.insert(notices.end(), pending_.begin(), pending_.end());
    pending_.clear();
  }
  void wake() override {}
  void refuseWatches(int systemError) { refusal_ = systemError; }
  void refuseDirectory(const std::string& directory, int systemError) {
    refusedDirectories_[directory] = systemError;
  }
  // The system watches at most `count` directories at a time, and refuses one more with
  // `systemError`.
  void limitWatches(std::size_t count, int systemError) {
    mostWatches_ = count;
    limitError_ = systemError;
  }

  WatchClock::time_point now{};
  // The watcher is given this same object, so a scripted step or a run can ask for a stop or a
  // fresh look by setting its flags.
  StopRequests requests;
  // The timeout of each wait in order, where nullopt stands for a wait without a timer.
  std::vector<std::optional<std::chrono::milliseconds>> waits;

 private:
  struct Step {
    WatchClock::time_point at;
    std::function<void()> happening;
  };
  void notice(const std::string& directory, const std::string& name) {
    if (auto found = watched_.find(directory); found != watched_.end()) {
      pending_.push_back({found->second, name});
    }
  }
  std::map<std::string, int> watched_;
  std::deque<Step> steps_;
  std::vector<ChangeNotice> pending_;
  int refusal_ = 0;
  std::map<std::string, int> refusedDirectories_;
  std::size_t mostWatches_ = SIZE_MAX;
  int limitError_ = 0;
};

// The lines are, in order, the caller log, the bulletin, the header file, the listing limit and
// the count of empty lines.
const std::string CONFIG = "LOGS/CALLERS.LOG\r\nBULL.TXT\r\nHEAD.TXT\r\n10\r\n0\r\n";

// A log of that many calls, with CALLER 0 as the newest. calls(1) therefore also serves as one
// more call to append to an existing log.
std::string calls(int count) {
  std::vector<std::vector<std::string>> made;
  for (int i = 0; i < count; ++i)
    made.push_back(testing::twoRecordCall("CALLER " + std::to_string(i)));
  return testing::logFromNewest(testing::joinCalls(made));
}

// A board in memory with one node, and the watcher's parts around it.
struct Board {
  Board() {
    files.addDirectory("LOGS");
    files.addFile("CALL1.CFG", CONFIG);
    files.addFile("LOGS/CALLERS.LOG", calls(2));
    files.addFile("HEAD.TXT", "Welcome\r\n");
    options.nodes = {"1"};
  }

  int watch() { return watcher().watch(); }
  Watcher watcher() {
    return Watcher(
        options, {files, notices, journal, notices.requests, [this] { return notices.now; },
                  [this](const std::string& node) { return run(node); },
                  [](const std::string&, const RunError&) { return "advice"; },
                  [this](const std::string& file, const std::function<void(const FileBytes&)>& make,
                         const std::function<std::string(const std::string&)>& mayUse) {
                    // The temporary name the host's writer would take, but for its random tag.
                    if (std::string refusal = mayUse(file + ".tmp"); !refusal.empty())
                      return refusal;
                    if (!pageRefusal.empty()) return pageRefusal;
                    std::string& page = pages[file];
                    page.clear();
                    make([&](std::string_view bytes) { page += bytes; });
                    return std::string();
                  },
                  [this](const std::string&) { return checkWarnings ? checkWarnings() : warnings; },
                  "", nullptr});
  }
  RunEnding run(const std::string& node) {
    runTimes.push_back(notices.now - WatchClock::time_point{});
    SilentScreenBackend silent;
    Screen screen(WIDE_SCREEN_COLUMNS, silent);
    RunEnding ending = runQuorlist({node}, files, screen);
    if (duringRun) std::exchange(duringRun, nullptr)();
    return ending;
  }
  // The board appends a call to the log, and the system tells of it.
  void append(const std::string& path = "LOGS/CALLERS.LOG") {
    files.appendToFile(path, calls(1));
    notices.changed(path);
  }
  std::vector<std::string> journalLines() const {
    std::vector<std::string> lines;
    std::istringstream in(journal_.str());
    for (std::string line; std::getline(in, line);)
      lines.push_back(line);
    return lines;
  }

  MemoryFileSystem files;
  FakeNotices notices;
  std::ostringstream journal_;
  Journal journal{journal_, true, [] { return std::string(); }};
  WatchOptions options;
  std::vector<WatchClock::duration> runTimes;
  std::function<void()> duringRun;
  std::map<std::string, std::string> pages;
  std::vector<std::string> warnings;  // the check's, as it would find them now
  std::function<std::vector<std::string>()> checkWarnings;  // in place of `warnings`
  std::string pageRefusal;  // why writing a page fails, while it does
};

// Each test gets a Board of its own as part of its fixture, so files, clock and journal start
// afresh.
class WatcherTest : public ::testing::Test, public Board {};

TEST_F(WatcherTest, RunsAtStartThenSleepsWithoutATimerUntilAChangeHasSettled) {
  for (auto at : {100ms, 200ms, 300ms})
    notices.script(at, [this] { append(); });
  EXPECT_EQ(watch(), 0);
  // A burst of three appends, 100 ms apart, settles one second after the last: one run.
  EXPECT_EQ(runTimes, (std::vector<WatchClock::duration>{0ms, 1300ms}));
  // Both the wait after the first run and the one after the last have no timer: with nothing
  // waiting to settle, the watcher sleeps until a notice comes.
  EXPECT_EQ(notices.waits.front(), std::nullopt);
  EXPECT_EQ(notices.waits.back(), std::nullopt);
  EXPECT_EQ(journalLines().at(1), "<6>node 1: listed 5 calls, wrote 11 lines (" +
                                      std::to_string(files.contents("BULL.TXT").size()) +
                                      " bytes) to BULL.TXT");
}

TEST_F(WatcherTest, ABurstThatNeverSettlesStillRunsAfterTenSettleTimes) {
  // The changes come every 500 ms, less than the settle time of one second, from 500 ms up to 30
  // s. Ten settle times after the first of them is 500 ms + 10 s = 10500 ms.
  for (int i = 1; i <= 60; ++i)
    notices.script(i * 500ms, [this] { append(); });
  watch();
  ASSERT_GE(runTimes.size(), 2u);
  EXPECT_EQ(runTimes[1], 10500ms);
}

TEST_F(WatcherTest, AChangeDuringARunGivesExactlyOneMoreRun) {
  notices.script(100ms, [this] {
    append();
    duringRun = [this] {
      append();
      append();
    };
  });
  watch();
  // The append at 100 ms settles at 1100 ms. The two made during that run count from 1100 ms and
  // settle together at 2100 ms, giving one run, not two.
  EXPECT_EQ(runTimes, (std::vector<WatchClock::duration>{0ms, 1100ms, 2100ms}));
  EXPECT_EQ(files.contents("BULL.TXT").find("CALLER 0"), files.contents("BULL.TXT").find("CALLER"));
}

TEST_F(WatcherTest, AChangeDuringTheFirstRunGivesOneMoreRun) {
  duringRun = [this] { append(); };
  watch();
  EXPECT_EQ(runTimes, (std::vector<WatchClock::duration>{0ms, 1000ms}));
  EXPECT_NE(files.contents("BULL.TXT").find("CALLER 0"), std::string::npos);
}

TEST_F(WatcherTest, AChangeDuringTheFirstRunIsFoundByPollingToo) {
  options.poll = 2s;
  // The file is changed without a notice, so only the comparison at the next poll can find it:
  // seen at 2 s, settled at 3 s.
  duringRun = [this] { files.appendToFile("LOGS/CALLERS.LOG", calls(1)); };
  // Polling waits have a timeout, so the fake would go on moving the clock for ever; the test has
  // to ask for the stop itself.
  notices.script(9s, [this] { notices.requests.stop = true; });
  watch();
  EXPECT_EQ(runTimes, (std::vector<WatchClock::duration>{0ms, 3000ms}));
}

// Notices that change none of the files a run reads start no run: the run's own bulletin, a
// file beside them, a log touched with nothing changed.
TEST_F(WatcherTest, NoticesThatChangeNothingTheRunReadsStartNoRun) {
  files.addFile("OTHER.TXT", "");
  duringRun = [this] { notices.changed("BULL.TXT"); };
  notices.script(100ms, [this] { notices.changed("OTHER.TXT"); });
  notices.script(200ms, [this] { notices.changed("LOGS/CALLERS.LOG"); });
  notices.script(300ms, [this] { notices.changed("BULL.TXT"); });
  watch();
  EXPECT_EQ(runTimes.size(), 1u);
}

TEST_F(WatcherTest, AConfigurationThatNamesAnotherLogIsWatchedFromItsNextRun) {
  files.addFile("NEW.LOG", calls(1));
  notices.script(100ms, [this] {
    files.addFile("CALL1.CFG", "NEW.LOG\r\nBULL.TXT\r\nHEAD.TXT\r\n10\r\n0\r\n");
    notices.changed("CALL1.CFG");
  });
  // By now the old log is no longer read. Its directory has lost its watch, so this append raises
  // no notice, and no run comes at 4 s.
  notices.script(3s, [this] { append("LOGS/CALLERS.LOG"); });
  notices.script(5s, [this] { append("NEW.LOG"); });
  watch();
  // The changed configuration settles at 1100 ms, and the append to the new log at 5 s settles at
  // 6 s.
  EXPECT_EQ(runTimes, (std::vector<WatchClock::duration>{0ms, 1100ms, 6000ms}));
  EXPECT_FALSE(notices.isWatched("LOGS"));
}

// What a board and a sysop do to the files a run reads, and when the node runs again: the times
// of the runs after the first, which comes at 0.
TEST_F(WatcherTest, FilesThatComeAndGo) {
  const struct {
    const char* what;
    std::function<void(Board&)> first, second;
    std::vector<WatchClock::duration> runs;
    bool noted;  // the journal says once that a file is missing
  } cases[] = {
      {"a log cut short",
       [](Board& t) {
         t.files.addFile("LOGS/CALLERS.LOG", calls(1));
         t.notices.changed("LOGS/CALLERS.LOG");
       },
       nullptr,
       {0ms, 1100ms},
       false},
      {"a log rewritten at the same length, its time put back",
       [](Board& t) {
         std::string log = t.files.contents("LOGS/CALLERS.LOG");
         log.replace(0, 6, "XAVIER");
         t.files.rewriteKeepingTime("LOGS/CALLERS.LOG", log);
         t.notices.changed("LOGS/CALLERS.LOG");
       },
       nullptr,
       {0ms, 1100ms},
       false},
      {"a log renamed over",
       [](Board& t) {
         t.files.addFile("LOGS/CALLERS.NEW", calls(3));
         t.files.renameFile("LOGS/CALLERS.NEW", "LOGS/CALLERS.LOG");
         t.notices.changed("LOGS/CALLERS.LOG");
       },
       nullptr,
       {0ms, 1100ms},
       false},
      {"a log deleted, then back",
       [](Board& t) {
         t.files.removeFile("LOGS/CALLERS.LOG");
         t.notices.changed("LOGS/CALLERS.LOG");
       },
       [](Board& t) {
         t.files.addFile("LOGS/CALLERS.LOG", calls(1));
         t.notices.changed("LOGS/CALLERS.LOG");
       },
       {0ms, 6000ms},
       true},
      {"a header being rewritten",
       [](Board& t) {
         t.files.removeFile("HEAD.TXT");
         t.notices.changed("HEAD.TXT");
       },
       [](Board& t) {
         t.files.addFile("HEAD.TXT", "Hello\r\n");
         t.notices.changed("HEAD.TXT");
       },
       {0ms, 6000ms},
       true},
      {"the log's directory removed and made again",
       [](Board& t) {
         t.files.removeDirectory("LOGS");
         t.notices.changed("LOGS");
         t.notices.directoryGone("LOGS");
       },
       [](Board& t) {
         t.files.addDirectory("LOGS");
         t.notices.changed("LOGS");
         // The board writes the log a moment later, into the directory now watched again.
         t.notices.script(5200ms, [&t] {
           t.files.addFile("LOGS/CALLERS.LOG", calls(1));
           t.notices.changed("LOGS/CALLERS.LOG");
         });
       },
       {0ms, 6200ms},
       true},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.what);
    Board t;
    t.notices.script(100ms, [&] { c.first(t); });
    if (c.second) t.notices.script(5s, [&] { c.second(t); });
    t.watcher().watch();
    EXPECT_EQ(t.runTimes, c.runs);
    std::vector<std::string> lines = t.journalLines();
    const auto notes = std::count_if(lines.begin(), lines.end(), [](const std::string& line) {
      return line.find("does not exist; the node runs again once it is back") != std::string::npos;
    });
    EXPECT_EQ(notes, c.noted ? 1 : 0);
    EXPECT_EQ(t.files.contents("LOGS/CALLERS.LOG").empty(), false);
  }
}

// At the start, as later, a node whose configuration, caller log or header is missing does not
// run (a run would empty the bulletin, or create an empty log and list nobody): it says why once
// and runs as soon as the file is there. --once says it as an error and ends with status 2.
TEST(WatcherStartTest, ANodeWhoseFilesAreMissingWaitsAtTheStart) {
  const struct {
    const char* what;
    std::function<void(Board&)> before, after;
    std::string said;
  } cases[] = {
      {"the configuration not there yet", [](Board& t) { t.files.removeFile("CALL1.CFG"); },
       [](Board& t) {
         t.files.addFile("CALL1.CFG", CONFIG);
         t.notices.changed("CALL1.CFG");
       },
       "the configuration file CALL1.CFG does not exist"},
      {"the log's folder not mounted yet", [](Board& t) { t.files.removeDirectory("LOGS"); },
       [](Board& t) {
         t.files.addDirectory("LOGS");
         t.files.addFile("LOGS/CALLERS.LOG", calls(2));
         t.notices.changed("LOGS");
       },
       "the caller log LOGS/CALLERS.LOG does not exist"},
      {"the header renamed away", [](Board& t) { t.files.renameFile("HEAD.TXT", "HEAD.OLD"); },
       [](Board& t) {
         t.files.renameFile("HEAD.OLD", "HEAD.TXT");
         t.notices.changed("HEAD.TXT");
       },
       "the header file HEAD.TXT does not exist"},
      {"a typo in the log's name",
       [](Board& t) {
         t.files.addFile("CALL1.CFG", "LOGS/CALERS.LOG\r\nBULL.TXT\r\nHEAD.TXT\r\n10\r\n0\r\n");
       },
       [](Board& t) {
         t.files.addFile("CALL1.CFG", CONFIG);
         t.notices.changed("CALL1.CFG");
       },
       "the caller log LOGS/CALERS.LOG does not exist"},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.what);
    for (bool once : {true, false}) {
      Board t;
      t.files.addFile("BULL.TXT", "the bulletin before\r\n");
      c.before(t);
      t.notices.script(2s, [&] { c.after(t); });
      const std::string note = "node 1: " + c.said + "; the node runs once it is there";
      if (once) {
        // --once ends here: the words promise no later run.
        EXPECT_EQ(t.watcher().runOnce(), WATCH_FAILED);
        EXPECT_EQ(t.journalLines(),
                  std::vector<std::string>{"<3>node 1: " + c.said + "; the node was not run"});
        EXPECT_TRUE(t.runTimes.empty());
        EXPECT_EQ(t.files.contents("BULL.TXT"), "the bulletin before\r\n");
        EXPECT_FALSE(t.files.exists("LOGS/CALERS.LOG"));
        continue;
      }
      t.watch();
      EXPECT_EQ(t.runTimes, (std::vector<WatchClock::duration>{3000ms}));
      std::vector<std::string> lines = t.journalLines();
      ASSERT_EQ(lines.size(), 3u);
      // A warning, which -q keeps, as the node waits on it.
      EXPECT_EQ(lines[0], "<4>" + note);
      EXPECT_EQ(lines[1].rfind("<6>node 1: listed 2 calls", 0), 0u);
      EXPECT_FALSE(t.files.exists("LOGS/CALERS.LOG"));
    }
  }
}

// A run that ends on a cause that passes by itself is tried again, without a change of the
// files, after 5 s, then 10 s, 20 s...; the journal says so once.
TEST(WatcherRetryTest, ARunThatEndedOnAPassingCauseIsTriedAgainLessAndLessOften) {
  const struct {
    const char* what;
    std::function<void(Board&)> cause, gone;
  } cases[] = {
      {"another program holds the bulletin", [](Board& t) { t.files.lockedByAnother("BULL.TXT"); },
       [](Board& t) { t.files.releasedByAnother("BULL.TXT"); }},
      {"the page cannot be written", [](Board& t) { t.pageRefusal = "No space left on device"; },
       [](Board& t) { t.pageRefusal.clear(); }},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.what);
    Board t;
    t.options.pages = {{"1", "www/callers.html"}};
    c.cause(t);
    t.notices.script(30s, [&] { c.gone(t); });
    t.notices.script(100s, [&] { t.notices.requests.stop = true; });
    t.watch();
    EXPECT_EQ(t.runTimes, (std::vector<WatchClock::duration>{0s, 5s, 15s, 35s}));
    std::vector<std::string> lines = t.journalLines();
    EXPECT_EQ(std::count(lines.begin(), lines.end(),
                         "<6>node 1: trying again in 5 seconds, then less and less often, until "
                         "the run ends otherwise"),
              1);
    EXPECT_EQ(t.pages["www/callers.html"], previewAsHtml(t.files.contents("BULL.TXT")));
  }
}

TEST_F(WatcherTest, TheSameErrorIsReportedOnceUntilTheEndingChanges) {
  // The last line of the configuration is left out, which ends the run with error 62.
  files.addFile("CALL1.CFG", "LOGS/CALLERS.LOG\r\nBULL.TXT\r\nHEAD.TXT\r\n10\r\n");
  for (int i = 1; i <= 3; ++i) {
    notices.script(i * 2s, [this] {
      // The added space changes the file, so the node does run again, but the ending stays the
      // same.
      files.appendToFile("CALL1.CFG", " ");
      notices.changed("CALL1.CFG");
    });
  }
  notices.script(8s, [this] {
    files.addFile("CALL1.CFG", CONFIG);
    notices.changed("CALL1.CFG");
  });
  notices.script(10s, [this] {
    files.addFile("CALL1.CFG", "LOGS/CALLERS.LOG\r\nBULL.TXT\r\nHEAD.TXT\r\n10\r\n");
    notices.changed("CALL1.CFG");
  });
  watch();
  // Runs come at 0, 3, 5, 7, 9 and 11 s. The journal has four lines: the error once for the first
  // four runs, the listing at 9 s, the error again at 11 s because a good run came between, and
  // the stop.
  EXPECT_EQ(runTimes.size(), 6u);
  std::vector<std::string> lines = journalLines();
  ASSERT_EQ(lines.size(), 4u);
  EXPECT_EQ(lines[0].rfind("<3>node 1: Error 62 at pgm-ctr:", 0), 0u);
  EXPECT_EQ(lines[1].rfind("<6>node 1: listed", 0), 0u);
  EXPECT_EQ(lines[2], lines[0]);
}

TEST_F(WatcherTest, PollingLooksAtTheFilesOnATimerAndWatchesNothing) {
  options.poll = 2s;
  notices.script(1s, [this] { files.appendToFile("LOGS/CALLERS.LOG", calls(1)); });
  notices.script(9s, [this] { notices.requests.stop = true; });
  watch();
  // The change at 1 s is found by the poll at 2 s and has settled at 3 s.
  EXPECT_EQ(runTimes, (std::vector<WatchClock::duration>{0ms, 3000ms}));
  EXPECT_FALSE(notices.isWatched("."));
  for (const auto& wait : notices.waits)
    EXPECT_TRUE(wait && *wait <= 2s);
}

TEST_F(WatcherTest, AStopDuringARunLetsTheRunFinishAndRunsNothingMore) {
  notices.script(100ms, [this] {
    append();
    duringRun = [this] {
      notices.requests.stop = true;
      // This append would normally bring a third run one second later; the stop asked for just
      // before it must win.
      append();
    };
  });
  EXPECT_EQ(watch(), 0);
  EXPECT_EQ(runTimes.size(), 2u);
  EXPECT_EQ(journalLines().back(), "<6>quorlist-watch: stopped as asked");
  // The bulletin's closing line is there, so the run was not cut off by the stop.
  EXPECT_EQ(files.contents("BULL.TXT").substr(files.contents("BULL.TXT").size() - 5), "{PB\r\n");
}

TEST_F(WatcherTest, LookingAgainFindsAChangeNoNoticeToldOf) {
  notices.script(100ms, [this] { files.appendToFile("LOGS/CALLERS.LOG", calls(1)); });
  notices.script(200ms, [this] { notices.requests.lookAgain = true; });
  watch();
  // Settling counts from the moment the change is found, at 200 ms, not from when it was made at
  // 100 ms.
  EXPECT_EQ(runTimes, (std::vector<WatchClock::duration>{0ms, 1200ms}));
}

// The system's refusal of one more watch, whatever this system calls it, or none.
std::optional<int> watchLimitError() {
  for (int code = 1; code < 100000; ++code) {
    if (isWatchLimitError(code)) return code;
  }
  return std::nullopt;
}

TEST_F(WatcherTest, AWatchLimitEndsTheWatcherNamingTheLimitAndPolling) {
  std::optional<int> limit = watchLimitError();
  if (!limit) GTEST_SKIP() << "this system sets no limit on watches";
  notices.refuseWatches(*limit);
  EXPECT_EQ(watch(), WATCH_FAILED);
  const std::string last = journalLines().back();
  EXPECT_NE(last.find(watchLimitName(*limit)), std::string::npos) << last;
  EXPECT_NE(last.find("--poll SECONDS"), std::string::npos) << last;
}

// At the limit, a node whose configuration comes to name a log in another folder gives up the
// old folder's watch before it takes the new one.
TEST_F(WatcherTest, AChangeOfFilesAtTheWatchLimitDropsTheOldWatchFirst) {
  std::optional<int> limit = watchLimitError();
  if (!limit) GTEST_SKIP() << "this system sets no limit on watches";
  files.addDirectory("NEW");
  files.addFile("NEW/CALLERS.LOG", calls(1));
  notices.limitWatches(2, *limit);  // "." and LOGS
  notices.script(100ms, [this] {
    files.addFile("CALL1.CFG", "NEW/CALLERS.LOG\r\nBULL.TXT\r\nHEAD.TXT\r\n10\r\n0\r\n");
    notices.changed("CALL1.CFG");
  });
  notices.script(3s, [this] { append("NEW/CALLERS.LOG"); });
  EXPECT_EQ(watch(), 0) << journalLines().back();
  EXPECT_EQ(runTimes, (std::vector<WatchClock::duration>{0ms, 1100ms, 4000ms}));
  EXPECT_TRUE(notices.isWatched("NEW"));
  EXPECT_FALSE(notices.isWatched("LOGS"));
}

// A node whose header is in a folder the watcher may not watch says so once, in words that name
// the missing right; the other node is kept current, and the watcher goes on.
TEST_F(WatcherTest, AFolderANodeMayNotWatchIsThatNodesTroubleAlone) {
  files.addDirectory("SECRET");
  files.addFile("SECRET/HEAD.TXT", "Hidden\r\n");
  files.addFile("CALL2.CFG", "LOGS/CALLERS.LOG\r\nBULL2.TXT\r\nSECRET/HEAD.TXT\r\n10\r\n0\r\n");
  options.nodes = {"1", "2"};
  notices.refuseDirectory("SECRET", EACCES);
  notices.script(100ms, [this] { append(); });
  notices.script(5s, [this] { append(); });
  EXPECT_EQ(watch(), 0);
  EXPECT_EQ(runTimes.size(), 6u);  // both nodes at the start and after each append
  std::vector<std::string> lines = journalLines();
  const auto said = std::count_if(lines.begin(), lines.end(), [](const std::string& line) {
    return line.rfind("<3>node 2: cannot watch SECRET: ", 0) == 0;
  });
  EXPECT_EQ(said, 1) << ::testing::PrintToString(lines);
  EXPECT_NE(journal_.str().find("the user the watcher runs as needs the right to read that folder"),
            std::string::npos);
  for (const std::string& line : lines)
    EXPECT_EQ(line.find("--poll"), std::string::npos) << line;
  EXPECT_EQ(lines.back(), "<6>quorlist-watch: stopped as asked");
}

TEST_F(WatcherTest, OnceRunsEachNodeOnceAndTellsAnErrorByItsStatus) {
  options.nodes = {"1"};
  EXPECT_EQ(watcher().runOnce(), 0);
  // Node 2 has no configuration file on this board, so its run ends in an error, and that decides
  // the status for both.
  options.nodes = {"1", "2"};
  EXPECT_EQ(watcher().runOnce(), WATCH_FAILED);
  EXPECT_TRUE(notices.waits.empty());
  EXPECT_FALSE(notices.isWatched("."));
  // Asked to stop during the first run, it runs no other node.
  runTimes.clear();
  duringRun = [this] { notices.requests.stop = true; };
  // The status is 0 although node 2 is still in the list: it is not run, so its error does not
  // arise.
  EXPECT_EQ(watcher().runOnce(), 0);
  EXPECT_EQ(runTimes.size(), 1u);
}

TEST_F(WatcherTest, TheWebPageIsTheCheckPreviewOfTheBulletinAfterANormalEnd) {
  options.pages = {{"1", "www/callers.html"}};
  watcher().runOnce();
  EXPECT_EQ(pages["www/callers.html"], previewAsHtml(files.contents("BULL.TXT")));
  // Emptied so that the page of the good run cannot be taken for one made by the failing run that
  // follows.
  pages.clear();
  files.removeFile("HEAD.TXT");
  watcher().runOnce();
  EXPECT_TRUE(pages.empty());
}

// A page named after a file that a watched node reads or writes, by whatever spelling the run
// would match, is never written over it, nor is its temporary file.
TEST(WatcherPageTest, TheWebPageNeverGoesOverAFileOfAWatchedNode) {
  const struct {
    std::string page;
    std::function<void(Board&)> setUp;
    std::string said;
  } cases[] = {
      {"LOGS/CALLERS.LOG", nullptr, "it is the caller log of node 1"},
      {"./CALL1.CFG", nullptr, "it is the configuration file of node 1"},
      {"HEAD.TXT", nullptr, "it is the header file of node 1"},
      {"BULL.TXT", nullptr, "it is the bulletin of node 1"},
      {"LOG2.DAT",
       [](Board& t) {
         t.files.addFile("CALL2.CFG", "LOG2.DAT\r\nBULL2.TXT\r\nHEAD.TXT\r\n10\r\n0\r\n");
         t.files.addFile("LOG2.DAT", calls(1));
         t.options.nodes = {"1", "2"};
       },
       "it is the caller log of node 2"},
      {"CALL2.CFG",
       [](Board& t) {
         t.options.nodes = {"1", "2"};
       },
       "it is the configuration file of node 2"},
      {"callers.log",
       [](Board& t) {
         t.files.addFile("CALL1.CFG", "callers.log\r\nBULL.TXT\r\nHEAD.TXT\r\n10\r\n0\r\n");
         t.files.addFile("CALLERS.LOG", calls(1));
       },
       "it is the caller log of node 1"},
      {"logs/callers.log", nullptr, "it is the caller log of node 1"},
      {"web.htm",
       [](Board& t) {
         t.files.addFile("CALL1.CFG", "WEB.HTM.TMP\r\nBULL.TXT\r\nHEAD.TXT\r\n10\r\n0\r\n");
         t.files.addFile("WEB.HTM.TMP", calls(1));
       },
       "its temporary file web.htm.tmp is the caller log of node 1"},
      {"BULL2.TXT",
       [](Board& t) {
         t.files.addFile("CALL2.CFG", "LOGS/CALLERS.LOG\r\nbull2.txt\r\nHEAD.TXT\r\n10\r\n0\r\n");
         t.options.nodes = {"1", "2"};
       },
       "it is the bulletin of node 2"},
      // The configuration edited during the run to name the page's file: the next run reads it.
      {"OTHER.TXT",
       [](Board& t) {
         t.files.addFile("OTHER.TXT", "Another header\r\n");
         t.duringRun = [&t] {
           t.files.addFile("CALL1.CFG", "LOGS/CALLERS.LOG\r\nBULL.TXT\r\nOTHER.TXT\r\n10\r\n0\r\n");
         };
       },
       "it is the header file of node 1"},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.page);
    Board t;
    if (c.setUp) c.setUp(t);
    t.options.pages = {{"1", c.page}};
    const std::map<std::string, std::string> before = {
        {"LOGS/CALLERS.LOG", t.files.contents("LOGS/CALLERS.LOG")},
        {"HEAD.TXT", t.files.contents("HEAD.TXT")}};
    t.watcher().runOnce();
    EXPECT_TRUE(t.pages.empty());
    std::vector<std::string> lines = t.journalLines();
    const std::string expected =
        "<3>node 1: the web page " + c.page + " cannot be written: " + c.said;
    EXPECT_NE(std::find(lines.begin(), lines.end(), expected), lines.end())
        << ::testing::PrintToString(lines);
    for (const auto& [file, bytes] : before)
      EXPECT_EQ(t.files.contents(file), bytes);
  }
}

TEST(WatcherPageTest, AVeryLargeBulletinsPageIsTheCheckPreviewOfIt) {
  Board t;
  t.files.addFile("CALL1.CFG", "LOGS/CALLERS.LOG\r\nBULL.TXT\r\nHEAD.TXT\r\n-1\r\n0\r\n");
  t.files.addFile("LOGS/CALLERS.LOG", calls(3000));
  t.options.pages = {{"1", "www/callers.html"}};
  t.watcher().runOnce();
  ASSERT_GT(t.files.contents("BULL.TXT").size(), 2 * PAGE_READ_BLOCK);
  EXPECT_EQ(t.pages["www/callers.html"], previewAsHtml(t.files.contents("BULL.TXT")));
}

}  // namespace
}  // namespace quorlist

namespace quorlist {
namespace {

// The check's warnings are said when they change: at the first run, and after a change of the
// files that changes them, each once (a count within one changes nothing), before the run's
// ending or the note on a missing file. The board's appends to the log ask the check nothing.
TEST_F(WatcherTest, TheChecksWarningsAreSaidOnceEachWhenTheyChange) {
  int asked = 0;
  checkWarnings = [&] {
    ++asked;
    return warnings;
  };
  auto editHeader = [this](const std::string& line) {
    files.addFile("HEAD.TXT", line + "\r\n");
    notices.changed("HEAD.TXT");
  };
  warnings = {"CALL1.CFG:4: warning: lists every call (2 calls now)", "warning: B", "warning: B"};
  notices.script(100ms, [this] { append(); });
  notices.script(2s, [&] {
    warnings = {"CALL1.CFG:4: warning: lists every call (3 calls now)", "warning: B"};
    editHeader("Hello");
  });
  notices.script(4s, [&] {
    warnings = {"warning: B"};
    editHeader("Hi");
  });
  notices.script(6s, [&] {
    warnings = {};
    editHeader("Hey");
  });
  notices.script(8s, [this] {
    warnings = {"HEAD.TXT:1: warning: C"};
    files.removeFile("HEAD.TXT");
    notices.changed("HEAD.TXT");
  });
  watch();
  EXPECT_EQ(asked, 5);
  std::vector<std::string> lines = journalLines();
  for (std::string& line : lines) {
    if (line.rfind("<6>node 1: listed ", 0) == 0) line = "<6>node 1: listed";
  }
  EXPECT_EQ(lines, (std::vector<std::string>{
                       "<4>node 1: CALL1.CFG:4: warning: lists every call (2 calls now)",
                       "<4>node 1: warning: B",
                       "<6>node 1: listed",
                       "<6>node 1: listed",
                       "<6>node 1: listed",
                       "<4>node 1: warning: B",
                       "<6>node 1: listed",
                       "<6>node 1: the check's warnings no longer apply",
                       "<6>node 1: listed",
                       "<4>node 1: HEAD.TXT:1: warning: C",
                       "<4>node 1: the header file HEAD.TXT does not exist; the node runs again "
                       "once it is back",
                       "<6>quorlist-watch: stopped as asked",
                   }));
}

// A count is a count, with or without its commas; a change in any other byte is another warning.
// The check is asked again unless the only change is the log grown from a length above 0.
TEST(WarningsSaid, ACountIsNoChangeAndAGrownLogAsksNothing) {
  EXPECT_EQ(warningKind("item 4 lists every call (1,024 calls now), line 12"),
            "item # lists every call (# calls now), line #");
  EXPECT_NE(warningKind("CALL1.CFG:1: warning: A"), warningKind("CALL1.CFG:1: warning: B"));

  FileState log{WatchedRole::CALLER_LOG, "LOG", true, {}};
  log.stamp.identity = {1, 7};
  log.stamp.size = 128;
  FileState header{WatchedRole::HEADER, "HEAD", true, {}};
  const std::vector<FileState> checked = {header, log};
  FileState grown = log, replaced = log, empty = log, shrunk = log;
  grown.stamp.size = 256;
  replaced.stamp.identity = {1, 8};
  replaced.stamp.size = 256;
  empty.stamp.size = 0;
  shrunk.stamp.size = 64;
  FileState headerEdited = header;
  headerEdited.stamp.size = 3;
  const struct {
    std::vector<FileState> now;
    bool askAgain;
  } cases[] = {
      {{header, grown}, false}, {{header, replaced}, true},    {{header, shrunk}, true},
      {{header, log}, true},    {{headerEdited, grown}, true},
  };
  for (const auto& c : cases) {
    WarningsSaid said;
    EXPECT_TRUE(said.askAgain(checked));
    bool cleared = false;
    EXPECT_EQ(said.take({"warning: A"}, checked, cleared), std::vector<std::string>{"warning: A"});
    EXPECT_EQ(said.askAgain(c.now), c.askAgain)
        << ::testing::PrintToString(c.now.back().stamp.size);
  }
  // A log that held nothing and now holds calls asks again: its warning may be gone.
  WarningsSaid said;
  bool cleared = false;
  said.take({"warning: A"}, {header, empty}, cleared);
  EXPECT_TRUE(said.askAgain({header, log}));
  EXPECT_TRUE(said.take({}, {header, log}, cleared).empty());
  EXPECT_TRUE(cleared);
}

}  // namespace
}  // namespace quorlist
