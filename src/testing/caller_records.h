// Builders for caller logs in tests: 64-byte records as the board writes them, put together
// newest first (the order in which the scan meets them) and handed out as the file's bytes,
// oldest first.
#pragma once

#include <string>
#include <string_view>
#include <vector>

namespace quorlist::testing {

// What the joined record and an ordinary status record of a built call hold: no "on at", no
// speed word, nothing that the scan looks for.
inline constexpr std::string_view JOINED_TEXT = "Time left 45 min";
inline constexpr std::string_view ORDINARY_STATUS = "Logoff 21:30:12";

// `content` filled up with spaces to 64 bytes; longer content is a mistake in the test.
std::string callerRecord(std::string_view content);

// A logon line: the name, " on at ", the time, " from " and the rest (city and speed).
std::string logonLine(std::string_view name,
                      std::string_view cityAndSpeed = "RIVERTON, WY,  2400 BAUD,N",
                      std::string_view time = "21:04:33");

// The records of one call, newest first: the entry record holding the logon line of `name`,
// the joined record, and (when `status` is given) the status record.
std::vector<std::string> twoRecordCall(std::string_view name);
std::vector<std::string> threeRecordCall(std::string_view name,
                                         std::string_view status = ORDINARY_STATUS);

// The calls' records, the first call's first, one after another.
std::vector<std::string> joinCalls(const std::vector<std::vector<std::string>>& calls);

// The file's bytes for records listed newest first.
std::string logFromNewest(const std::vector<std::string>& recordsNewestFirst);

// The entry line the scan makes of a call built here with the default city, speed and time:
// `callerName` (the bytes the scan takes as the name) to column 25, the time, three spaces, the
// city to column 60, then `lastField` (the speed, or "DROPPED CARRIER!").
std::string lineWithName(std::string_view callerName, std::string_view lastField);
// The same for a call of `name`, whose name the scan takes with its space.
std::string listedLine(std::string_view name, std::string_view lastField = "2400 BAUD");

}  // namespace quorlist::testing
