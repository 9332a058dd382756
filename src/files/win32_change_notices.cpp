// Change notices on Windows: one overlapped ReadDirectoryChangesW read kept pending on each
// watched directory, all of them completing on one I/O completion port, which also carries the
// packet that wake() posts. A wait is then one GetQueuedCompletionStatus, with no limit on the
// number of directories and no thread of its own. A directory is opened shared for reading,
// writing and deletion, so the board and the sysop may rename, remove and make it again while it
// is watched; when it goes, its handles are closed at once, so that the removal is not held up.
// Windows tells the watcher of a directory nothing of the directory's own rename or move, so
// the directory that holds it is watched as well, for the directory's own name.
#include <windows.h>

#include <algorithm>
#include <atomic>
#include <chrono>
#include <cstddef>
#include <list>
#include <memory>
#include <optional>
#include <string>
#include <utility>
#include <vector>

#include "files/change_notices.h"
#include "files/win32_code_page.h"

namespace quorlist {

namespace {

constexpr DWORD SHARE_EVERYTHING = FILE_SHARE_READ | FILE_SHARE_WRITE | FILE_SHARE_DELETE;
// Room for a few hundred notices of a directory's entries between two waits; more than that is
// reported as lost notices (an empty name), which only makes the watcher look at everything.
// Below the 64 KiB that a read on a network share may ask for. The holder's read waits for the
// rare change of a directory's name, and has room for a few.
constexpr DWORD ENTRY_BUFFER_SIZE = 16 * 1024;
constexpr DWORD PLACE_BUFFER_SIZE = 1024;
// Entries created, removed or renamed (files and directories), and files written or cut.
constexpr DWORD ENTRY_CHANGES = FILE_NOTIFY_CHANGE_FILE_NAME | FILE_NOTIFY_CHANGE_DIR_NAME |
                                FILE_NOTIFY_CHANGE_SIZE | FILE_NOTIFY_CHANGE_LAST_WRITE;
// Directories created, removed or renamed in the holder.
constexpr DWORD PLACE_CHANGES = FILE_NOTIFY_CHANGE_DIR_NAME;
// The completion keys: the packet of wake(), and the reads of the directories.
constexpr ULONG_PTR WAKE_KEY = 1;
constexpr ULONG_PTR DIRECTORY_KEY = 2;
// How long closing the notices waits for the system to give back the reads it was asked to
// cancel, before it leaves their buffers to the system rather than free them under it.
constexpr DWORD CANCEL_PATIENCE_MS = 2000;

// One read kept pending on a directory: the handle, what it asks about and where the system
// puts the answer. It stays in place, unmoved, until the system has answered its last read, as
// the system writes into `overlapped` and `buffer` until then.
struct DirectoryRead {
  DirectoryRead(DWORD asked, DWORD bytes)
      : changes(asked), size(bytes), buffer(new DWORD[bytes / sizeof(DWORD)]) {}

  HANDLE handle = INVALID_HANDLE_VALUE;
  const DWORD changes;
  const DWORD size;
  const std::unique_ptr<DWORD[]> buffer;
  bool reading = false;
  OVERLAPPED overlapped{};

  // False, with GetLastError, when the system refuses.
  bool start() {
    overlapped = OVERLAPPED{};
    reading = ::ReadDirectoryChangesW(handle, buffer.get(), size, FALSE, changes, nullptr,
                                      &overlapped, nullptr);
    return reading;
  }

  // Asks the system to give the pending read back, and lets go of the directory.
  void stop() {
    if (handle == INVALID_HANDLE_VALUE) return;
    if (reading) ::CancelIoEx(handle, &overlapped);
    ::CloseHandle(handle);
    handle = INVALID_HANDLE_VALUE;
  }
};

// A watched directory: a read on the directory for its entries, and, as Windows says nothing
// to the watcher of a directory that is renamed or moved, a read on the directory that holds it
// for the directory's own name. A root has no holder.
struct DirectoryWatch {
  int number = 0;
  std::optional<std::pair<DWORD, ULONGLONG>> identity;
  std::wstring name;  // the directory's name in its holder
  DirectoryRead entries{ENTRY_CHANGES, ENTRY_BUFFER_SIZE};
  DirectoryRead place{PLACE_CHANGES, PLACE_BUFFER_SIZE};

