// Every file a run touches is opened through here, and every open file is remembered so that
// closeAllFiles can close them at the end of the run or at the error stop. Paths are prepared
// (cut to 255 bytes, a-z made upper case, run error 64 for an empty name or one holding * or ?)
// and matched on a file system where case matters before any call to the file system.
#pragma once

#include <chrono>
#include <deque>
#include <functional>
#include <span>
#include <string>
#include <utility>
#include <vector>

#include "core/run_error.h"
#include "files/file_system.h"
#include "files/line_writer.h"
#include "files/path_resolution.h"
#include "files/record_file.h"
#include "files/text_item_reader.h"
#include "text/text.h"

namespace quorlist {

// How long openLineOutput waits in all for other programs to let the file go: one that holds it
// open and shares no writes, then another run that holds its write lock.
inline constexpr std::chrono::milliseconds LINE_OUTPUT_LOCK_PATIENCE{30000};

// A file the run opened: the host path the open was given, whether that open created the file,
// and for a file written line by line what it took.
struct OpenedFile {
  std::string hostPath;
  bool created = false;
  WrittenTally written;
};

// How often a wait that gives way to a stop request (giveWayToStop) asks whether one has come.
inline constexpr std::chrono::milliseconds STOP_QUESTION_INTERVAL{200};

class FileAccess {
 public:
  explicit FileAccess(FileSystem& fileSystem) : fileSystem_(fileSystem) {}
  FileAccess(const FileAccess&) = delete;
  FileAccess& operator=(const FileAccess&) = delete;

  // An existing file for reading items. Run error 53 when it does not exist (nothing is
  // created), 64 for a bad name, the failure table's number for any other refusal.
  TextItemReader openTextInput(const text& path, Position where);
  // A file for writing lines, created when missing and then empty. It is locked for writing
  // before it is emptied and stays locked until it is closed, so that two runs writing one file
  // take turns; programs that only read it are not kept out. Run error 75 when `path` names
  // the same file as one of `inputs` (the files the output is made from): nothing is created
  // or emptied then. Run error 70 when other programs keep the file from the open or hold the
  // lock longer than LINE_OUTPUT_LOCK_PATIENCE in all; the file is not emptied. An input path that
  // no open would accept (a bad name, a missing directory) names no file and is passed over.
  LineWriter openLineOutput(const text& path, Position where, std::span<const text> inputs = {});
  // A file of fixed-size records for reading, created empty when missing.
  RecordFile openRecordInput(const text& path, int recordSize, Position where);

  // The file last opened at `where`, whether still open or not; none where no open at `where`
  // succeeded. A line output's tally keeps counting while its writer writes.
  OpenedFile* openedAt(Position where);

  // Closes one file of the run; a file that is not open is left alone.
  void closeFile(int handle);
  // Closes every open file of the run; with none open it does nothing.
  void closeAllFiles();

  // From now on, openLineOutput's wait for other programs asks `stopRequested` between its
  // tries, at least every STOP_QUESTION_INTERVAL; once it answers true the wait ends as if its
  // patience were over (run error 70, the file not emptied) and gaveWayToStop() is true. Without
  // it the wait is the file system's own, with the whole patience, as in the plain run.
  void giveWayToStop(std::function<bool()> stopRequested) {
    stopRequested_ = std::move(stopRequested);
  }
  bool gaveWayToStop() const { return gaveWay_; }

  FileSystem& fileSystem() { return fileSystem_; }

 private:
  int openPrepared(const text& path, OpenMode mode, Position where);
  ResolvedPath prepareAndResolve(const text& path, Position where);
  int openResolved(const std::string& hostPath, OpenMode mode, Position where,
                   std::chrono::milliseconds patience = std::chrono::milliseconds(0));
  bool isMissing(const std::string& hostPath);
  void refuseInputs(const std::string& hostPath, std::span<const text> inputs, Position where);
  void waitForTurn(int handle, Position where, std::chrono::milliseconds patience);
  SystemAnswer waitGivingWay(std::chrono::milliseconds patience,
                             const std::function<SystemAnswer(std::chrono::milliseconds)>& wait);

  FileSystem& fileSystem_;
  std::vector<int> openHandles_;
  // Every successful open, in order; a deque, so that a writer's tally stays where it is.
  std::deque<std::pair<Position, OpenedFile>> opened_;
  std::function<bool()> stopRequested_;
  bool gaveWay_ = false;
};

}  // namespace quorlist
