// Whether two paths name one file. The bulletin is emptied and rewritten by the run, so it must
// never be one of the files the run reads; a path may reach a file by another case, through
// "..", a link or another spelling, so the answer comes from the file system, not the text.
#pragma once

#include <string>

#include "files/file_system.h"

namespace quorlist {

// True when the host paths `first` and `second` (as resolveFilePath gives them) name one file:
// where both exist, the same file by identity; where either does not exist yet, the same name
// without regard to ASCII case in the same directory, since whichever is created first is then
// what the other path finds. A path whose directory cannot be identified names no file here.
bool namesSameFile(FileSystem& fileSystem, const std::string& first, const std::string& second);

}  // namespace quorlist
