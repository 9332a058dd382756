// The systemd unit that started this program, as the unit tells it through the environment it
// sets (QUORLIST_WATCH_UNIT, and QUORLIST_WATCH_SETTINGS where its variables come from a file),
// and the words that tell the sysop where to set what the unit lacks: one of its variables, or
// a folder it lets the program write to. A program started otherwise has no unit, and says
// nothing of one.
#pragma once

#include <optional>
#include <string>

namespace quorlist {

struct ServiceUnit {
  std::string name;          // as systemctl takes it: "quorlist-watch@board2"
  std::string settingsFile;  // the file of its variables; empty: `systemctl edit` sets them
  std::string directory;     // the board's directory, for a relative path's folder; set once known
};

// The unit named by QUORLIST_WATCH_UNIT, none when that is unset or empty.
std::optional<ServiceUnit> serviceUnitOfThisProcess();

// What to do about a variable of the unit that is empty: "set QUORLIST_NODES=\"1 2\" in
// /etc/quorlist/board2.conf", or for a unit without a settings file "set it with `systemctl
// edit quorlist-watch`: Environment=\"QUORLIST_NODES=1 2\" under [Service]". `value` is an
// example of what the variable holds.
std::string unitVariableFix(const ServiceUnit& unit, const std::string& variable,
                            const std::string& value);

// The folder that holds `hostPath`, made absolute from the unit's working directory, as a
// ReadWritePaths line names it.
std::string folderForUnit(const ServiceUnit& unit, const std::string& hostPath);

// `folder` read-only to the unit, the system's refusal `systemError` (as under the unit's
// ProtectSystem=strict, for a folder its ReadWritePaths leaves out), and what to do: "the
// bulletin's folder /srv/bbs/c/BBS is read-only to the service quorlist-watch (Read-only file
// system): it is missing from the unit's ReadWritePaths. Fix: run `systemctl edit
// quorlist-watch` and add under [Service] the line ReadWritePaths=/srv/bbs/c/BBS, then
// `systemctl restart quorlist-watch`." `whose` names what the folder holds ("the bulletin's").
std::string readOnlyFolderText(const ServiceUnit& unit, const std::string& whose,
                               const std::string& folder, int systemError);

}  // namespace quorlist
