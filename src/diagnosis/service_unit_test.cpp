/*
 * Checks the advice given for a program run as a systemd unit, first by calling unitVariableFix
 * directly, then by checking a whole node in memory whose bulletin the host refuses. The facts of
 * that node go to adviceOn with a unit and without one, so that the unit's effect on the words can
 * be told apart from the usual advice.
 */
#include "diagnosis/service_unit.h"

#include <gtest/gtest.h>

#include "diagnosis/ending_advice.h"
#include "diagnosis/write_overlay.h"
#include "testing/caller_records.h"
#include "testing/host_errors.h"
#include "testing/memory_file_system.h"

namespace quorlist {
namespace {

const ServiceUnit TEMPLATE_UNIT{"quorlist-watch@board2", "/etc/quorlist/board2.conf",
                                "/srv/bbs2/c/BBS"};
// The empty settings file sends unitVariableFix to the `systemctl edit` wording.
const ServiceUnit PLAIN_UNIT{"quorlist-watch", "", "/srv/bbs/c/BBS"};

TEST(ServiceUnit, AnEmptyVariableIsSetWhereTheUnitTakesItsVariablesFrom) {
  EXPECT_EQ(unitVariableFix(TEMPLATE_UNIT, "QUORLIST_NODES", "1 2"),
            "set QUORLIST_NODES=\"1 2\" in /etc/quorlist/board2.conf");
  EXPECT_EQ(
      unitVariableFix(PLAIN_UNIT, "QUORLIST_BOARD", "/srv/bbs/c/BBS"),
      "set it with `systemctl edit quorlist-watch`: Environment=QUORLIST_BOARD=/srv/bbs/c/BBS "
      "under [Service]");
  // The same unit with a space in the value: here the whole assignment must be quoted, where the
  // path above stays bare.
  EXPECT_EQ(unitVariableFix(PLAIN_UNIT, "QUORLIST_NODES", "1 2"),
            "set it with `systemctl edit quorlist-watch`: Environment=\"QUORLIST_NODES=1 2\" "
            "under [Service]");
}

// A node whose bulletin, item 2 `bulletin` and `hostPath` on the host, the host refuses to open
// for writing with `refusal`.
NodeFacts nodeWithBulletinRefused(const std::string& bulletin, const std::string& hostPath,
                                  int refusal) {
  testing::MemoryFileSystem files;
  // WriteOverlay reports a missing folder before it asks the probe, so BULLETINS has to exist for
  // the refusal to show.
  files.addDirectory("BULLETINS");
  files.addFile("CALL1.CFG", "CALLERS.LOG\r\n" + bulletin + "\r\nHEADER.TXT\r\n10\r\n0\r\n");
  files.addFile("CALLERS.LOG",
                testing::logFromNewest(testing::joinCalls({testing::twoRecordCall("ALICE")})));
  files.addFile("HEADER.TXT", "Welcome\r\n");
  AllowingWriteProbe probe;
  // The probe compares whole path strings, so this must be the host's spelling, with forward
  // slashes, and not the configuration's.
  probe.refuse(hostPath, refusal);
  return checkNode({"1"}, files, probe);
}

TEST(ServiceUnit, ABulletinInAFolderReadOnlyToTheUnitNamesTheReadWritePathsLineToAdd) {
  // Both host paths are relative, so the folder expected comes from the unit's directory:
  // /srv/bbs2/c/BBS with BULLETINS/NEWS.TXT gives /srv/bbs2/c/BBS/BULLETINS.
  const struct {
    std::string bulletin;
    std::string hostPath;
    ServiceUnit unit;
    std::string folder;
  } cases[] = {
      {"BULLETIN.TXT", "BULLETIN.TXT", PLAIN_UNIT, "/srv/bbs/c/BBS"},
      {"BULLETINS\\NEWS.TXT", "BULLETINS/NEWS.TXT", TEMPLATE_UNIT, "/srv/bbs2/c/BBS/BULLETINS"},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.bulletin);
    NodeFacts facts = nodeWithBulletinRefused(c.bulletin, c.hostPath, testing::readOnlyError());
    ASSERT_TRUE(facts.ending.error);
    // A search from the end limited to position 0 matches only at the start. The text is checked
    // in two pieces around the system's own words for the error, which differ between platforms.
    EXPECT_EQ(adviceOn(facts, c.unit)
                  .rfind("the bulletin's folder " + c.folder + " is read-only to the service " +
                             c.unit.name + " (",
                         0),
              0u)
        << adviceOn(facts, c.unit);
    EXPECT_NE(
        adviceOn(facts, c.unit)
            .find("): it is missing from the unit's ReadWritePaths. Fix: run `systemctl edit " +
                  c.unit.name + "` and add under [Service] the line ReadWritePaths=" + c.folder +
                  ", then `systemctl restart " + c.unit.name + "`."),
        std::string::npos)
        << adviceOn(facts, c.unit);
    // Started otherwise, the read-only medium is one of the causes the usual words name.
    EXPECT_NE(adviceOn(facts).find("write-protected"), std::string::npos) << adviceOn(facts);
  }
  // Another program's hold on the bulletin is no folder missing from the unit's paths.
  NodeFacts held =
      nodeWithBulletinRefused("BULLETIN.TXT", "BULLETIN.TXT", testing::lockHeldError());
  EXPECT_EQ(adviceOn(held, PLAIN_UNIT), adviceOn(held));
}

}  // namespace
}  // namespace quorlist
