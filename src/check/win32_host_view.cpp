// The check's view of a Windows host. Reads go through the host file system of the run; access
// times are the system's business, as Windows keeps them loosely or not at all. Every write,
// lock and cut is refused here, so that nothing the check does can change a file even by
// mistake.
#include <fcntl.h>
#include <io.h>
#include <windows.h>

#include <cstdio>
#include <string>
#include <vector>

#include "check/host_view.h"
#include "check/read_only_file_system.h"
#include "files/win32_code_page.h"

namespace quorlist {

namespace {

// The directory a path names its file in: up to its last separator, a drive's root keeping
// its backslash; the current directory for a bare name.
std::wstring parentOf(const std::wstring& path) {
  std::size_t separator = path.find_last_of(L"\\/");
  if (separator == std::wstring::npos) {
    return path.size() >= 2 && path[1] == L':' ? path.substr(0, 2) : L".";
  }
  bool isRoot = separator == 0 || (separator == 2 && path[1] == L':');
  return path.substr(0, isRoot ? separator + 1 : separator);
}

// Judged by the file's attributes: a directory or a read-only file refuses a write; a missing
// file may be created where its directory exists. Access rights beyond these show only when the
// run opens the file.
class HostWriteProbe : public WriteProbe {
 public:
  int writeRefusal(const std::string& path) override {
    if (path.find('\0') != std::string::npos) return ERROR_INVALID_NAME;
    const std::wstring wide = wideFromCodePage437(path);
    const DWORD attributes = ::GetFileAttributesW(wide.c_str());
    if (attributes != INVALID_FILE_ATTRIBUTES) {
      if ((attributes & (FILE_ATTRIBUTE_DIRECTORY | FILE_ATTRIBUTE_READONLY)) != 0) {
        return ERROR_ACCESS_DENIED;
      }
      return 0;
    }
    const DWORD error = ::GetLastError();
    if (error != ERROR_FILE_NOT_FOUND) return static_cast<int>(error);
    const DWORD parent = ::GetFileAttributesW(parentOf(wide).c_str());
    if (parent == INVALID_FILE_ATTRIBUTES) return static_cast<int>(::GetLastError());
    return (parent & FILE_ATTRIBUTE_DIRECTORY) != 0 ? 0 : ERROR_PATH_NOT_FOUND;
  }
};

}  // namespace

FileSystem& hostFileSystemKeepingTimes() {
  static ReadOnlyFileSystem fileSystem(hostFileSystem(),
                                       {ERROR_WRITE_PROTECT, ERROR_INVALID_HANDLE});
  return fileSystem;
}

WriteProbe& hostWriteProbe() {
  static HostWriteProbe probe;
  return probe;
}

void writeStandardOutputAsBytes() {
  std::fflush(stdout);
  _setmode(_fileno(stdout), _O_BINARY);
}

}  // namespace quorlist
