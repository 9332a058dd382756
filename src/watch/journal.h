// The watcher's journal: one line on standard error for each run and for each thing the sysop
// should know (a file gone, a file back, the watcher stopping), every line made safe for a
// terminal first. Under systemd, whose journal stamps the time itself and reads a priority from
// a "<N>" prefix, each line carries that prefix; elsewhere the local time leads.
#pragma once

#include <functional>
#include <ostream>
#include <string>

#include "core/run_error.h"
#include "run/run_sequence.h"

namespace quorlist {

// The priorities systemd's journal reads from a line's "<N>" prefix.
inline constexpr int ERROR_PRIORITY = 3;
inline constexpr int WARNING_PRIORITY = 4;
inline constexpr int INFO_PRIORITY = 6;

class Journal {
 public:
  // `forJournald`: the lines are read by systemd's journal. `timeStamp` gives the time that
  // leads each line otherwise. `quiet`: the info lines are left out (a run that ended normally,
  // the watcher's own comings and goings), so that nothing is written while all is well.
  // `errorsAlsoTo`, where given, is handed each error line too, made safe, without time or
  // priority (the system log, where nobody reads standard error).
  Journal(std::ostream& out, bool forJournald, std::function<std::string()> timeStamp,
          bool quiet = false, std::function<void(const std::string&)> errorsAlsoTo = nullptr);

  void error(const std::string& line) { say(ERROR_PRIORITY, line); }
  // Something that looks wrong although the run may end normally (a warning of the check).
  void warning(const std::string& line) { say(WARNING_PRIORITY, line); }
  void info(const std::string& line) {
    if (!quiet_) say(INFO_PRIORITY, line);
  }

 private:
  void say(int priority, const std::string& line);

  std::ostream& out_;
  bool forJournald_;
  std::function<std::string()> timeStamp_;
  bool quiet_;
  std::function<void(const std::string&)> errorsAlsoTo_;
};

// True when systemd's journal reads this process's standard error (JOURNAL_STREAM is set).
bool journaldReadsStandardError();

// A line said before the watching starts (a usage error, a board directory it cannot change
// to): as a terminal shows it, with no time, and led by its priority where systemd's journal
// reads it, so that a failed start is found among the errors.
void sayAtStart(std::ostream& out, bool forJournald, int priority, const std::string& line);

// The local time as "2026-12-24 21:50:07".
std::string localTimeStamp();

// "node 1: listed 10 calls, wrote 22 lines (1,089 bytes) to BULLETIN.TXT", for a run that ended
// normally; `bulletin` is the host path it wrote.
std::string normalEndingLine(const std::string& node, const RunEnding& ending,
                             const std::string& bulletin);

// "node 2: Error 76 at pgm-ctr: 20: " and then `advice`, the check's words on what the error
// means for this node; without advice, what the run was doing and what the error number means.
std::string errorEndingLine(const std::string& node, const RunError& error,
                            const std::string& advice);

}  // namespace quorlist
