// The POSIX C interface as this program calls it: a call a signal interrupts is repeated, a name
// the C interface cannot take whole is refused, and a directory is listed the same way whoever
// opened it. For the host file system and for the check's view of the host; POSIX builds only.
#pragma once

#include <dirent.h>

#include <cerrno>
#include <string>
#include <vector>

#include "files/file_system.h"

namespace quorlist {

inline bool callFailed(long result) {
  return result < 0;
}
inline bool callFailed(const DIR* stream) {
  return stream == nullptr;
}

// Repeats `call` for as long as it fails because a signal interrupted it.
template <typename Call>
auto repeatWhileInterrupted(Call call) {
  for (;;) {
    auto result = call();
    if (!callFailed(result) || errno != EINTR) return result;
  }
}

// A name holding a NUL byte cannot be handed to the C interface whole; it is refused rather
// than cut, so that no other file than the one named is ever touched.
inline bool isUsableName(const std::string& path) {
  return path.find('\0') == std::string::npos;
}

// The names in an open directory stream, "." and ".." left out, in byte order; the stream is
// closed. On a failed read no names and the error code.
SystemAnswer listOpenedDirectory(DIR* stream, std::vector<std::string>& names);

}  // namespace quorlist
