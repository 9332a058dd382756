// The check's view of a Windows host. Reads go through the host file system of the run; access
// times are the system's business, as Windows keeps them loosely or not at all. Every write,
// lock and cut is refused here, so that nothing the check does can change a file even by
// mistake.
#include <fcntl.h>
#include <io.h>
#include <windows.h>

#include <algorithm>
#include <cstdio>
#include <optional>
#include <string>

#include "diagnosis/host_view.h"
#include "diagnosis/read_only_file_system.h"
#include "files/win32_code_page.h"
#include "files/win32_names.h"
#include "files/win32_write_lock.h"

namespace quorlist {

namespace {

// The run's own file layer is asked first, as the run will ask it: a device is judged by the
// run's rules for devices without being opened, and any other name by an open for reading,
// shared as the run shares, which changes nothing and meets what the run's open would meet on
// the way (a missing drive, share or folder, a name Windows refuses, a directory, a program that
// holds the file without sharing); an existing file is then opened for writing, neither created
// nor cut, and closed at once, which meets a program that shares no writes and the rights on the
// file. The rights on a folder in which the run would create a file show only when it does.
class HostWriteProbe : public WriteProbe {
 public:
  int writeRefusal(const std::string& path) override {
    if (path.find('\0') != std::string::npos) return ERROR_INVALID_NAME;
    const std::wstring wide = wideFromCodePage437(path);
    if (std::optional<std::wstring> device = deviceOf(wide)) return deviceRefusal(*device);
    FileSystem& host = hostFileSystem();
    SystemAnswer opened = host.openFile(path, OpenMode::READ_EXISTING);
    if (opened.failed())
      return opened.error == ERROR_FILE_NOT_FOUND ? creationRefusal(wide) : opened.error;
    host.closeFile(static_cast<int>(opened.value));
    const DWORD attributes = ::GetFileAttributesW(wide.c_str());
    bool readOnly =
        attributes != INVALID_FILE_ATTRIBUTES && (attributes & FILE_ATTRIBUTE_READONLY) != 0;
    return readOnly ? static_cast<int>(ERROR_ACCESS_DENIED) : holderRefusal(wide);
  }

  // A device that is not there takes nothing (68); a pipe that no program offers is not found,
  // as the run's open finds it, which is asked without connecting to any pipe.
  static int deviceRefusal(const std::wstring& device) {
    if (!isDeviceThere(device)) return ERROR_DEV_NOT_EXIST;
    if (!isPipeName(device)) return 0;
    const std::wstring pipe = L"\\\\.\\" + device;
    if (::WaitNamedPipeW(pipe.c_str(), 1)) return 0;
    const DWORD error = ::GetLastError();
    return error == ERROR_FILE_NOT_FOUND ? static_cast<int>(error) : 0;
  }

  // Another program that holds the file open without sharing writes (a viewer, an editor) keeps
  // the run's open out: asked by an open for writing that neither creates nor cuts the file and
  // is closed at once, so that nothing in the file or its times changes.
  static int holderRefusal(const std::wstring& wide) {
    HANDLE file = ::CreateFileW(wide.c_str(), GENERIC_WRITE,
                                FILE_SHARE_READ | FILE_SHARE_WRITE | FILE_SHARE_DELETE, nullptr,
                                OPEN_EXISTING, FILE_ATTRIBUTE_NORMAL, nullptr);
    if (file == INVALID_HANDLE_VALUE) {
      const DWORD error = ::GetLastError();
      return error == ERROR_FILE_NOT_FOUND ? 0 : static_cast<int>(error);
    }
    ::CloseHandle(file);
    return 0;
  }

  // The console's input is opened for writing as any device, and refuses every write.
  int writeFailure(const std::string& path) override {
    std::optional<std::wstring> device = deviceThere(path);
    return device && isConsoleInput(*device) ? static_cast<int>(ERROR_ACCESS_DENIED) : 0;
  }