  bool reading() const { return entries.reading || place.reading; }
  bool open() const { return entries.handle != INVALID_HANDLE_VALUE; }
  void stop() {
    entries.stop();
    place.stop();
  }
};

HANDLE openDirectory(const std::wstring& path) {
  return ::CreateFileW(path.c_str(), FILE_LIST_DIRECTORY | FILE_READ_ATTRIBUTES, SHARE_EVERYTHING,
                       nullptr, OPEN_EXISTING, FILE_FLAG_BACKUP_SEMANTICS | FILE_FLAG_OVERLAPPED,
                       nullptr);
}

// What makes the directory open at `handle` the one it is, whatever path led to it: its
// volume and its number there. Nothing is known when the system cannot tell.
std::optional<std::pair<DWORD, ULONGLONG>> identityOf(HANDLE handle) {
  BY_HANDLE_FILE_INFORMATION information{};
  if (!::GetFileInformationByHandle(handle, &information)) return std::nullopt;
  return std::pair{information.dwVolumeSerialNumber,
                   (ULONGLONG{information.nFileIndexHigh} << 32) | information.nFileIndexLow};
}

// The full path of the directory open at `handle`, as the system names it now.
std::wstring finalPath(HANDLE handle) {
  std::wstring path(MAX_PATH, L'\0');
  for (;;) {
    const DWORD length =
        ::GetFinalPathNameByHandleW(handle, path.data(), static_cast<DWORD>(path.size()), 0);
    if (length == 0) return std::wstring();
    if (length < path.size()) {
      path.resize(length);
      return path;
    }
    path.resize(length);
  }
}

bool sameName(std::wstring_view one, std::wstring_view other) {
  return ::CompareStringOrdinal(one.data(), static_cast<int>(one.size()), other.data(),
                                static_cast<int>(other.size()), TRUE) == CSTR_EQUAL;
}

// The names in a completed read of `size` bytes.
std::vector<std::wstring> namesIn(const DWORD* buffer, DWORD size) {
  std::vector<std::wstring> names;
  DWORD offset = 0;
  while (offset + offsetof(FILE_NOTIFY_INFORMATION, FileName) <= size) {
    const auto* entry = reinterpret_cast<const FILE_NOTIFY_INFORMATION*>(
        reinterpret_cast<const std::byte*>(buffer) + offset);
    names.emplace_back(entry->FileName, entry->FileNameLength / sizeof(WCHAR));
    if (entry->NextEntryOffset == 0) break;
    offset += entry->NextEntryOffset;
  }
  return names;
}

// The notice for an entry's name. A name with a "~" may be the system's short form of a longer
// name, which the watcher would not recognise: it stands for a change of the whole directory.
ChangeNotice noticeOf(int watch, const std::wstring& name) {
  std::string bytes = codePage437FromWide(name);
  if (bytes.find('~') != std::string::npos) bytes.clear();
  return ChangeNotice{watch, bytes};
}

class Win32ChangeNotices : public ChangeNotices {
 public:
  Win32ChangeNotices() : port_(::CreateIoCompletionPort(INVALID_HANDLE_VALUE, nullptr, 0, 1)) {}

  ~Win32ChangeNotices() override {
    while (!watches_.empty())
      unwatchDirectory(watches_.front()->number);
    awaitRetired(CANCEL_PATIENCE_MS);
    // A read the system never gave back keeps its buffer: freeing it could let the system
    // write into memory that is in use again.
    for (auto& watch : retired_)
      static_cast<void>(watch.release());
    if (port_ != nullptr) ::CloseHandle(port_);
  }

  Win32ChangeNotices(const Win32ChangeNotices&) = delete;
  Win32ChangeNotices& operator=(const Win32ChangeNotices&) = delete;

  SystemAnswer watchDirectory(const std::string& directory) override {
    if (port_ == nullptr) return SystemAnswer::failure(ERROR_NOT_ENOUGH_MEMORY);
    if (directory.find('\0') != std::string::npos) return SystemAnswer::failure(ERROR_INVALID_NAME);
    auto watch = std::make_unique<DirectoryWatch>();
    watch->entries.handle = openDirectory(wideFromCodePage437(directory));
    if (!watch->open()) return lastFailure();
    watch->identity = identityOf(watch->entries.handle);
    if (const DirectoryWatch* same = watchOf(watch->identity)) {
      watch->stop();
      return SystemAnswer::success(same->number);
    }
    if (!startWatching(*watch)) {
      const SystemAnswer failure = lastFailure();
      watch->stop();
      if (watch->reading()) retired_.push_back(std::move(watch));
      return failure;
    }
    watch->number = nextNumber_++;
    const int number = watch->number;
    watches_.push_back(std::move(watch));
    return SystemAnswer::success(number);
  }

