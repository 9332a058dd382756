/*
 * Fills an in-memory file system with a configuration, a caller log and a header. The log and
 * header are added under the same names that the configuration gives, so a name changed in one
 * place must change in both.
 */
#include "testing/memory_node.h"

#include "testing/caller_records.h"

namespace quorlist::testing {

std::string configurationText(const std::string& callerLogPath, const std::string& bulletinPath,
                              const std::string& headerPath, const std::string& maxEntries,
                              const std::string& trailingBlankLines) {
  return callerLogPath + "\r\n" + bulletinPath + "\r\n" + headerPath + "\r\n" + maxEntries +
         "\r\n" + trailingBlankLines + "\r\n";
}

void addOrdinaryNode(MemoryFileSystem& files) {
  // BULLETIN.TXT is named here but not added below; the last two items take their defaults, 10 and
  // 2.
  files.addFile("CALL1.CFG", configurationText("CALLERS.LOG", "BULLETIN.TXT", "HEADER.TXT"));
  files.addFile("CALLERS.LOG",
                logFromNewest(joinCalls({twoRecordCall("ANN LEE"), twoRecordCall("BO DIX")})));
  files.addFile("HEADER.TXT", "Welcome\r\n");
}

}  // namespace quorlist::testing
