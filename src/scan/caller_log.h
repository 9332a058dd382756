// The board's caller log: fixed records of RECORD_SIZE bytes, newest last, read one record at a
// time and never cached, so every fetch sees what the board has appended since.
#pragma once

#include <cstdint>

#include "core/record_size.h"
#include "files/file_access.h"
#include "text/text.h"

namespace quorlist {

class CallerLog {
 public:
  explicit CallerLog(RecordFile file) : file_(file) {}

  // The 64 bytes of record `recordNumber` into `bytes` (room for RECORD_SIZE), padded with bytes of
  // value 0 where the file ends sooner: one read, and nothing copied after it. Run error 63 for a
  // record number below 1.
  void readCallerRecordInto(std::int64_t recordNumber, char* bytes);
  // The same record as a text.
  text readCallerRecord(std::int64_t recordNumber);

 private:
  RecordFile file_;
};

// The record count of a log of `fileLength` bytes: the quotient by 64 rounded to the nearest
// whole number, a half to the even one. Counted wide, so a log of any size has its count.
std::int64_t recordCountForLength(std::uint64_t fileLength);

struct OpenedCallerLog {
  CallerLog log;
  std::int64_t recordCount;
};

// Opens the caller log (created empty when missing) and takes its length once.
OpenedCallerLog openCallerLog(FileAccess& files, const text& callerLogPath);

}  // namespace quorlist
