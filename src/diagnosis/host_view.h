// The check's view of the machine: the host file system read so that no access time changes
// where the system allows it, and a probe that tells whether the host would let a file be
// opened for writing, asked without opening anything for writing.
#pragma once

#include <cstdio>
#include <string>

#include "diagnosis/write_overlay.h"
#include "files/file_system.h"

namespace quorlist {

// The host file system; every file and directory it reads is read without updating its access
// time where the system lets this process do so (as a rule: the files' owner, or root).
FileSystem& hostFileSystemKeepingTimes();

WriteProbe& hostWriteProbe();

// Makes standard output take bytes as they are, so that --preview --raw prints the bulletin
// byte for byte (Windows would otherwise turn each line feed into CR LF).
void writeStandardOutputAsBytes();

// True when `stream` is a console that takes text in its own characters rather than bytes
// (Windows): UTF-8 bytes written to it would show as the glyphs of its code page instead.
bool isConsoleStream(std::FILE* stream);

// Writes `text`, UTF-8, to the console that `stream` is, as its own characters, so that every
// glyph shows whatever the console's code page; false when the console did not take it all.
bool writeToConsole(std::FILE* stream, const std::string& text);

}  // namespace quorlist
