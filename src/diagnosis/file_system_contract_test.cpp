// Every FileSystem keeps the one contract: the machine's own, the tests' memory file system,
// and the check's read-only view and write overlay over each, so that the run over a layer
// opens, identifies and follows links exactly as it does on the file system beneath.
#include <gtest/gtest.h>

#include <memory>
#include <string>

#include "diagnosis/host_view.h"
#include "diagnosis/read_only_file_system.h"
#include "diagnosis/write_overlay.h"
#include "testing/file_system_contract.h"
#include "testing/host_errors.h"
#include "testing/host_links.h"
#include "testing/memory_file_system.h"
#include "testing/temporary_directory.h"

namespace quorlist {
namespace {

using testing::FileSystemCase;
using testing::FileSystemWorld;

enum class Layer { NONE, READ_ONLY, OVERLAY };

// The layer under test over `base`, as the check builds it over the host's files.
class Layered : public FileSystemWorld {
 public:
  FileSystem& fileSystem() override { return *layer_; }
  bool writes() const override { return writes_; }

 protected:
  void layOver(FileSystem& base, FileSystem& readOnly, WriteProbe& probe, Layer layer) {
    writes_ = layer != Layer::READ_ONLY;
    if (layer == Layer::NONE) layer_ = &base;
    if (layer == Layer::READ_ONLY) layer_ = &readOnly;
    if (layer == Layer::OVERLAY) {
      overlay_ = std::make_unique<WriteOverlay>(readOnly, probe);
      layer_ = overlay_.get();
    }
  }

 private:
  FileSystem* layer_ = nullptr;
  std::unique_ptr<WriteOverlay> overlay_;
  bool writes_ = true;
};

// The machine's files in a fresh directory; the check's layers are its own view of the host.
class OnTheMachine : public Layered {
 public:
  explicit OnTheMachine(Layer layer) {
    layOver(hostFileSystem(), hostFileSystemKeepingTimes(), hostWriteProbe(), layer);
  }
  std::string at(const std::string& relative) const override { return directory_.at(relative); }
  void makeFile(const std::string& relative, const std::string& bytes) override {
    directory_.writeFile(relative, bytes);
  }
  void makeDirectory(const std::string& relative) override { directory_.makeDirectory(relative); }
  bool makeLink(const std::string& relative, const std::string& target) override {
    return testing::makeSymbolicLink(target, directory_.at(relative));
  }

 private:
  testing::TemporaryDirectory directory_;
};

class InMemory : public Layered {
 public:
  explicit InMemory(Layer layer) {
    memory_.addDirectory("/world");
    layOver(memory_, readOnly_, probe_, layer);
  }
  std::string at(const std::string& relative) const override { return "/world/" + relative; }
  void makeFile(const std::string& relative, const std::string& bytes) override {
    memory_.addFile(at(relative), bytes);
  }
  void makeDirectory(const std::string& relative) override {
    for (std::size_t slash = 0; slash != std::string::npos;) {
      slash = relative.find('/', slash + 1);
      memory_.addDirectory(at(relative.substr(0, slash)));
    }
  }
  bool makeLink(const std::string& relative, const std::string& target) override {
    memory_.addLink(at(relative), target);
    return true;
  }

 private:
  testing::MemoryFileSystem memory_;
  ReadOnlyFileSystem readOnly_{memory_, {testing::badHandleError(), testing::badHandleError()}};
  AllowingWriteProbe probe_;
};

template <typename World>
void keepsTheContract(Layer layer) {
  for (const FileSystemCase& c : testing::fileSystemContract()) {
    SCOPED_TRACE(c.what);
    World world(layer);
    c.run(world);
  }
}

TEST(FileSystemContract, TheMachinesOwn) {
  keepsTheContract<OnTheMachine>(Layer::NONE);
}

TEST(FileSystemContract, TheChecksViewOfTheMachine) {
  keepsTheContract<OnTheMachine>(Layer::READ_ONLY);
}

TEST(FileSystemContract, TheChecksOverlayOfTheMachine) {
  keepsTheContract<OnTheMachine>(Layer::OVERLAY);
}

TEST(FileSystemContract, TheTestsMemoryFileSystem) {
  keepsTheContract<InMemory>(Layer::NONE);
}

TEST(FileSystemContract, TheReadOnlyViewOfMemory) {
  keepsTheContract<InMemory>(Layer::READ_ONLY);
}

TEST(FileSystemContract, TheOverlayOfMemory) {
  keepsTheContract<InMemory>(Layer::OVERLAY);
}

}  // namespace
}  // namespace quorlist
