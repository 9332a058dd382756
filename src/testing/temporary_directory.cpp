/*
 * Makes a randomly named directory under the system's temporary directory in the constructor and
 * removes the tree in the destructor. In between, the helpers turn relative paths into real ones
 * through at(), so they all work below path_.
 */
#include "testing/temporary_directory.h"

#include <cstdio>
#include <filesystem>
#include <fstream>
#include <random>
#include <stdexcept>
#include <system_error>

#include "testing/file_bytes.h"

namespace quorlist::testing {

// A directory of a fresh random name, for the owner alone; a name that is taken is passed over,
// as mkdtemp would, on every system.
TemporaryDirectory::TemporaryDirectory() {
  const std::filesystem::path base = std::filesystem::temp_directory_path();
  std::random_device random;
  for (int attempt = 0; attempt < 100; ++attempt) {
    char name[32];
    std::snprintf(name, sizeof name, "quorlist-%08x", static_cast<unsigned>(random()));
    std::filesystem::path candidate = base / name;
    std::error_code error;
    // The result is false both for a name already taken and for a failed creation, so either leads
    // to another random name; only after 100 misses does the constructor throw.
    if (!std::filesystem::create_directory(candidate, error)) continue;
    // This replaces the mode instead of adding to it, so rights that the umask left to group and
    // others go.
    std::filesystem::permissions(candidate, std::filesystem::perms::owner_all, error);
    path_ = candidate.string();
    return;
  }
  throw std::runtime_error("cannot make a temporary directory in " + base.string());
}

TemporaryDirectory::~TemporaryDirectory() {
  std::error_code ignored;
  // The top directory comes first, because the iterator below cannot list it without read and
  // search rights.
  std::filesystem::permissions(path_, std::filesystem::perms::owner_all,
                               std::filesystem::perm_options::add, ignored);
  // Give back write and search rights a test took away, so that everything can be removed.
  for (const auto& entry : std::filesystem::recursive_directory_iterator(path_, ignored)) {
    // Rights are restored when a directory is visited, before the iterator steps down into it.
    // Links are left out because both is_directory and permissions follow them, which would change
    // a directory outside this tree.
    if (entry.is_directory(ignored) && !entry.is_symlink(ignored)) {
      std::filesystem::permissions(entry.path(), std::filesystem::perms::owner_all,
                                   std::filesystem::perm_options::add, ignored);
    }
  }
  std::filesystem::remove_all(path_, ignored);
}

void TemporaryDirectory::makeDirectory(const std::string& relative) const {
  std::filesystem::create_directories(at(relative));
}

void TemporaryDirectory::writeFile(const std::string& relative, const std::string& bytes) const {
  std::ofstream file(at(relative), std::ios::binary | std::ios::trunc);
  file.write(bytes.data(), static_cast<std::streamsize>(bytes.size()));
  // The stream creates no parent directories; if one is missing the open fails, and that shows
  // here.
  if (!file) throw std::runtime_error("cannot write " + at(relative));
}

bool TemporaryDirectory::exists(const std::string& relative) const {
  std::error_code ignored;
  // symlink_status does not follow a link, so a link whose target is gone still exists.
  return std::filesystem::exists(std::filesystem::symlink_status(at(relative), ignored));
}

std::string TemporaryDirectory::contents(const std::string& relative) const {
  return readFileBytes(at(relative));
}

}  // namespace quorlist::testing
