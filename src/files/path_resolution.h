// File names as the board writes them, found on a file system where case matters.
#pragma once

#include <string>

#include "core/run_error.h"
#include "files/file_system.h"
#include "text/text.h"

namespace quorlist {

inline constexpr int MAX_PATH_LENGTH = 255;

// The path cut to 255 bytes with a-z made upper case and nothing else changed. Run error 64 at
// `where` when the result is empty or holds "*" or "?".
text prepareFilePath(const text& path, Position where);

struct ResolvedPath {
  std::string hostPath;  // the name to hand to the file system
  bool directoryFound;   // false when a directory on the way does not exist
};

// Finds the file that `path` (as written, at most 255 bytes) names: component by component, an
// entry spelled as written wins, then one spelled as the prepared name, then the first entry in
// byte order equal to it without regard to ASCII case. A missing last component keeps the
// spelling as written, so a file created there gets that name.
ResolvedPath resolveFilePath(FileSystem& fileSystem, const text& path);

}  // namespace quorlist
