// A layer over another file system that passes every call on to it unchanged, so that a layer
// (the check's read-only view, its write overlay, a test's board writing meanwhile) overrides
// only the calls it changes and takes the rest, links and stamps included, as they are. Since
// every call of FileSystem is pure, a call added to the seam fails to build here until it is
// passed on too.
#pragma once

#include <chrono>
#include <cstddef>
#include <cstdint>
#include <optional>
#include <string>
#include <vector>

#include "files/file_system.h"

namespace quorlist {

class ForwardingFileSystem : public FileSystem {
 public:
  explicit ForwardingFileSystem(FileSystem& inner) : inner_(inner) {}

  SystemAnswer openFile(const std::string& path, OpenMode mode) override {
    return inner_.openFile(path, mode);
  }
  SystemAnswer openFileWaiting(const std::string& path, OpenMode mode,
                               std::chrono::milliseconds patience) override {
    return inner_.openFileWaiting(path, mode, patience);
  }
  SystemAnswer readAt(int handle, std::uint64_t offset, char* buffer, std::size_t size) override {
    return inner_.readAt(handle, offset, buffer, size);
  }
  SystemAnswer writeBytes(int handle, const char* data, std::size_t size) override {
    return inner_.writeBytes(handle, data, size);
  }
  SystemAnswer fileLength(int handle) override { return inner_.fileLength(handle); }
  void closeFile(int handle) override { inner_.closeFile(handle); }
  SystemAnswer identifyFile(const std::string& path, FileIdentity& identity) override {
    return inner_.identifyFile(path, identity);
  }
  SystemAnswer readLink(const std::string& path, std::string& target) override {
    return inner_.readLink(path, target);
  }
  SystemAnswer stampFile(const std::string& path, FileStamp& stamp) override {
    return inner_.stampFile(path, stamp);
  }
  SystemAnswer lockForWriting(int handle, std::chrono::milliseconds patience) override {
    return inner_.lockForWriting(handle, patience);
  }
  SystemAnswer truncateFile(int handle) override { return inner_.truncateFile(handle); }
  SystemAnswer listDirectory(const std::string& directory,
                             std::vector<std::string>& names) override {
    return inner_.listDirectory(directory, names);
  }
  bool entryExists(const std::string& path) override { return inner_.entryExists(path); }
  std::optional<bool> namesOneFileToBe(const std::string& first,
                                       const std::string& second) override {
    return inner_.namesOneFileToBe(first, second);
  }
  std::optional<DriveFolder> driveFolder(char letter) override {
    return inner_.driveFolder(letter);
  }
  bool takesBoardPaths() const override { return inner_.takesBoardPaths(); }

 protected:
  // The file system beneath, for a layer's own calls to it.
  FileSystem& inner() { return inner_; }

 private:
  FileSystem& inner_;
};

}  // namespace quorlist
