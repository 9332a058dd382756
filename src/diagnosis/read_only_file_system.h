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

namespace quorlist {

// The error codes the view answers with: one for an open that could create or write a file,
// one for a write, lock or cut of a file it opened for reading.
struct ReadOnlyRefusals {
  int opening = 0;
  int changing = 0;
};

class ReadOnlyFileSystem : public FileSystem {
 public:
  ReadOnlyFileSystem(FileSystem& host, ReadOnlyRefusals refusals)
      : host_(host), refusals_(refusals) {}

  SystemAnswer openFile(const std::string& path, OpenMode mode) override {
    if (mode != OpenMode::READ_EXISTING) return SystemAnswer::failure(refusals_.opening);
    SystemAnswer opened = host_.openFile(path, mode);
    if (!opened.failed()) afterOpen(static_cast<int>(opened.value));
    return opened;
  }
  SystemAnswer readAt(int handle, std::uint64_t offset, char* buffer, std::size_t size) override {
    return host_.readAt(handle, offset, buffer, size);
  }
  SystemAnswer writeBytes(int, const char*, std::size_t) override {
    return SystemAnswer::failure(refusals_.changing);
  }
  SystemAnswer fileLength(int handle) override { return host_.fileLength(handle); }
  void closeFile(int handle) override { host_.closeFile(handle); }
  SystemAnswer identifyFile(const std::string& path, FileIdentity& identity) override {
    return host_.identifyFile(path, identity);
  }
  SystemAnswer lockForWriting(int, std::chrono::milliseconds) override {
    return SystemAnswer::failure(refusals_.changing);
  }
  SystemAnswer truncateFile(int) override { return SystemAnswer::failure(refusals_.changing); }
  SystemAnswer listDirectory(const std::string& directory,
                             std::vector<std::string>& names) override {
    return host_.listDirectory(directory, names);
  }
  bool entryExists(const std::string& path) override { return host_.entryExists(path); }
  std::optional<bool> namesOneFileToBe(const std::string& first,
                                       const std::string& second) override {
    return host_.namesOneFileToBe(first, second);
  }
  std::optional<DriveFolder> driveFolder(char letter) override { return host_.driveFolder(letter); }
  bool takesBoardPaths() const override { return host_.takesBoardPaths(); }

 protected:
  // Called with each file opened for reading, before anything is read from it.
  virtual void afterOpen(int /*handle*/) {}
  FileSystem& host() { return host_; }

 private:
  FileSystem& host_;
  ReadOnlyRefusals refusals_;
};

}  // namespace quorlist
