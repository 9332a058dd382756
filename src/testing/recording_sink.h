// A scan sink for tests: keeps every call the scan makes, in order, and can refuse a written
// line the way a full disk refuses it.
#pragma once

#include <ostream>
#include <string>
#include <vector>

#include "core/run_error.h"
#include "scan/caller_scan.h"

namespace quorlist::testing {

struct SinkCall {
  enum class Kind { NOTICE, SHOWN_LINE, WRITTEN_LINE };
  Kind kind;
  std::string bytes;       // the dropped name of a notice, or the entry line
  double listedCount = 0;  // for a notice or a shown line; 0 for a written line
  friend bool operator==(const SinkCall&, const SinkCall&) = default;
};

SinkCall noticeFor(const std::string& droppedName, double listedCount);
SinkCall shownLine(const std::string& entryLine, double listedCount);
SinkCall writtenLine(const std::string& entryLine);

// How a failed check shows a call.
std::ostream& operator<<(std::ostream& out, const SinkCall& call);

class RecordingSink : public ScanSink {
 public:
  void showDroppedCarrier(std::string_view droppedName, double listedCount) override;
  void showEntryLine(std::string_view entryLine, double listedCount) override;
  // Raises the error set by refuseWrittenLine when this is that line, without recording it.
  void writeEntryLine(std::string_view entryLine) override;

  // The `number`th written line (counting from 1) raises run error `error` at `where` in place
  // of being taken.
  void refuseWrittenLine(int number, ErrorNumber error, Position where) {
    refusedLine_ = number;
    refusal_ = error;
    refusalWhere_ = where;
  }
  // The lines written, in order.
  std::vector<std::string> writtenLines() const;

  std::vector<SinkCall> calls;

 private:
  int writtenCount_ = 0;
  int refusedLine_ = 0;
  ErrorNumber refusal_ = DISK_FULL;
  Position refusalWhere_ = Position::WRITE_ENTRY_LINE;
};

}  // namespace quorlist::testing
