// Not yet built: a placeholder so the tree links while the item reader is written.
#include "files/text_item_reader.h"

namespace quorlist {

text TextItemReader::readTextItem(Position where) {
  raiseRunError(READ_PAST_END, where);
}
float TextItemReader::readNumberItem(Position where) {
  raiseRunError(READ_PAST_END, where);
}
bool TextItemReader::atEndOfFile(Position) {
  return true;
}

}  // namespace quorlist
