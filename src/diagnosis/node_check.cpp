#include "diagnosis/node_check.h"

#include <algorithm>
#include <cstring>

#include "core/ascii.h"
#include "diagnosis/run_progress.h"
#include "files/file_access.h"
#include "files/same_file.h"
#include "files/system_errors.h"
#include "files/whole_file.h"
#include "output/bulletin_writer.h"
#include "output/screen.h"

namespace quorlist {

namespace {

constexpr std::size_t MOST_NEAR_NAMES = 5;
constexpr std::size_t NEAR_DISTANCE = 2;
// Enough for any header a board shows; a longer one is looked over as far as this.
constexpr std::size_t MOST_HEADER_ITEMS = 100000;

// Host paths separate with "/", or also with a backslash where the file system takes the
// board's paths as written.
constexpr const char* SEPARATORS = "/\\";

// The edit distance of two names without regard to ASCII case.
std::size_t nameDistance(const std::string& a, const std::string& b) {
  std::vector<std::size_t> row(b.size() + 1);
  for (std::size_t j = 0; j <= b.size(); ++j)
    row[j] = j;
  for (std::size_t i = 1; i <= a.size(); ++i) {
    std::size_t diagonal = row[0];
    row[0] = i;
    for (std::size_t j = 1; j <= b.size(); ++j) {
      std::size_t above = row[j];
      std::size_t change = upperAscii(a[i - 1]) == upperAscii(b[j - 1]) ? 0 : 1;
      row[j] = std::min({above + 1, row[j - 1] + 1, diagonal + change});
      diagonal = above;
    }
  }
  return row[b.size()];
}

// The names in the directory of `hostPath` that differ from its last part only by case or by
// one or two characters, the closest first.
std::vector<std::string> nearNamesOf(FileSystem& host, const std::string& hostPath) {
  std::vector<std::string> names;
  if (host.listDirectory(directoryOf(host, hostPath), names).failed()) return {};
  const std::string wanted = entryNameOf(host, hostPath);
  std::vector<std::pair<std::size_t, std::string>> near;
  for (const std::string& name : names) {
    std::size_t lengths =
        name.size() > wanted.size() ? name.size() - wanted.size() : wanted.size() - name.size();
    if (name == wanted || lengths > NEAR_DISTANCE) continue;
    std::size_t distance = nameDistance(name, wanted);
    if (distance <= NEAR_DISTANCE) near.emplace_back(distance, name);
  }
  std::sort(near.begin(), near.end());
  std::vector<std::string> closest;
  for (const auto& [distance, name] : near) {
    if (closest.size() == MOST_NEAR_NAMES) break;
    closest.push_back(name);
  }
  return closest;
}

// The first part of the way to `hostPath` that is no directory: one the host cannot find, or a
// file (it is there, but cannot be listed as a directory).
void findWhatIsNoDirectory(FileSystem& host, const std::string& hostPath, PathFacts& facts) {
  std::size_t start = hostPath.starts_with('/') ? 1 : 0;
  for (std::size_t slash; (slash = hostPath.find_first_of(SEPARATORS, start)) != std::string::npos;
       start = slash + 1) {
    if (slash == start) continue;
    std::string prefix = hostPath.substr(0, slash);
    FileIdentity identity;
    std::vector<std::string> names;
    if (host.identifyFile(prefix, identity).failed()) {
      facts.missingDirectory = prefix;
      return;
    }
    SystemAnswer listed = host.listDirectory(prefix, names);
    if (listed.failed() && isMissingDirectory(listed.error)) {
      facts.missingDirectory = prefix;
      facts.fileOnTheWay = true;
      return;
    }
  }
  facts.missingDirectory = directoryOf(host, hostPath);
}

// True when the file system takes the name without the spaces at its end as the same name
// (Windows drops them), so that the run finds the file that the sysop meant.
bool dropsTrailingBlanks(FileSystem& host, const std::string& hostPath) {
  std::size_t kept = hostPath.find_last_not_of(' ');
  if (kept == std::string::npos || kept + 1 == hostPath.size()) return false;
  return host.namesOneFileToBe(hostPath, hostPath.substr(0, kept + 1)).value_or(false);
}

// A path that is a symbolic link leading nowhere yet: where it leads, and the first part of the
// way there that is no directory, where one is not (an open then finds no way to the target).
void followDanglingLink(FileSystem& host, PathFacts& facts) {
  std::string target = followLinks(host, facts.resolved.hostPath);
  if (target == facts.resolved.hostPath) return;
  facts.linkTarget = target;
  std::string name = target.substr(0, target.find_last_not_of(SEPARATORS) + 1);
  FileStamp directory;
  if (name.empty() ||
      (!host.stampFile(directoryOf(host, name), directory).failed() && directory.isDirectory)) {
    return;
  }
  findWhatIsNoDirectory(host, name, facts);
}

PathFacts examinePath(FileSystem& host, WriteProbe& probe, const std::string& written,
                      Position where) {
  PathFacts facts;
  facts.written = written;
  facts.badName = stopAtRunError([&] {
    facts.prepared = std::string(prepareFilePath(text::fromBytes(written), where).bytes());
  });
  if (facts.badName) return facts;
  facts.landing = findDriveLanding(host, text::fromBytes(written));
  facts.resolved = resolveFilePath(host, text::fromBytes(written));
  const std::string& hostPath = facts.resolved.hostPath;
  facts.endsInSeparator = !written.empty() && std::strchr(SEPARATORS, written.back()) != nullptr;
  facts.trailingBlanksDropped = dropsTrailingBlanks(host, hostPath);
  if (!facts.resolved.directoryFound) {
    findWhatIsNoDirectory(host, facts.resolved.hostPath, facts);
    return facts;
  }
  SystemAnswer opened = host.openFile(hostPath, OpenMode::READ_EXISTING);
  if (!opened.failed()) {
    facts.exists = true;
    SystemAnswer length = host.fileLength(static_cast<int>(opened.value));
    if (!length.failed()) facts.size = static_cast<std::uint64_t>(length.value);
    host.closeFile(static_cast<int>(opened.value));
  } else {
    facts.openError = opened.error;
    if (isMissingDirectoryOnTheWay(opened.error)) {
      facts.resolved.directoryFound = false;
      findWhatIsNoDirectory(host, facts.resolved.hostPath, facts);
      return facts;
    }
    facts.isDirectory = isDirectoryRefusal(opened.error);
    if (!isMissingEntry(opened.error)) facts.exists = !facts.isDirectory;
    if (isMissingEntry(opened.error)) followDanglingLink(host, facts);
  }
  facts.writeRefusal = probe.writeRefusal(hostPath);
  facts.writeLockHeld = facts.exists && probe.writeLockHeld(hostPath);
  if (facts.writeLockHeld) facts.lockHolder = probe.lockHolder(hostPath);
  facts.isDevice = facts.exists && probe.isDevice(hostPath);
  if (facts.isDevice) facts.deviceDestination = probe.deviceDestination(hostPath);
  facts.isNamedPipe = facts.exists && probe.isNamedPipe(hostPath);
  facts.isNullDevice = facts.isDevice && probe.isNullDevice(hostPath);
  if (!facts.exists && !facts.isDirectory) facts.nearNames = nearNamesOf(host, hostPath);
  return facts;
}

std::string itemValue(const RunSettings& settings, int itemNumber) {
  const ConfigurationItemRow& row = configurationItem(itemNumber);
  return row.holds == ItemHolds::PATH ? std::string((settings.*row.path).bytes()) : "";
}

float itemNumberValue(const RunSettings& settings, int itemNumber) {
  const ConfigurationItemRow& row = configurationItem(itemNumber);
  return row.holds == ItemHolds::NUMBER ? settings.*row.value : 0;
}

// Opens `fileName` as the run opens a text file it reads and hands the reader to `readItems`;
// the failure that stops the reading, caught at the error stop as it would end a run.
template <typename ReadItems>
std::optional<RunError> readTextFile(FileSystem& host, const std::string& fileName,
                                     Position opening, ReadItems readItems) {
  FileAccess files(host);
  std::optional<RunError> failure = stopAtRunError([&] {
    TextItemReader reader = files.openTextInput(text::fromBytes(fileName), opening);
    readItems(reader);
  });
  files.closeAllFiles();
  return failure;
}

// The items one at a time with the run's reader, so that those before a failure are known.
void readItems(FileSystem& host, NodeFacts& facts) {
  auto readEachItem = [&](TextItemReader& reader) {
    for (int item = 1; item <= CONFIGURATION_ITEMS; ++item) {
      ItemFacts read;
      read.start = reader.readPosition();
      readConfigurationItem(reader, item, facts.settings);
      read.end = reader.readPosition();
      read.ending = reader.itemEnding();
      read.numberBytes = reader.numberBytes();
      read.value = itemValue(facts.settings, item);
      read.number = itemNumberValue(facts.settings, item);
      facts.items.push_back(read);
    }
  };
  facts.itemError =
      readTextFile(host, facts.configName, Position::OPEN_CONFIGURATION, readEachItem);
}

// The header's items as the bulletin writer reads them.
void readHeader(FileSystem& host, NodeFacts& facts) {
  auto readEachItem = [&](TextItemReader& header) {
    std::uint64_t start = header.readPosition();
    readHeaderItems(header, [&](const text& item) {
      ItemFacts read;
      read.start = start;
      read.end = start = header.readPosition();
      read.ending = header.itemEnding();
      read.value = std::string(item.bytes());
      facts.headerItems.push_back(read);
      return facts.headerItems.size() < MOST_HEADER_ITEMS;
    });
  };
  facts.headerError =
      readTextFile(host, facts.headerFile->written, Position::OPEN_HEADER, readEachItem);
}

void runOverOverlay(const std::vector<std::string>& arguments, FileSystem& host, WriteProbe& probe,
                    NodeFacts& facts) {
  WriteOverlay overlay(host, probe);
  // The run's screen goes nowhere: the check shows its findings in words instead.
  SilentScreenBackend backend;
  Screen screen(WIDE_SCREEN_COLUMNS, backend);
  facts.ending = runQuorlist(arguments, overlay, screen);
  const std::optional<OpenedFile>& bulletin = facts.ending.opened.bulletin;
  if (!bulletin || !overlay.changed(bulletin->hostPath)) return;
  facts.bulletinWritten = true;
  facts.bulletinPath = bulletin->hostPath;
  facts.bulletinCreated = bulletin->created;
  facts.bulletin = overlay.contents(facts.bulletinPath);
}

// True when the run got as far as reading the file that it opens at `opening` (an error at the
// reading itself or after it, or none).
bool runRead(const RunEnding& ending, Position opening) {
  if (!ending.error) return true;
  int stop = ending.error->positionNumber;
  if (opening == Position::OPEN_CONFIGURATION) return stop != static_cast<int>(opening);
  return runReaches(stop, opening) && stop != static_cast<int>(opening);
}

// A device that reads as something the check cannot know, which the run read, or a device that
// takes the bulletin as the check cannot know (a full one refuses it), which the run opened.
void findWhatCannotBeForeseen(NodeFacts& facts) {
  auto unforeseen = [&](const PathFacts* path, Position opening) {
    return path != nullptr && path->isDevice && !path->isNullDevice && path->openError == 0 &&
           runRead(facts.ending, opening);
  };
  if (unforeseen(&facts.config, Position::OPEN_CONFIGURATION)) {
    facts.unforeseeable = "the configuration file " + facts.config.resolved.hostPath;
  } else if (unforeseen(facts.pathOf(HEADER_PATH_ITEM), Position::OPEN_HEADER)) {
    facts.unforeseeable = "the header file " + facts.headerFile->resolved.hostPath;
    facts.unforeseeableAt = Position::OPEN_HEADER;
  } else if (const PathFacts* bulletin = facts.pathOf(BULLETIN_PATH_ITEM);
             unforeseen(bulletin, Position::OPEN_BULLETIN)) {
    facts.unforeseeable = "the bulletin " + bulletin->resolved.hostPath;
    facts.unforeseeableWritten = true;
    facts.unforeseeableAt = Position::OPEN_BULLETIN;
  }
  if (facts.unforeseeable.empty()) return;
  facts.bulletinWritten = false;
  facts.bulletin.clear();
}

void findDriveFolders(FileSystem& host, NodeFacts& facts) {
  for (char letter = 'A'; letter <= 'Z'; ++letter) {
    if (std::optional<DriveFolder> drive = host.driveFolder(letter)) {
      facts.driveFolders[letter] = drive->folder;
    }
  }
}

bool landsOn(FileSystem& host, const PathFacts& bulletin, const PathFacts& input) {
  const text written[] = {text::fromBytes(input.written)};
  return firstOnSameFile(host, bulletin.resolved.hostPath, written).has_value();
}

// Which of the files the run reads its bulletin's path lands on, by the rule with which the run
// refuses such a bulletin: before anything is created, so names still to be created and links
// that lead nowhere yet count as the files an open would create.
void findWhatTheBulletinLandsOn(FileSystem& host, NodeFacts& facts) {
  const PathFacts* bulletin = facts.pathOf(BULLETIN_PATH_ITEM);
  if (bulletin == nullptr || bulletin->badName || !bulletin->resolved.directoryFound) return;
  for (std::optional<PathFacts>* input : {&facts.callerLogFile, &facts.headerFile}) {
    if (*input) (*input)->bulletinLandsHere = landsOn(host, *bulletin, **input);
  }
  facts.config.bulletinLandsHere = landsOn(host, *bulletin, facts.config);
}

}  // namespace

const PathFacts* NodeFacts::pathOf(int itemNumber) const {
  const std::optional<PathFacts>* path = itemNumber == CALLER_LOG_PATH_ITEM ? &callerLogFile
                                         : itemNumber == BULLETIN_PATH_ITEM ? &bulletinFile
                                         : itemNumber == HEADER_PATH_ITEM   ? &headerFile
                                                                            : nullptr;
  return path != nullptr && *path ? &**path : nullptr;
}

NodeFacts checkNode(const std::vector<std::string>& arguments, FileSystem& host,
                    WriteProbe& probe) {
  NodeFacts facts;
  facts.nodeArgument = std::string(takeNodeArgument(arguments).bytes());
  facts.itemError = stopAtRunError([&] {
    facts.configName =
        std::string(configurationFileName(text::fromBytes(facts.nodeArgument)).bytes());
  });
  if (!facts.itemError) {
    facts.config = examinePath(host, probe, facts.configName, Position::OPEN_CONFIGURATION);
    if (facts.config.exists) {
      facts.configBytes = readWholeFile(host, facts.config.resolved.hostPath, FILE_BYTES_SHOWN);
    }
    readItems(host, facts);
  }
  auto examineItem = [&](std::optional<PathFacts>& path, int itemNumber) {
    if (static_cast<int>(facts.items.size()) < itemNumber) return;
    path = examinePath(host, probe, facts.items[itemNumber - 1].value,
                       *configurationItem(itemNumber).open);
  };
  examineItem(facts.callerLogFile, CALLER_LOG_PATH_ITEM);
  examineItem(facts.bulletinFile, BULLETIN_PATH_ITEM);
  examineItem(facts.headerFile, HEADER_PATH_ITEM);
  if (facts.headerFile && facts.headerFile->exists && !facts.headerFile->badName) {
    facts.headerBytes = readWholeFile(host, facts.headerFile->resolved.hostPath, FILE_BYTES_SHOWN);
    readHeader(host, facts);
  }
  if (const PathFacts* log = facts.pathOf(CALLER_LOG_PATH_ITEM);
      log != nullptr && log->exists && !log->isDevice && !log->isNamedPipe) {
    facts.callerLogBytes = readWholeFile(host, log->resolved.hostPath, LOG_BYTES_LOOKED_AT);
  }
  findDriveFolders(host, facts);
  findWhatTheBulletinLandsOn(host, facts);
  runOverOverlay(arguments, host, probe, facts);
  findWhatCannotBeForeseen(facts);
  // The bulletin that the run creates before it opens the header stands in the way of a path
  // through it.
  for (std::optional<PathFacts>* path : {&facts.callerLogFile, &facts.headerFile}) {
    if (*path && !(*path)->resolved.directoryFound && facts.bulletinCreated &&
        (*path)->missingDirectory == facts.bulletinPath) {
      (*path)->fileOnTheWay = true;
    }
  }
  return facts;
}

}  // namespace quorlist
