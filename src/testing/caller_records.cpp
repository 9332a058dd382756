/*
 * Pads test text into fixed-size records, groups them into calls, and turns a newest-first list
 * into the bytes of a log. The single-call builders pass through callerRecord, so their records
 * have equal length and can be joined without separators. lineWithName builds the expected listing
 * line separately, without calling the layout code.
 */
#include "testing/caller_records.h"

#include <stdexcept>

#include "core/record_size.h"

namespace quorlist::testing {

std::string callerRecord(std::string_view content) {
  constexpr auto RECORD_BYTES = static_cast<std::size_t>(RECORD_SIZE);
  // Throwing here matters because the resize below would otherwise cut long content silently.
  if (content.size() > RECORD_BYTES) throw std::invalid_argument("caller record over 64 bytes");
  std::string record(content);
  record.resize(RECORD_BYTES, ' ');
  return record;
}

std::string logonLine(std::string_view name, std::string_view cityAndSpeed, std::string_view time) {
  std::string line(name);
  line.append(" on at ").append(time).append(" from ").append(cityAndSpeed);
  return line;
}

// The default logon line adds 47 bytes to the name, so 17 bytes of name fit and 18 throw.
std::vector<std::string> twoRecordCall(std::string_view name) {
  return {callerRecord(logonLine(name)), callerRecord(JOINED_TEXT)};
}

std::vector<std::string> threeRecordCall(std::string_view name, std::string_view status) {
  return {callerRecord(logonLine(name)), callerRecord(JOINED_TEXT), callerRecord(status)};
}

std::vector<std::string> joinCalls(const std::vector<std::vector<std::string>>& calls) {
  std::vector<std::string> records;
  for (const std::vector<std::string>& call : calls)
    records.insert(records.end(), call.begin(), call.end());
  return records;
}

std::string logFromNewest(const std::vector<std::string>& recordsNewestFirst) {
  std::string bytes;
  // Reverses whole records; the bytes inside each keep their order.
  for (auto record = recordsNewestFirst.rbegin(); record != recordsNewestFirst.rend(); ++record)
    bytes += *record;
  return bytes;
}

std::string lineWithName(std::string_view callerName, std::string_view lastField) {
  std::string line(callerName);
  // Also cuts a name over 25 bytes.
  line.resize(25, ' ');
  line += "21:04:33   RIVERTON, WY";
  line.resize(60, ' ');
  return line.append(lastField);
}

std::string listedLine(std::string_view name, std::string_view lastField) {
  return lineWithName(std::string(name) + " ", lastField);
}

}  // namespace quorlist::testing
