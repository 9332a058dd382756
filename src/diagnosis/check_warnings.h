// The warnings of the check: whatever in a node looks wrong, whether or not the run would end
// normally, each in one line that names the setting and, where the check found one that helps,
// the fix. Each warning is of one topic, and the WARNINGS section of quorlist-check(1) has an
// entry for each topic under the same words.
#pragma once

#include <map>
#include <string>
#include <vector>

#include "diagnosis/fix_trial.h"
#include "diagnosis/node_check.h"

namespace quorlist {

enum class WarningTopic {
  LINE_FEEDS_ALONE,
  BYTE_ORDER_MARK,
  PATH_SPACES,
  SHIFTED_ITEMS,
  MISSING_FILE,
  NO_DIRECTORY,
  FILE_ON_THE_WAY,
  ENDS_IN_SEPARATOR,
  RUNNING_PROGRAM,
  SPECIAL_FILE,
  SAME_FILE,
  DRIVE_LETTER,
  EMPTY_LOG,
  FOREIGN_LOG,
  ENDLESS_LISTING,
  LISTING_LIMIT_ZERO,
  LONG_BULLETIN,
  SPLIT_HEADER_LINE,
  LEADING_SPACES,
  UTF8_HEADER,
  CHECKING_USER,
};

struct WarningTopicName {
  WarningTopic topic;
  const char* tag;  // the tag of its entry in the manual page's WARNINGS
};

// Every topic, in the order of the manual page's entries.
inline constexpr WarningTopicName WARNING_TOPICS[] = {
    {WarningTopic::LINE_FEEDS_ALONE, "line feeds alone"},
    {WarningTopic::BYTE_ORDER_MARK, "a byte-order mark"},
    {WarningTopic::PATH_SPACES, "spaces or tabs at either end of a path"},
    {WarningTopic::SHIFTED_ITEMS, "shifted items"},
    {WarningTopic::MISSING_FILE, "a caller log or header file that does not exist"},
    {WarningTopic::NO_DIRECTORY, "a directory that does not exist or cannot be written"},
    {WarningTopic::FILE_ON_THE_WAY, "a part of a path that is a file"},
    {WarningTopic::ENDS_IN_SEPARATOR, "a path that ends in a separator"},
    {WarningTopic::RUNNING_PROGRAM, "a program as the bulletin"},
    {WarningTopic::SPECIAL_FILE, "a named pipe or a device"},
    {WarningTopic::SAME_FILE,
     "a bulletin that is the caller log, the header file or the configuration file"},
    {WarningTopic::DRIVE_LETTER, "a drive letter"},
    {WarningTopic::EMPTY_LOG, "an empty caller log"},
    {WarningTopic::FOREIGN_LOG, "a caller log of text lines"},
    {WarningTopic::ENDLESS_LISTING, "a listing limit that no count meets"},
    {WarningTopic::LISTING_LIMIT_ZERO, "a listing limit of 0"},
    {WarningTopic::LONG_BULLETIN, "a bulletin beyond 64 KiB"},
    {WarningTopic::SPLIT_HEADER_LINE, "a header line split by a comma"},
    {WarningTopic::LEADING_SPACES, "a header line that starts with spaces"},
    {WarningTopic::UTF8_HEADER, "a header saved as UTF-8"},
    {WarningTopic::CHECKING_USER, "checked as root"},
};

struct NodeWarnings {
  std::vector<std::string> warnings;  // each begins "warning: " or "NAME:LINE: warning: "
  std::vector<WarningTopic> topics;   // the topic of each warning, in the same order
  // What a warning found behind a failure, as "WHAT. Fix: HOW", for the "Here:" line in place
  // of the surface error's own: `anyCause` for any failure (shifted items), `itemCauses` for a
  // failure at the reading or opening of that item.
  std::string anyCause;
  std::map<int, std::string> itemCauses;
  // The Fix for the configuration's line ends that the check found helps; "" for none.
  std::string lineEndFix;
  bool destroysFile = false;  // a run would empty a file it reads
};

// Adds the node's warnings to `report`, and sets its destroysFile where a run would empty a file
// it reads. A Fix that changes a file is offered only where `trial` finds it helps; with no
// trial, as it is (for a node that is itself a trial).
void gatherWarnings(const NodeFacts& facts, NodeWarnings& report, FixTrial* trial = nullptr);

// True when the bulletin's path names the same file as one the run reads (the configuration
// file, the caller log, the header file).
bool bulletinNamesAnInput(const NodeFacts& facts);

}  // namespace quorlist
