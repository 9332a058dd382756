// Whether two paths name one file. The bulletin is emptied and rewritten by the run, so it must
// never be one of the files the run reads; a path may reach a file by another case, through
// "..", a link or another spelling, so the answer comes from the file system, not the text.
#pragma once

#include <cstddef>
#include <optional>
#include <span>
#include <string>

#include "files/file_system.h"
#include "text/text.h"

namespace quorlist {

// A host path (as resolveFilePath gives it, then followed through the symbolic links it ends in,
// as an open follows them) and, where the file it names exists, that file's identity, taken once
// so that one path can be set against several others. A link whose target does not exist yet
// thus names the file that an open creating it would create.
struct NamedFile {
  std::string hostPath;
  bool exists = false;
  FileIdentity identity;
};

NamedFile identifyNamedFile(FileSystem& fileSystem, const std::string& hostPath);

// The path that an open of `hostPath` reaches in the end: a symbolic link is followed to what it
// holds, relative to the link's own directory, however many links are chained and whether or
// not the last one's target exists yet, since an open that creates its file creates that
// target. `hostPath` itself where it is no link.
std::string followLinks(FileSystem& fileSystem, const std::string& hostPath);

// True when `first` and `second` name one file: where both exist, the same file by identity;
// where neither exists yet, the same name by the file system's own rules where it has them
// (FileSystem::namesOneFileToBe), else the same name without regard to ASCII case in the same
// directory, since whichever is created first is then what the other path finds. A path whose
// directory cannot be identified names no file here.
bool namesSameFile(FileSystem& fileSystem, const NamedFile& first, const NamedFile& second);

// The one rule for whether a file lands on one of the run's files: the index of the first of
// `boardPaths` (paths as the board writes them, each found as resolveFilePath finds it for an
// open) that names the same file as `hostPath` by namesSameFile, or none. A board path that no
// open would accept (a bad name, a directory on the way missing) names no file and is passed
// over. `hostPath` is identified once; names still to be created and links still dangling count
// as the files an open would create. The run refuses its bulletin by this rule, and whatever
// must foretell or keep clear of that refusal asks it.
std::optional<std::size_t> firstOnSameFile(FileSystem& fileSystem, const std::string& hostPath,
                                           std::span<const text> boardPaths);

// True when `name`, an entry of the host directory `directory` as the system names it (in a
// listing or a notice of a change), is the entry that the run reaches by the spelling `entry`
// there. Without regard to ASCII case, as the run matches names on a file system where case
// matters; on one that reads the board's paths itself (Windows) also by the system's own rules
// (trailing dots and spaces dropped, case folded beyond ASCII) and by the file's identity, so
// that a short 8.3 name or another spelling that the system opens as the same file is that entry.
bool namesSameEntry(FileSystem& fileSystem, const std::string& directory, const std::string& name,
                    const std::string& entry);

}  // namespace quorlist
