#include "scan/caller_log.h"

#include <cstring>
#include <string_view>

namespace quorlist {

namespace {

inline constexpr std::uint64_t RECORD_BYTES = RECORD_SIZE;
inline constexpr std::uint64_t HALF_RECORD = RECORD_SIZE / 2;

}  // namespace

void CallerLog::readCallerRecordInto(std::int64_t recordNumber, char* bytes) {
  if (recordNumber < 1) raiseRunError(RECORD_BELOW_ONE, Position::READ_CALLER_RECORD);
  std::uint64_t offset = static_cast<std::uint64_t>(recordNumber - 1) * RECORD_BYTES;
  // A short last record, or one wholly past the end, is filled up with bytes of value 0.
  std::size_t read = file_.readRecordInto(offset, bytes, Position::READ_CALLER_RECORD);
  if (read < RECORD_BYTES) std::memset(bytes + read, 0, RECORD_BYTES - read);
}

text CallerLog::readCallerRecord(std::int64_t recordNumber) {
  char bytes[RECORD_SIZE];
  readCallerRecordInto(recordNumber, bytes);
  return text::fromBytes(std::string_view(bytes, RECORD_SIZE));
}

// The quotient rounded to nearest with a half going to the even count, worked out on whole
// numbers so that it stays exact for a log of any length.
std::int64_t recordCountForLength(std::uint64_t fileLength) {
  std::uint64_t whole = fileLength / RECORD_BYTES;
  std::uint64_t rest = fileLength % RECORD_BYTES;
  bool roundsUp = rest > HALF_RECORD || (rest == HALF_RECORD && whole % 2 == 1);
  return static_cast<std::int64_t>(roundsUp ? whole + 1 : whole);
}

OpenedCallerLog openCallerLog(FileAccess& files, const text& callerLogPath) {
  RecordFile file = files.openRecordInput(callerLogPath, RECORD_SIZE, Position::OPEN_CALLER_LOG);
  std::uint64_t fileLength = file.fileLength(Position::MEASURE_CALLER_LOG);
  return OpenedCallerLog{CallerLog(file), recordCountForLength(fileLength)};
}

}  // namespace quorlist
