// Not yet built: a placeholder so the tree links while the caller log is written.
#include "scan/caller_log.h"

namespace quorlist {

text CallerLog::readCallerRecord(std::int64_t) {
  return text();
}
std::int64_t recordCountForLength(std::uint64_t) {
  return 0;
}
OpenedCallerLog openCallerLog(FileAccess& files, const text& callerLogPath) {
  return OpenedCallerLog{
      CallerLog(files.openRecordInput(callerLogPath, RECORD_SIZE, Position::OPEN_CALLER_LOG)), 0};
}

}  // namespace quorlist
