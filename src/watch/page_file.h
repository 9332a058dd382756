// A file that readers must never see half written (the web page a web server serves): written
// whole to a temporary file in the same folder, then renamed over the old one in one step.
#pragma once

#include <string>

namespace quorlist {

// Writes `bytes` to `path` that way. The reason when it cannot, else empty; the old file is then
// left as it was and the temporary file is gone.
std::string replaceFileInOneStep(const std::string& path, const std::string& bytes);

// The temporary file for `path`: its name with ".tmp" added, in the same folder.
std::string temporaryFileFor(const std::string& path);

}  // namespace quorlist
