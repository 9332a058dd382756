// A file that readers must never see half written (the web page a web server serves): written
// whole to a temporary file beside it that this write alone created, then renamed over the old
// one in one step. Nothing that stands at a temporary name beforehand (a file of the board, a
// link someone planted there) is opened, written through or removed.
#pragma once

#include <functional>
#include <string>
#include <string_view>

namespace quorlist {

// Where the bytes of a file being written go, piece by piece.
using FileBytes = std::function<void(std::string_view)>;

// Writes what `make` hands to the FileBytes it is given to `path`, that way, holding no more
// than a block of it at a time. The temporary file's name is temporaryFileFor(path, tag) with a
// random tag; `mayUse` is asked first for each name tried and refuses it with its reason (empty:
// the name may be used). The file is created exclusively (it must not exist, and a link at that
// name is not followed), so a name taken meanwhile is passed over for another. Gives the reason
// when the file cannot be written, else empty; the old file is then left as it was and the
// temporary file is gone.
std::string replaceFileInOneStep(const std::string& path,
                                 const std::function<void(const FileBytes&)>& make,
                                 const std::function<std::string(const std::string&)>& mayUse);

// The temporary file for `path` with `tag` as its random part, in the same folder:
// "callers.html.k3v9qa.tmp".
std::string temporaryFileFor(const std::string& path, const std::string& tag);

}  // namespace quorlist
