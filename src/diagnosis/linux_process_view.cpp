// Linux shows its processes in /proc: the locks in /proc/locks and in the fdinfo of each open
// descriptor, a process's name in its comm, this process's program as /proc/self/exe. Read
// through the host file system, as small text files of the system.
#include <sys/sysmacros.h>

#include <climits>
#include <cstdlib>
#include <string>
#include <vector>

#include "diagnosis/posix_process_view.h"
#include "files/file_system.h"
#include "files/whole_file.h"

namespace quorlist {

namespace {

std::vector<std::string> namesIn(const std::string& directory) {
  std::vector<std::string> names;
  if (hostFileSystem().listDirectory(directory, names).failed()) names.clear();
  return names;
}

std::string systemFileText(const std::string& path) {
  return readWholeFile(hostFileSystem(), path);
}

// The process id of a write lock on the file (device, inode) in lines of the form of
// /proc/locks ("1: POSIX  ADVISORY  WRITE 1234 fe:00:5678 0 EOF"): the id, -1 where the lock
// belongs to no process (an open file description's), 0 where there is none.
long writeLockOwner(const std::string& lines, dev_t device, ino_t inode) {
  std::size_t start = 0;
  while (start < lines.size()) {
    std::size_t end = lines.find('\n', start);
    if (end == std::string::npos) end = lines.size();
    std::string line = lines.substr(start, end - start);
    start = end + 1;
    if (line.find("->") != std::string::npos || line.find(" WRITE ") == std::string::npos) continue;
    std::size_t at = line.find(" WRITE ") + 7;
    char* rest = nullptr;
    long pid = std::strtol(line.c_str() + at, &rest, 10);
    unsigned long major = std::strtoul(rest, &rest, 16);
    unsigned long minor = *rest == ':' ? std::strtoul(rest + 1, &rest, 16) : ULONG_MAX;
    unsigned long number = *rest == ':' ? std::strtoul(rest + 1, &rest, 10) : 0;
    if (major == major(device) && minor == minor(device) && number == inode) {
      return pid == 0 ? -1 : pid;
    }
  }
  return 0;
}

}  // namespace

bool writeLockListed(dev_t device, ino_t inode) {
  return writeLockOwner(systemFileText("/proc/locks"), device, inode) != 0;
}

// A process's lock is named in /proc/locks; an open file description's lock (the kind the run
// takes) only in the fdinfo of a descriptor that holds it.
std::string writeLockHolder(dev_t device, ino_t inode) {
  long pid = writeLockOwner(systemFileText("/proc/locks"), device, inode);
  if (pid < 0) {
    for (const std::string& process : namesIn("/proc")) {
      if (process.find_first_not_of("0123456789") != std::string::npos) continue;
      std::string fdinfo = "/proc/" + process + "/fdinfo";
      for (const std::string& handle : namesIn(fdinfo)) {
        if (writeLockOwner(systemFileText(fdinfo + "/" + handle), device, inode) != 0) {
          pid = std::strtol(process.c_str(), nullptr, 10);
          break;
        }
      }
      if (pid > 0) break;
    }
  }
  if (pid <= 0) return "";
  std::string name = systemFileText("/proc/" + std::to_string(pid) + "/comm");
  while (!name.empty() && name.back() == '\n')
    name.pop_back();
  return std::to_string(pid) + (name.empty() ? "" : " (" + name + ")");
}

std::string runningProgramPath() {
  std::string self;
  if (hostFileSystem().readLink("/proc/self/exe", self).failed()) return "";
  return self;
}

}  // namespace quorlist
