// The spine of a run: the node argument, the phases in their fixed order, and the error stop.
#pragma once

#include <cstdint>
#include <functional>
#include <optional>
#include <string>
#include <vector>

#include "core/run_error.h"
#include "files/file_access.h"
#include "files/file_system.h"
#include "output/screen.h"
#include "run/configuration.h"
#include "text/text.h"

namespace quorlist {

// The program's arguments joined with single spaces, leading spaces (code 32 only) removed.
text takeNodeArgument(const std::vector<std::string>& arguments);

// What the command line asks of the program. A node argument that is exactly "--help" or
// "--version" (no board has such a node) asks for the usage or the version; every other one,
// "-h" and "--HELP" included, names a node to run.
enum class ProgramRequest { RUN, SHOW_USAGE, SHOW_VERSION };
ProgramRequest programRequest(const std::vector<std::string>& arguments);

// The node's configuration file name: "CALL", the node argument, ".CFG".
text configurationFileName(const text& nodeArgument);

// The files a run opened, each by the host path the open was given and whether the open
// created it (the caller log and the bulletin may be created); none for a file the run did not
// open.
struct RunFiles {
  std::optional<OpenedFile> configuration;
  std::optional<OpenedFile> callerLog;
  std::optional<OpenedFile> header;
  std::optional<OpenedFile> bulletin;  // its `written`: what it took, up to the end or the stop
};

// How a run ended. The program itself ignores it (its exit status is 0 for every ending); a
// program that tells the sysop beforehand what a run would do, or one that runs nodes as their
// files change, reads it, and asks it rather than finding a file again.
struct RunEnding {
  bool nodeMissing = false;             // the missing-node screen was shown
  std::optional<RunError> error;        // the error the error stop reported
  std::int64_t listedCalls = 0;         // entry lines handed to the bulletin
  std::optional<RunSettings> settings;  // the configuration, once its five items were read
  RunFiles opened;
  // What the bulletin took, up to the end of the run or its error stop; nothing where the run
  // did not open it.
  WrittenTally bulletinWritten;
  bool gaveWayToStop = false;  // the wait for the bulletin ended on a stop request (error 70)
};

// One whole run. Every ending, the error stop included, returns normally; the program then
// exits with status 0. `stopRequested`, where given, is asked between the tries of the wait for
// another program's hold on the bulletin (FileAccess::giveWayToStop), so that a program running
// nodes in-process can let a stop end that wait; the plain program gives none, as it holds stop
// requests while its files are open.
RunEnding runQuorlist(const std::vector<std::string>& arguments, FileSystem& fileSystem,
                      Screen& screen, std::function<bool()> stopRequested = {});

}  // namespace quorlist
