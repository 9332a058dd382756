// The one mapping from the operating system's error codes to the run's file error numbers.
// Each system has its own table (errno values, or Win32 error codes on Windows) behind these
// same functions, so nothing above the file-system seam knows which system it runs on.
#pragma once

#include <string>

#include "core/run_error.h"
#include "files/file_system.h"

namespace quorlist {

// The run error number for the system's error code; one that no row of the table names is 75.
ErrorNumber errorNumberForSystemError(int systemError);

// True when `systemError` says that the last name of a path does not exist in its directory.
bool isMissingEntry(int systemError);
// True when `systemError`, the answer of a directory listing, says that the directory does not
// exist or is no directory.
bool isMissingDirectory(int systemError);
// True when `systemError`, the answer of an open, says that a directory on the way to the file
// does not exist (a file system that takes the board's paths finds this out only at the open).
bool isMissingDirectoryOnTheWay(int systemError);
// True when `systemError`, the answer of an open, says that the path names a directory.
bool isDirectoryRefusal(int systemError);
// True when `systemError`, the answer of an open, says that the path's symbolic links lead
// round in a loop (or through more links than the system follows): no open of it succeeds.
bool isLinkLoop(int systemError);
// True when `systemError` says that the system takes no file of that name at all, for a
// character that it allows in no file name.
bool isNameRefusal(int systemError);
// What such a name holds, in words for the sysop ("a character that ... allows in no file name").
std::string refusedNameWords();
// True when `systemError`, the answer of an open for writing, says that the file is a program
// that is running (a text file busy); Windows tells this apart from no other sharing violation.
bool isRunningProgramRefusal(int systemError);
// The system's own words for `systemError`, for a report to the sysop.
std::string systemErrorText(int systemError);
// True when `systemError`, the answer of lockForWriting, says that the file system keeps no
// locks at all (a network drive without a lock service).
bool isLockingUnsupported(int systemError);
// True when `systemError`, the answer of an open for writing, says that the file system (or the
// mount it is seen through) takes no writes at all.
bool isReadOnlyFileSystem(int systemError);

// True when `systemError`, the answer of lockForWriting or of openFileWaiting, says that another
// program holds the file for now: its write lock, or on Windows an open that shares no writes.
bool isHeldByAnother(int systemError);

// The system's own answers for the failures that a file system kept in memory plays (the
// check's overlay, the tests' doubles), so that the failure table reads them as the machine's:
// nothing of that name, a directory opened as a file, a file where a directory is named, a
// handle not open for the call, no room for the bytes, another holder keeping the lock.
SystemAnswer missingEntryAnswer();
SystemAnswer directoryRefusalAnswer();
SystemAnswer notADirectoryAnswer();
SystemAnswer badHandleAnswer();
SystemAnswer diskFullAnswer();
SystemAnswer lockHeldAnswer();

// Raises the run error for `systemError` at `where`.
[[noreturn]] void raiseSystemError(int systemError, Position where);

}  // namespace quorlist
