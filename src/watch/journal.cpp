/*
 * Writes the watcher's lines to a stream, each led by a priority prefix or by the time, and words
 * the two ways a run can end. Journal's error, warning and info all come down to say, which passes
 * the line through terminalSafe, flushes it and hands errors on to a second receiver when one was
 * given. The ending functions only build text; their caller decides where it goes.
 */
#include "watch/journal.h"

#include <cstdlib>
#include <ctime>
#include <utility>

#include "diagnosis/ending_advice.h"
#include "diagnosis/report_words.h"
#include "output/console_display.h"
#include "run/error_line.h"

namespace quorlist {

Journal::Journal(std::ostream& out, bool forJournald, std::function<std::string()> timeStamp,
                 bool quiet, std::function<void(const std::string&)> errorsAlsoTo)
    : out_(out),
      forJournald_(forJournald),
      timeStamp_(std::move(timeStamp)),
      quiet_(quiet),
      errorsAlsoTo_(std::move(errorsAlsoTo)) {}

void Journal::say(int priority, const std::string& line) {
  if (forJournald_) {
    out_ << '<' << priority << '>';
  } else {
    out_ << timeStamp_() << ' ';
  }
  // Made once for both receivers. The closing line break is added afterwards, so a break inside
  // the text, shown as <LF>, cannot begin a second entry.
  const std::string safe = terminalSafe(line);
  out_ << safe << '\n';
  out_.flush();
  if (priority == ERROR_PRIORITY && errorsAlsoTo_) errorsAlsoTo_(safe);
}

void sayAtStart(std::ostream& out, bool forJournald, int priority, const std::string& line) {
  if (forJournald) out << '<' << priority << '>';
  out << terminalSafe(line) << '\n';
  out.flush();
}

bool journaldReadsStandardError() {
  const char* stream = std::getenv("JOURNAL_STREAM");
  return stream != nullptr && *stream != '\0';
}

std::string localTimeStamp() {
  std::time_t now = std::time(nullptr);
  // Stays empty when localtime gives null, and so does the stamp. With a four-digit year the stamp
  // takes 19 characters and a closing null.
  char shown[32] = "";
  // One thread: localtime's shared result is read at once.
  if (const std::tm* local = std::localtime(&now)) {
    std::strftime(shown, sizeof shown, "%Y-%m-%d %H:%M:%S", local);
  }
  return shown;
}

std::string normalEndingLine(const std::string& node, const RunEnding& ending,
                             const std::string& bulletin) {
  return "node " + node + ": listed " +
         counted(static_cast<std::uint64_t>(ending.listedCalls), "call", "calls") + ", wrote " +
         bulletinSizeText(ending.bulletinWritten.lineEnds, ending.bulletinWritten.bytes) + " to " +
         shownPath(bulletin);
}

std::string errorEndingLine(const std::string& node, const RunError& error,
                            const std::string& advice) {
  return runErrorLine(node, error, advice);
}

}  // namespace quorlist
