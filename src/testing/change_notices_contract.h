// What every ChangeNotices promises, as cases that run the same on each system's notices (inotify,
// Windows' directory changes) over a fresh directory of the machine: each change a board makes to
// a file of a watched directory is told by the entry's name (or by the whole directory, empty
// name), a directory watched again keeps its number, a wait ends at its timeout or at a wake from
// another thread, a directory that is missing is refused and one moved away is told, and an
// ended watch tells no more changes. The files are changed through the standard library, so the
// POSIX and the Win32 unit tests link the same cases. Built on GoogleTest, so header-only.
#pragma once

#include <gtest/gtest.h>

#include <chrono>
#include <filesystem>
#include <fstream>
#include <functional>
#include <memory>
#include <span>
#include <string>
#include <thread>
#include <vector>

#include "files/change_notices.h"
#include "testing/temporary_directory.h"

namespace quorlist::testing {

struct ChangeNoticesCase {
  const char* what;
  void (*run)(ChangeNotices& notices, const TemporaryDirectory& directory);
};

namespace notices_contract {

using namespace std::chrono_literals;

// Enough for a notice on its way to arrive, on a busy machine and under wine; a wait ends sooner
// when it does.
constexpr std::chrono::milliseconds ARRIVAL = 5s;

inline int watched(ChangeNotices& notices, const std::string& directory) {
  SystemAnswer answer = notices.watchDirectory(directory);
  EXPECT_FALSE(answer.failed()) << "system error " << answer.error;
  EXPECT_GT(answer.value, 0);
  return static_cast<int>(answer.value);
}

// The notices of the waits until one of `watch` names `name` or the whole directory, or until
// nothing more arrives within ARRIVAL.
inline std::vector<ChangeNotice> noticesUntil(ChangeNotices& notices, int watch,
                                              const std::string& name) {
  std::vector<ChangeNotice> seen;
  for (;;) {
    const std::size_t before = seen.size();
    notices.waitForChanges(ARRIVAL, seen);
    if (seen.size() == before) return seen;
    for (std::size_t i = before; i < seen.size(); ++i) {
      if (seen[i].watch == watch && (seen[i].name == name || seen[i].name.empty())) return seen;
    }
  }
}

inline bool tells(const std::vector<ChangeNotice>& seen, int watch, const std::string& name) {
  for (const ChangeNotice& notice : seen) {
    if (notice.watch == watch && (notice.name == name || notice.name.empty())) return true;
  }
  return false;
}

inline void appendTo(const std::string& path, const std::string& bytes) {
  std::ofstream file(path, std::ios::binary | std::ios::app);
  file << bytes;
}

inline void tellsEachChangeOfAFile(ChangeNotices& notices, const TemporaryDirectory& directory) {
  directory.makeDirectory("BBS");
  const int watch = watched(notices, directory.at("BBS"));
  EXPECT_EQ(notices.watchDirectory(directory.at("BBS")).value, watch);
  struct Change {
    const char* what;
    const char* name;
    std::function<void()> make;
  } changes[] = {
      {"created", "CALLERS.LOG", [&] { directory.writeFile("BBS/CALLERS.LOG", ""); }},
      {"written", "CALLERS.LOG",
       [&] { appendTo(directory.at("BBS/CALLERS.LOG"), std::string(64, 'x')); }},
      {"cut", "CALLERS.LOG",
       [&] { std::filesystem::resize_file(directory.at("BBS/CALLERS.LOG"), 0); }},
      {"renamed away", "CALLERS.LOG",
       [&] {
         std::filesystem::rename(directory.at("BBS/CALLERS.LOG"), directory.at("BBS/OLD.LOG"));
       }},
      {"renamed in", "CALLERS.LOG",
       [&] {
         std::filesystem::rename(directory.at("BBS/OLD.LOG"), directory.at("BBS/CALLERS.LOG"));
       }},
      {"removed", "CALLERS.LOG", [&] { std::filesystem::remove(directory.at("BBS/CALLERS.LOG")); }},
  };
  for (const Change& change : changes) {
    SCOPED_TRACE(change.what);
    change.make();
    EXPECT_TRUE(tells(noticesUntil(notices, watch, change.name), watch, change.name));
  }
}

inline void endsAWaitAtItsTimeoutOrAWake(ChangeNotices& notices,
                                         const TemporaryDirectory& directory) {
  watched(notices, directory.path());
  std::vector<ChangeNotice> seen;
  auto start = std::chrono::steady_clock::now();
  notices.waitForChanges(50ms, seen);
  EXPECT_GE(std::chrono::steady_clock::now() - start, 45ms);
  EXPECT_TRUE(seen.empty());
  std::thread waker([&] {
    std::this_thread::sleep_for(50ms);
    notices.wake();
  });
  notices.waitForChanges(std::nullopt, seen);
  waker.join();
  EXPECT_TRUE(seen.empty());
  notices.wake();  // before the wait: the next one ends at once
  start = std::chrono::steady_clock::now();
  notices.waitForChanges(std::nullopt, seen);
  EXPECT_LT(std::chrono::steady_clock::now() - start, ARRIVAL);
}

// A directory moved away is told on every system; one removed is not under wine, which keeps it
// while the watch holds it open.
inline void refusesAMissingDirectoryAndTellsOneMovedAway(ChangeNotices& notices,
                                                         const TemporaryDirectory& directory) {
  EXPECT_TRUE(notices.watchDirectory(directory.at("NOPE")).failed());
  directory.makeDirectory("LOGS");
  const int watch = watched(notices, directory.at("LOGS"));
  std::filesystem::rename(directory.at("LOGS"), directory.at("OLD"));
  EXPECT_TRUE(tells(noticesUntil(notices, watch, ""), watch, ""));
}

inline void tellsNoChangeOnceAWatchEnds(ChangeNotices& notices,
                                        const TemporaryDirectory& directory) {
  directory.makeDirectory("BBS");
  const int watch = watched(notices, directory.at("BBS"));
  notices.unwatchDirectory(watch);
  directory.writeFile("BBS/CALLERS.LOG", "x");
  std::vector<ChangeNotice> seen;
  notices.waitForChanges(500ms, seen);
  // The system may still say that the watch ended (inotify does), but names no entry of it.
  for (const ChangeNotice& notice : seen)
    EXPECT_FALSE(notice.watch == watch && !notice.name.empty()) << notice.name;
}

}  // namespace notices_contract

// Every case, for a test to run on fresh notices and a fresh directory each.
inline std::span<const ChangeNoticesCase> changeNoticesContract() {
  static const ChangeNoticesCase CASES[] = {
      {"tells each change of a file", notices_contract::tellsEachChangeOfAFile},
      {"ends a wait at its timeout or a wake", notices_contract::endsAWaitAtItsTimeoutOrAWake},
      {"refuses a missing directory and tells one moved away",
       notices_contract::refusesAMissingDirectoryAndTellsOneMovedAway},
      {"tells no change once a watch ends", notices_contract::tellsNoChangeOnceAWatchEnds},
  };
  return CASES;
}

// Runs every case on fresh notices that `make` gives, each over a fresh directory.
inline void expectChangeNoticesContract(
    const std::function<std::unique_ptr<ChangeNotices>()>& make) {
  for (const ChangeNoticesCase& c : changeNoticesContract()) {
    SCOPED_TRACE(c.what);
    TemporaryDirectory directory;
    std::unique_ptr<ChangeNotices> notices = make();
    c.run(*notices, directory);
  }
}

}  // namespace quorlist::testing
