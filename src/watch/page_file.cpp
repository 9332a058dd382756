/*
 * Replaces a file by writing a temporary neighbour and renaming it, so each failure before the
 * rename leaves the old file alone.
 */
#include "watch/page_file.h"

#include <cerrno>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <system_error>

namespace quorlist {

std::string temporaryFileFor(const std::string& path) {
  return path + ".tmp";
}

std::string replaceFileInOneStep(const std::string& path, const std::string& bytes) {
  const std::string temporary = temporaryFileFor(path);
  std::error_code failure;
  // Whatever stands at the temporary name (a link someone left there) is removed, not written
  // through.
  std::filesystem::remove(temporary, failure);
  {
    // Binary, so that Windows does not turn line feeds into CR LF.
    std::ofstream out(temporary, std::ios::binary | std::ios::trunc);
    if (!out) return std::strerror(errno);
    out.write(bytes.data(), static_cast<std::streamsize>(bytes.size()));
    // Closing flushes the last buffered bytes, so a full disk may show only now; the check has to
    // follow it.
    out.close();
    if (!out) {
      std::filesystem::remove(temporary, failure);
      return "the temporary file " + temporary + " could not be written whole";
    }
  }
  std::filesystem::rename(temporary, path, failure);
  if (failure) {
    // A separate code, so that the removal cannot overwrite the rename's reason.
    std::error_code ignored;
    std::filesystem::remove(temporary, ignored);
    return failure.message();
  }
  return "";
}

}  // namespace quorlist
