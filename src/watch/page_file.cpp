/*
 * Replaces a file by writing a new one beside it and renaming that over the old. The caller's make
 * function pushes pieces of bytes into a BlockWriter, which writes them in blocks and remembers
 * the first error. Only when the last block is written and the descriptor closed without error
 * does the rename happen; until then readers see the old file.
 */
#include "watch/page_file.h"

#include <fcntl.h>
#include <unistd.h>

#include <cerrno>
#include <chrono>
#include <cstring>
#include <filesystem>
#include <random>
#include <system_error>

namespace quorlist {

namespace {

// An exclusive create: O_EXCL makes the open fail on anything at the name, a link included,
// which it does not follow. Windows' C library has no O_CLOEXEC and wants O_BINARY, so that
// the bytes are written as they are.
#ifdef O_BINARY
constexpr int CREATE_FLAGS = O_WRONLY | O_CREAT | O_EXCL | O_BINARY;
#else
constexpr int CREATE_FLAGS = O_WRONLY | O_CREAT | O_EXCL | O_CLOEXEC;
#endif

constexpr std::size_t BLOCK_SIZE = 65536;
// Only a name that already exists uses up a try; any other failure to open ends the write at once.
constexpr int NAMES_TRIED = 8;

std::string randomTag() {
  // Seeded once, at the first call; later tags carry on the same sequence.
  static std::mt19937 generator(static_cast<unsigned>(
      std::random_device{}() ^
      static_cast<unsigned>(std::chrono::steady_clock::now().time_since_epoch().count())));
  static constexpr char LETTERS[] = "abcdefghijklmnopqrstuvwxyz0123456789";
  // The array holds 36 characters and a closing null, so sizeof gives 37 and the last index to
  // pick is 35.
  std::uniform_int_distribution<int> pick(0, sizeof LETTERS - 2);
  std::string tag;
  for (int i = 0; i < 6; ++i)
    tag += LETTERS[pick(generator)];
  return tag;
}

// The bytes gathered into blocks and written; the first failure is kept and ends the writing.
class BlockWriter {
 public:
  explicit BlockWriter(int descriptor) : descriptor_(descriptor) { block_.reserve(BLOCK_SIZE); }

  // Splits a piece at the block's edge: with 65,000 bytes held, a piece of 1,000 gives 536 to this
  // block and 464 to the next. After an error the rest is dropped.
  void put(std::string_view bytes) {
    while (!bytes.empty() && error_ == 0) {
      const std::size_t taken = std::min(bytes.size(), BLOCK_SIZE - block_.size());
      block_.append(bytes.substr(0, taken));
      bytes.remove_prefix(taken);
      if (block_.size() == BLOCK_SIZE) flush();
    }
  }

  // Everything written: 0, else the system's error code.
  int finish() {
    flush();
    return error_;
  }

 private:
  void flush() {
    std::string_view left = block_;
    while (!left.empty() && error_ == 0) {
      const auto count = ::write(descriptor_, left.data(), static_cast<unsigned>(left.size()));
      if (count < 0 && errno == EINTR) continue;
      // A write may take fewer bytes than offered, and the loop then goes on with the rest. One
      // that takes none is reported as a full disk, since repeating it might never end.
      if (count <= 0) {
        error_ = count < 0 ? errno : ENOSPC;
        break;
      }
      left.remove_prefix(static_cast<std::size_t>(count));
    }
    block_.clear();
  }

  int descriptor_;
  std::string block_;
  int error_ = 0;
};

void removeQuietly(const std::string& path) {
  std::error_code ignored;
  std::filesystem::remove(path, ignored);
}

}  // namespace

std::string temporaryFileFor(const std::string& path, const std::string& tag) {
  return path + "." + tag + ".tmp";
}

std::string replaceFileInOneStep(const std::string& path,
                                 const std::function<void(const FileBytes&)>& make,
                                 const std::function<std::string(const std::string&)>& mayUse) {
  std::string temporary;
  int descriptor = -1;
  for (int tried = 0; tried < NAMES_TRIED && descriptor < 0; ++tried) {
    temporary = temporaryFileFor(path, randomTag());
    // A refusal ends the whole write with its reason; no other tag is tried.
    if (std::string refusal = mayUse(temporary); !refusal.empty()) return refusal;
    descriptor = ::open(temporary.c_str(), CREATE_FLAGS, 0666);
    if (descriptor < 0 && errno != EEXIST) return std::strerror(errno);
  }
  if (descriptor < 0) return "no name for its temporary file beside it was free";
  BlockWriter writer(descriptor);
  make([&](std::string_view bytes) { writer.put(bytes); });
  int error = writer.finish();
  // close stands first in the condition so that it runs even after a failed write, whose error is
  // then kept.
  if (::close(descriptor) != 0 && error == 0) error = errno;
  if (error != 0) {
    removeQuietly(temporary);
    return "the temporary file " + temporary +
           " could not be written whole: " + std::strerror(error);
  }
  std::error_code failure;
  std::filesystem::rename(temporary, path, failure);
  if (failure) {
    removeQuietly(temporary);
    return failure.message();
  }
  return "";
}

}  // namespace quorlist
