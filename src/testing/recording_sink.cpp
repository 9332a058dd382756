/*
 * Turns each call on the sink into a SinkCall and appends it to one list, so that the order
 * between notices, shown lines and written lines is kept. The same functions that build the
 * records can build a test's expected calls, and the stream operator prints them. A written line
 * is counted first and may be refused before it is recorded.
 */
#include "testing/recording_sink.h"

namespace quorlist::testing {

SinkCall noticeFor(const std::string& droppedName, double listedCount) {
  return SinkCall{SinkCall::Kind::NOTICE, droppedName, listedCount};
}

SinkCall shownLine(const std::string& entryLine, double listedCount) {
  return SinkCall{SinkCall::Kind::SHOWN_LINE, entryLine, listedCount};
}

// The count is fixed at 0 because equality compares it for every kind.
SinkCall writtenLine(const std::string& entryLine) {
  return SinkCall{SinkCall::Kind::WRITTEN_LINE, entryLine, 0};
}

std::ostream& operator<<(std::ostream& out, const SinkCall& call) {
  switch (call.kind) {
    case SinkCall::Kind::NOTICE:
      return out << "notice \"" << call.bytes << "\" at count " << call.listedCount;
    case SinkCall::Kind::SHOWN_LINE:
      return out << "shown \"" << call.bytes << "\" at count " << call.listedCount;
    case SinkCall::Kind::WRITTEN_LINE:
      return out << "written \"" << call.bytes << "\"";
  }
  return out;
}

void RecordingSink::showDroppedCarrier(std::string_view droppedName, double listedCount) {
  calls.push_back(noticeFor(std::string(droppedName), listedCount));
}

void RecordingSink::showEntryLine(std::string_view entryLine, double listedCount) {
  calls.push_back(shownLine(std::string(entryLine), listedCount));
}

void RecordingSink::writeEntryLine(std::string_view entryLine) {
  if (++writtenCount_ == refusedLine_) raiseRunError(refusal_, refusalWhere_);
  calls.push_back(writtenLine(std::string(entryLine)));
}

std::vector<std::string> RecordingSink::writtenLines() const {
  std::vector<std::string> lines;
  for (const SinkCall& call : calls)
    if (call.kind == SinkCall::Kind::WRITTEN_LINE) lines.push_back(call.bytes);
  return lines;
}

}  // namespace quorlist::testing