  // The folder is there and the file is not: the run creates it, unless its name ends in a
  // separator, which no file's name can.
  static int creationRefusal(const std::wstring& wide) {
    const wchar_t last = wide.empty() ? L'\0' : wide.back();
    return last == L'\\' || last == L'/' ? static_cast<int>(ERROR_INVALID_NAME) : 0;
  }

  // Asked through a handle for reading, shared as the run shares: the lock is tried shared,
  // which only another run's lock for writing refuses, and let go at once.
  bool writeLockHeld(const std::string& path) override {
    if (path.find('\0') != std::string::npos || deviceOf(wideFromCodePage437(path))) return false;
    HANDLE file = ::CreateFileW(wideFromCodePage437(path).c_str(), GENERIC_READ,
                                FILE_SHARE_READ | FILE_SHARE_WRITE | FILE_SHARE_DELETE, nullptr,
                                OPEN_EXISTING, FILE_ATTRIBUTE_NORMAL, nullptr);
    if (file == INVALID_HANDLE_VALUE) return false;
    bool held = false;
    if (::GetFileType(file) == FILE_TYPE_DISK) {
      if (tryWriteLock(file, false)) {
        releaseWriteLock(file);
      } else {
        held = ::GetLastError() == ERROR_LOCK_VIOLATION;
      }
    }
    ::CloseHandle(file);
    return held;
  }

  // A device that is not there takes nothing; the run's open says so (68).
  bool isDevice(const std::string& path) override { return deviceThere(path).has_value(); }

  // NUL reads as empty: a run that reads it gets nothing, as the check foretells.
  bool isNullDevice(const std::string& path) override {
    std::optional<std::wstring> device = deviceThere(path);
    return device && quorlist::isNullDevice(*device);
  }

  std::string deviceDestination(const std::string& path) override {
    std::optional<std::wstring> device = deviceThere(path);
    if (!device) return "";
    if (quorlist::isNullDevice(*device)) return "which keeps nothing: no caller ever sees it";
    if (isConsoleName(*device) && !isConsoleInput(*device)) {
      return "which shows it on the console, over the run's own screen, and keeps nothing";
    }
    return "";
  }

 private:
  static std::optional<std::wstring> deviceThere(const std::string& path) {
    if (path.find('\0') != std::string::npos) return std::nullopt;
    std::optional<std::wstring> device = deviceOf(wideFromCodePage437(path));
    return device && isDeviceThere(*device) ? device : std::nullopt;
  }
};

HANDLE consoleOf(std::FILE* stream) {
  return reinterpret_cast<HANDLE>(_get_osfhandle(_fileno(stream)));
}

std::wstring wideFromUtf8(const std::string& text) {
  if (text.empty()) return std::wstring();
  const int size = static_cast<int>(text.size());
  const int length = ::MultiByteToWideChar(CP_UTF8, 0, text.data(), size, nullptr, 0);
  std::wstring wide(static_cast<std::size_t>(length), L'\0');
  ::MultiByteToWideChar(CP_UTF8, 0, text.data(), size, wide.data(), length);
  return wide;
}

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

bool isConsoleStream(std::FILE* stream) {
  DWORD mode = 0;
  return ::GetConsoleMode(consoleOf(stream), &mode) != 0;
}

bool writeToConsole(std::FILE* stream, const std::string& text) {
  std::fflush(stream);
  const std::wstring wide = wideFromUtf8(text);
  HANDLE console = consoleOf(stream);
  for (std::size_t done = 0; done < wide.size();) {
    const DWORD piece = static_cast<DWORD>(std::min<std::size_t>(wide.size() - done, 8192));
    DWORD written = 0;
    if (!::WriteConsoleW(console, wide.data() + done, piece, &written, nullptr) || written == 0) {
      return false;
    }
    done += written;
  }
  return true;
}

void writeStandardOutputAsBytes() {
  std::fflush(stdout);
  _setmode(_fileno(stdout), _O_BINARY);
}

}  // namespace quorlist
