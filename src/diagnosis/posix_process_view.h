// What a POSIX host shows of its processes, as the check's write probe asks it: who holds a
// write lock on a file, and which program this process runs. POSIX builds only, with one file
// per system that shows them (linux_process_view.cpp reads /proc); "" where the system does not
// tell.
#pragma once

#include <sys/types.h>

#include <string>

namespace quorlist {

// The process that holds a write lock on the file (device, inode), as "1234 (name)".
std::string writeLockHolder(dev_t device, ino_t inode);

// True when the system lists a write lock on the file (device, inode), whoever holds it: asked
// of a file that must not be opened to look at its locks (a named pipe).
bool writeLockListed(dev_t device, ino_t inode);

// The path of the program this process runs.
std::string runningProgramPath();

}  // namespace quorlist
