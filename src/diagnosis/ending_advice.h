// The words for how a run ends, as both companions give them: the size of a bulletin, and for a
// run that stops with an error what that means for this node and what to change (the "Here:"
// sentence with its "Fix:"). The check prints them in its report; the watcher in its journal; a
// plain run that failed in its line for the system log.
#pragma once

#include <cstdint>
#include <optional>
#include <string>
#include <vector>

#include "core/run_error.h"
#include "diagnosis/check_warnings.h"
#include "diagnosis/node_check.h"
#include "diagnosis/service_unit.h"

namespace quorlist {

// The size of a bulletin as the ending says it: "22 lines (1,089 bytes)".
std::string bulletinSizeText(std::uint64_t lines, std::uint64_t bytes);

// For a run that would stop with an error: the sentence the ending gives after "Here: ", the
// cause a warning found where it found one (`warnings`), else what the error itself means for
// this node; empty where nothing more is known.
std::string adviceGiven(const NodeFacts& facts, const NodeWarnings& warnings);

// adviceGiven with the node's own warnings, their fixes tried by `trial` where there is one;
// empty for a run that ends normally.
std::string adviceOn(const NodeFacts& facts, FixTrial* trial = nullptr);

// adviceOn for a program that `unit` starts. Such a unit makes every folder read-only that its
// ReadWritePaths leaves out (ProtectSystem=strict), so a bulletin refused because its folder is
// read-only is said to be in a folder missing from ReadWritePaths, with the line that adds it,
// in place of the words on another program or a write-protected medium.
std::string adviceOn(const NodeFacts& facts, const ServiceUnit& unit, FixTrial* trial = nullptr);

// The advice for a run with `arguments` that has just stopped with `error`, from a check of the
// node on this machine's files now (read as the check reads them, changing nothing), in the
// words for `unit` where one started the program; empty where the check now finds another
// ending, or knows nothing more.
std::string adviceOnRunEnding(const std::vector<std::string>& arguments, const RunError& error,
                              const std::optional<ServiceUnit>& unit = std::nullopt);

// The same from a check already made of the node with `arguments` (`facts`): the advice where the
// check ends with `error` too, each fix tried first, in the words for `unit` where one started
// the program; else empty.
std::string adviceOnEnding(const NodeFacts& facts, const std::vector<std::string>& arguments,
                           const RunError& error,
                           const std::optional<ServiceUnit>& unit = std::nullopt);

}  // namespace quorlist
