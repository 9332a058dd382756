// Not yet built: a placeholder so the tree links while the opens are written.
#include "files/file_access.h"

namespace quorlist {

TextItemReader FileAccess::openTextInput(const text&, Position where) {
  raiseRunError(53, where);
}
LineWriter FileAccess::openLineOutput(const text&, Position where) {
  raiseRunError(75, where);
}
RecordFile FileAccess::openRecordInput(const text&, int, Position where) {
  raiseRunError(75, where);
}
void FileAccess::closeFile(int) {}
void FileAccess::closeAllFiles() {}
int FileAccess::openPrepared(const text&, OpenMode, Position where) {
  raiseRunError(75, where);
}

}  // namespace quorlist