  void unwatchDirectory(int number) override {
    auto found = std::find_if(watches_.begin(), watches_.end(),
                              [number](const auto& watch) { return watch->number == number; });
    if (found == watches_.end()) return;
    (*found)->stop();
    if ((*found)->reading()) retired_.push_back(std::move(*found));
    watches_.erase(found);
  }

  void waitForChanges(std::optional<std::chrono::milliseconds> timeout,
                      std::vector<ChangeNotice>& notices) override {
    const std::size_t before = notices.size();
    restartReads(notices);
    const auto deadline = std::chrono::steady_clock::now() + timeout.value_or(NO_LIMIT);
    bool woken = false;
    // The first packet that brings a notice ends the sleep; the ones that have arrived with it
    // are taken at once.
    while (notices.size() == before && !woken) {
      const DWORD patience = timeout ? millisecondsUntil(deadline) : INFINITE;
      if (!takePacket(patience, notices, woken)) return;
    }
    while (takePacket(0, notices, woken)) {
    }
  }

  void wake() override {
    // One packet stands for any number of calls until a wait takes it.
    if (wakePending_.exchange(true)) return;
    ::PostQueuedCompletionStatus(port_, 0, WAKE_KEY, nullptr);
  }

 private:
  static constexpr std::chrono::milliseconds NO_LIMIT{0};

  static SystemAnswer lastFailure() {
    return SystemAnswer::failure(static_cast<int>(::GetLastError()));
  }

  static DWORD millisecondsUntil(std::chrono::steady_clock::time_point deadline) {
    const auto left =
        std::chrono::ceil<std::chrono::milliseconds>(deadline - std::chrono::steady_clock::now());
    if (left.count() <= 0) return 0;
    return static_cast<DWORD>(std::min<long long>(left.count(), INFINITE - 1));
  }

  // Starts the read on the directory open in `watch`, then the one on its holder. False, with
  // GetLastError, when the system refuses the first. A holder that cannot be watched (a share's
  // root, a folder the sysop may not list) leaves the directory watched for its entries alone.
  bool startWatching(DirectoryWatch& watch) {
    if (::CreateIoCompletionPort(watch.entries.handle, port_, DIRECTORY_KEY, 0) == nullptr ||
        !watch.entries.start())
      return false;
    const std::wstring path = finalPath(watch.entries.handle);
    const std::size_t separator = path.find_last_of(L'\\');
    if (separator == std::wstring::npos || separator + 1 == path.size()) return true;
    watch.name = path.substr(separator + 1);
    watch.place.handle = openDirectory(path.substr(0, separator + 1));
    if (watch.place.handle == INVALID_HANDLE_VALUE) return true;
    if (::CreateIoCompletionPort(watch.place.handle, port_, DIRECTORY_KEY, 0) == nullptr ||
        !watch.place.start())
      watch.place.stop();
    return true;
  }

  const DirectoryWatch* watchOf(const std::optional<std::pair<DWORD, ULONGLONG>>& identity) {
    if (!identity) return nullptr;
    for (const auto& watch : watches_)
      if (watch->identity == identity) return watch.get();
    return nullptr;
  }

  // A read that ended is asked again; a directory gone meanwhile says so.
  void restartReads(std::vector<ChangeNotice>& notices) {
    for (auto& watch : watches_) {
      for (DirectoryRead* read : {&watch->entries, &watch->place}) {
        if (!read->reading && read->handle != INVALID_HANDLE_VALUE && !read->start())
          lose(*watch, notices);
      }
    }
    endLostWatches();
  }

  // Waits at most `patience` for one packet and handles it. False when none came.
  bool takePacket(DWORD patience, std::vector<ChangeNotice>& notices, bool& woken) {
    DWORD size = 0;
    ULONG_PTR key = 0;
    OVERLAPPED* overlapped = nullptr;
    const bool succeeded =
        ::GetQueuedCompletionStatus(port_, &size, &key, &overlapped, patience) != FALSE;
    if (overlapped == nullptr) {
      if (!succeeded || key != WAKE_KEY) return false;
      wakePending_.store(false);
      woken = true;
      return true;
    }
    const DWORD error = succeeded ? ERROR_SUCCESS : ::GetLastError();
    if (forgetRetired(overlapped)) return true;
    for (auto& watch : watches_) {
      if (overlapped == &watch->entries.overlapped) {
        readEntries(*watch, error, size, notices);
      } else if (overlapped == &watch->place.overlapped) {
        readPlace(*watch, error, size, notices);
      }
    }
    endLostWatches();
    return true;
  }

