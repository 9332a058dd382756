// The machine's own error codes for the failures that the test doubles play (errno values, or
// GetLastError values on Windows), so that a double answers as the machine's file system would
// and the machine's failure table reads the answer.
#pragma once

namespace quorlist::testing {

int missingFileError();       // the last name of the path does not exist
int missingDirectoryError();  // a directory on the way does not exist
int notADirectoryError();     // a file stands where a directory is named
int isADirectoryError();      // a directory opened as a file
int badHandleError();         // a handle that is not open, or not open for this
int diskFullError();          // no room left for the bytes
int mediaFailureError();      // the medium failed to give the data
int lockHeldError();          // another holder keeps the lock
int readOnlyError();          // the file system takes no writes
int notALinkError();          // a name read as a symbolic link is none
int linkLoopError();          // more links in a row than the system follows

}  // namespace quorlist::testing
