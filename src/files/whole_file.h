// A file's bytes read whole through the file-system seam, for what looks at a file rather than
// runs over it (the check's copy of a file it writes over, the watcher's bulletin for its page).
#pragma once

#include <cstddef>
#include <cstdint>
#include <string>

#include "files/file_system.h"

namespace quorlist {

// The bytes of the file `path` on `fileSystem` from its start, at most `most` of them, as far as
// they read; none when it does not open.
std::string readWholeFile(FileSystem& fileSystem, const std::string& path,
                          std::size_t most = SIZE_MAX);

}  // namespace quorlist
