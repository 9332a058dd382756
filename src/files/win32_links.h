// Symbolic links and junctions on Windows, read without following them: what a link holds,
// as its creator wrote it, so that a name whose link leads to a file not made yet can be set
// against the run's other files before the open creates that file.
#pragma once

#include <optional>
#include <string>
#include <string_view>

namespace quorlist {

// The target held in `reparseData` (a full path, or one relative to the link's folder), the reparse
// point of a symbolic link or a junction as the system hands it over (FSCTL_GET_REPARSE_POINT).
// None for any other reparse point or for data too short for what it claims to hold. The name meant
// for people is taken where there is one; otherwise the system's own name, without its "\??\" in
// front.
std::optional<std::wstring> linkTargetOf(std::string_view reparseData);

// The target of the link `path` names, read from the link itself; none when `path` is no link
// (or the system cannot say).
std::optional<std::wstring> readLinkAt(const std::wstring& path);

}  // namespace quorlist
