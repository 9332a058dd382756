// A fresh directory on the real file system for one test, removed with everything in it when
// the test ends. Paths given to its helpers are relative to it and use "/".
#pragma once

#include <string>

namespace quorlist::testing {

class TemporaryDirectory {
 public:
  TemporaryDirectory();
  ~TemporaryDirectory();
  TemporaryDirectory(const TemporaryDirectory&) = delete;
  TemporaryDirectory& operator=(const TemporaryDirectory&) = delete;

  // The directory's own absolute path, without a trailing "/".
  const std::string& path() const { return path_; }
  // path() + "/" + relative.
  std::string at(const std::string& relative) const { return path_ + "/" + relative; }

  void makeDirectory(const std::string& relative) const;
  void writeFile(const std::string& relative, const std::string& bytes) const;
  bool exists(const std::string& relative) const;
  std::string contents(const std::string& relative) const;

 private:
  std::string path_;
};

}  // namespace quorlist::testing
