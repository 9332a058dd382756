// What the two companion programs, quorlist-check and quorlist-watch, do alike at their edges:
// the exit statuses they share, and the words with which each answers a command line it cannot
// use.
#pragma once

#include <cstdio>
#include <ostream>
#include <string>
#include <string_view>

struct option;

namespace quorlist {

// A run failed or would fail, or the program could not do its work.
inline constexpr int COMPANION_FAILED = 2;
// The command line asks for what the program does not do (the usage status of sysexits.h).
inline constexpr int COMPANION_USAGE_ERROR = 64;

// A usage error in its two lines: "PROGRAM: PROBLEM", none where the option reader has said
// what is wrong already; then where to read more.
struct UsageErrorWords {
  std::string problem;
  std::string hint;
};
UsageErrorWords usageErrorWords(std::string_view program, const std::string& problem);

// What is wrong with an option getopt_long refused, in the program's own words ("unknown option
// '--bogus'", "option '--ti' is ambiguous: ...", "option '--title' wants a value"): `word` is the
// command-line word that held it, `shortCode` getopt's optopt, `longOptions` the table given to
// getopt_long. The programs switch getopt's own messages off, as those name the program by the
// path it was started with.
std::string refusedOption(const std::string& word, int shortCode, const option* longOptions);

// Writes `bytes` to `stream` and flushes it; false, with the system's words for the failure in
// `failure`, when the stream did not take them all (a closed output, a full disk). Text (UTF-8)
// goes to a console as the console's own characters; raw bytes (`asText` false) stay bytes.
bool writeWhole(std::FILE* stream, const std::string& bytes, std::string& failure,
                bool asText = true);

// Writes the usage error's lines to `errors`, each made safe for a terminal; answers the exit
// status for it.
int usageError(std::ostream& errors, std::string_view program, const std::string& problem);

}  // namespace quorlist
