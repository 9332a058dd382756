// A file system that can only read: it hands reads to the one beneath and refuses every open
// that could create or write a file, and every write, lock and cut, so that nothing the check
// does can change a file, even by mistake. Each host's view of its files builds on it, naming
// the system's own error codes for the refusals.
#pragma once

#include <chrono>
#include <optional>
#include <string>
#include <vector>

#include "files/file_system.h"
#include "files/forwarding_file_system.h"

namespace quorlist {

// The error codes the view answers with: one for an open that could create or write a file,
// one for a write, lock or cut of a file it opened for reading.
struct ReadOnlyRefusals {
  int opening = 0;
  int changing = 0;
};

// Every call it does not refuse is passed on whole (ForwardingFileSystem), links and stamps
// included, so that the run sees the host's files through it as it would see them itself.
class ReadOnlyFileSystem : public ForwardingFileSystem {
 public:
  ReadOnlyFileSystem(FileSystem& host, ReadOnlyRefusals refusals)
      : ForwardingFileSystem(host), refusals_(refusals) {}

  SystemAnswer openFile(const std::string& path, OpenMode mode) override {
    if (mode != OpenMode::READ_EXISTING) return SystemAnswer::failure(refusals_.opening);
    SystemAnswer opened = host().openFile(path, mode);
    if (!opened.failed()) afterOpen(static_cast<int>(opened.value));
    return opened;
  }
  // The check waits for no other program: a file held open is opened (or refused) at once.
  SystemAnswer openFileWaiting(const std::string& path, OpenMode mode,
                               std::chrono::milliseconds /*patience*/) override {
    return openFile(path, mode);
  }
  SystemAnswer writeBytes(int, const char*, std::size_t) override {
    return SystemAnswer::failure(refusals_.changing);
  }
  SystemAnswer lockForWriting(int, std::chrono::milliseconds) override {
    return SystemAnswer::failure(refusals_.changing);
  }
  SystemAnswer truncateFile(int) override { return SystemAnswer::failure(refusals_.changing); }

 protected:
  // Called with each file opened for reading, before anything is read from it.
  virtual void afterOpen(int /*handle*/) {}
  FileSystem& host() { return inner(); }

 private:
  ReadOnlyRefusals refusals_;
};

}  // namespace quorlist