  // The answer of a read on the directory's entries: their names, or, when more changed than
  // the buffer held, a change of the whole directory; a read that failed, the directory gone.
  void readEntries(DirectoryWatch& watch, DWORD error, DWORD size,
                   std::vector<ChangeNotice>& notices) {
    watch.entries.reading = false;
    if (!watch.open()) return;
    if (error == ERROR_SUCCESS && size > 0) {
      for (const std::wstring& name : namesIn(watch.entries.buffer.get(), size))
        notices.push_back(noticeOf(watch.number, name));
    } else if (error == ERROR_SUCCESS || error == ERROR_NOTIFY_ENUM_DIR) {
      notices.push_back(ChangeNotice{watch.number, ""});
    } else {
      lose(watch, notices);
      return;
    }
    if (!watch.entries.start()) lose(watch, notices);
  }

  // The answer of a read on the holder: only a change of the directory's own name counts.
  void readPlace(DirectoryWatch& watch, DWORD error, DWORD size,
                 std::vector<ChangeNotice>& notices) {
    watch.place.reading = false;
    if (!watch.open()) return;
    if (error != ERROR_SUCCESS && error != ERROR_NOTIFY_ENUM_DIR) {
      lose(watch, notices);
      return;
    }
    const std::vector<std::wstring> names = namesIn(watch.place.buffer.get(), size);
    const bool moved = error != ERROR_SUCCESS || size == 0 ||
                       std::any_of(names.begin(), names.end(), [&watch](const auto& name) {
                         return sameName(name, watch.name);
                       });
    if (moved) {
      lose(watch, notices);
      return;
    }
    if (!watch.place.start()) lose(watch, notices);
  }

  // The directory of `watch` is gone, moved or can no longer be read: that is a change of the
  // whole directory, and its handles are let go so that it can be removed and made again. The
  // watch ends (endLostWatches).
  static void lose(DirectoryWatch& watch, std::vector<ChangeNotice>& notices) {
    if (!watch.open()) return;
    watch.stop();
    notices.push_back(ChangeNotice{watch.number, ""});
  }

  void endLostWatches() {
    for (auto watch = watches_.begin(); watch != watches_.end();) {
      if ((*watch)->open()) {
        ++watch;
        continue;
      }
      if ((*watch)->reading()) retired_.push_back(std::move(*watch));
      watch = watches_.erase(watch);
    }
  }

  // True when `overlapped` was a read of a retired watch, which goes when both its reads are
  // back.
  bool forgetRetired(const OVERLAPPED* overlapped) {
    for (auto watch = retired_.begin(); watch != retired_.end(); ++watch) {
      for (DirectoryRead* read : {&(*watch)->entries, &(*watch)->place}) {
        if (&read->overlapped != overlapped) continue;
        read->reading = false;
        if (!(*watch)->reading()) retired_.erase(watch);
        return true;
      }
    }
    return false;
  }

  void awaitRetired(DWORD patienceMs) {
    const auto deadline = std::chrono::steady_clock::now() + std::chrono::milliseconds(patienceMs);
    std::vector<ChangeNotice> ignored;
    bool woken = false;
    while (!retired_.empty() && takePacket(millisecondsUntil(deadline), ignored, woken)) {
    }
  }

  HANDLE port_;
  std::list<std::unique_ptr<DirectoryWatch>> watches_;
  std::list<std::unique_ptr<DirectoryWatch>> retired_;
  int nextNumber_ = 1;
  std::atomic<bool> wakePending_{false};
};

}  // namespace

// Windows sets no limit of its own on the directories watched: a refusal is of another kind.
bool isWatchLimitError(int) {
  return false;
}

std::string watchLimitName(int) {
  return std::string();
}

std::unique_ptr<ChangeNotices> systemChangeNotices() {
  return std::make_unique<Win32ChangeNotices>();
}

}  // namespace quorlist
