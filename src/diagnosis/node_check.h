// What a run of one node would do, found out by doing it: the configuration file read item by
// item with the run's own reader, every path prepared and matched as the run matches it, the
// header's items read as the bulletin writer reads them, and then the whole run, with its own
// sequence and error stop, over a WriteOverlay of the host. Nothing here decides what a run
// does; it only records what the run's code did.
#pragma once

#include <cstdint>
#include <map>
#include <optional>
#include <string>
#include <vector>

#include "core/run_error.h"
#include "diagnosis/checking_user.h"
#include "diagnosis/write_overlay.h"
#include "files/file_system.h"
#include "files/path_resolution.h"
#include "files/text_item_reader.h"
#include "run/configuration.h"
#include "run/run_sequence.h"

namespace quorlist {

// One file the run would open, as the run would find it.
struct PathFacts {
  std::string written;                  // the path as the configuration gives it
  std::optional<RunError> badName;      // preparing it failed (error 64)
  std::string prepared;                 // cut to 255 bytes and upper-cased
  std::optional<DriveLanding> landing;  // where a drive letter leads
  ResolvedPath resolved{};              // the host file it names
  bool exists = false;                  // a file (or other non-directory) is there
  bool isDirectory = false;             // a directory is there
  int openError = 0;                    // the host's code for refusing to read it, 0 if it opens
  std::uint64_t size = 0;               // its length, where it exists
  std::string linkTarget;               // where it leads, when it is a link that leads nowhere yet
  std::string missingDirectory;         // the first part of the way (to the link's target, for
                                        // such a link) that is no directory
  bool fileOnTheWay = false;            // that part is a file, not a missing directory
  bool endsInSeparator = false;         // the path ends in "/" or "\\": it names a directory
  int writeRefusal = 0;                 // the host's code for refusing to write it, 0 if allowed
  bool bulletinLandsHere = false;       // the bulletin's path lands on this file, as the run weighs
                                        // it before it opens the bulletin (files/same_file.h)
  bool writeLockHeld = false;           // another program holds its write lock now
  std::string lockHolder;               // that program, as "1234 (name)", where the system shows it
  bool isDevice = false;                // a character or block device, where it exists
  std::string deviceDestination;        // where a write to that device goes, where it is known
  bool trailingBlanksDropped = false;   // the system drops the blanks at the end of the name
  bool isNamedPipe = false;             // a named pipe, where it exists
  bool isNullDevice = false;            // the null device, which reads as empty
  std::vector<std::string> nearNames;   // names in its directory close to a missing last part
};

// One item of a text file as the item reader took it.
struct ItemFacts {
  std::uint64_t start = 0;  // the bytes of the file the reading consumed
  std::uint64_t end = 0;
  ItemEnding ending = ItemEnding::END_OF_FILE;  // what ended it, as the reader says
  std::string value;                            // a text item's bytes
  std::string numberBytes;                      // a number item's bytes, as converted
  float number = 0;                             // a number item's value
};

struct NodeFacts {
  std::string nodeArgument;
  std::string configName;  // CALL<node>.CFG
  PathFacts config;
  std::string configBytes;  // at most FILE_BYTES_SHOWN of them

  // The items read before the first that failed; `itemError` is that failure.
  std::vector<ItemFacts> items;
  std::optional<RunError> itemError;
  RunSettings settings;

  // The three paths of the settings; only those the configuration gives.
  std::optional<PathFacts> callerLogFile;
  std::optional<PathFacts> bulletinFile;
  std::optional<PathFacts> headerFile;
  // The path of item CALLER_LOG_PATH_ITEM, BULLETIN_PATH_ITEM or HEADER_PATH_ITEM, or none.
  const PathFacts* pathOf(int itemNumber) const;

  // The header file's items, as far as they read.
  std::vector<ItemFacts> headerItems;
  std::optional<RunError> headerError;
  std::string headerBytes;

  // The first bytes of the caller log, where it is a file (at most LOG_BYTES_LOOKED_AT).
  std::string callerLogBytes;

  // The run over the overlay.
  RunEnding ending;
  // What the run reads or writes that the check cannot try ahead, as "the header file
  // /dev/zero" or "the bulletin /dev/full": a device other than the null device, whose bytes,
  // or whose taking of the bulletin's bytes, decide how the run ends. Where it is set,
  // `ending` and the bulletin are what the run would do were the device an empty file, and
  // claim nothing.
  std::string unforeseeable;
  bool unforeseeableWritten = false;  // that device is the bulletin, which the run writes
  // Where the run opens that device: from there on, how far a run gets cannot be known.
  Position unforeseeableAt = Position::OPEN_CONFIGURATION;
  bool bulletinWritten = false;  // the run cut, wrote or created the bulletin
  std::string bulletinPath;      // the host path the run opened it by
  bool bulletinCreated = false;  // the run's open created it: it does not exist now
  std::string bulletin;          // the bytes the bulletin would hold afterwards
  // What the bulletin would hold in lines and bytes is the run's own tally,
  // `ending.bulletinWritten`.

  // Who the check ran as; no name where nobody said.
  CheckingUser user;
  // The drives given a folder (QUORLIST_DRIVE_<letter>), by letter, as the run takes them.
  std::map<char, std::string> driveFolders;
};

// The most bytes of the configuration or header file kept for showing and looking over.
inline constexpr std::size_t FILE_BYTES_SHOWN = 1u << 20;
// The most bytes of the caller log looked over for the form of its records.
inline constexpr std::size_t LOG_BYTES_LOOKED_AT = 64u << 10;

// `arguments`: the operands, as quorlist would be given them. `host` is read only; `probe`
// answers for the writes.
NodeFacts checkNode(const std::vector<std::string>& arguments, FileSystem& host, WriteProbe& probe);

}  // namespace quorlist
