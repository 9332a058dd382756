// The HTML preview in a real browser: headless Chromium loads the page quorlist-check printed,
// gives back its document and takes a picture of it. The page shows what a caller's terminal
// shows, in its colours, and what a caller typed as markup is text in it: no element came of it.
#include <gtest/gtest.h>
#include <unistd.h>

#include <cstdio>
#include <map>
#include <string>
#include <vector>

#include "support/e2e_node.h"
#include "support/tmux_session.h"

namespace quorlist::e2e {
namespace {

const char* const CHECK = QUORLIST_CHECK_BINARY;

bool haveChromium() {
  return std::system("command -v chromium >/dev/null 2>&1") == 0;
}

std::string commandOutput(const std::string& command) {
  std::string output;
  FILE* pipe = ::popen(command.c_str(), "r");
  if (pipe == nullptr) return output;
  char block[4096];
  for (std::size_t got; (got = std::fread(block, 1, sizeof block, pipe)) > 0;)
    output.append(block, got);
  ::pclose(pipe);
  return output;
}

std::string chromiumFlags(const ScratchDirectory& scratch) {
  // A fresh profile each time; the sandbox needs an unprivileged user, so it is left out only
  // for root.
  std::string flags =
      "--headless --disable-gpu --no-first-run --disable-background-networking "
      "--disable-component-update --disable-sync --hide-scrollbars";
  if (::geteuid() == 0) flags += " --no-sandbox";
  return "timeout 120 chromium " + flags + " --user-data-dir='" + scratch.at("profile") + "'";
}

// The document as Chromium built it from the page, serialized.
std::string documentOf(const std::string& page, const ScratchDirectory& scratch) {
  return commandOutput(chromiumFlags(scratch) + " --dump-dom 'file://" + page + "' 2>/dev/null");
}

// How many pixels of Chromium's picture of the page have each colour, by "RRGGBB".
std::map<std::string, int> coloursOnScreen(const std::string& page,
                                           const std::vector<std::string>& colours,
                                           const ScratchDirectory& scratch) {
  const std::string shot = scratch.at("page.png");
  commandOutput(chromiumFlags(scratch) + " --window-size=800,400 --screenshot='" + shot +
                "' 'file://" + page + "' >/dev/null 2>&1");
  std::string command = "python3 '" + std::string(QUORLIST_SOURCE_DIR) +
                        "/tests/support/png_colours.py' '" + shot + "'";
  for (const std::string& colour : colours)
    command += " " + colour;
  std::map<std::string, int> counts;
  std::string output = commandOutput(command + " 2>&1");
  for (std::size_t start = 0, end; (end = output.find('\n', start)) != std::string::npos;
       start = end + 1) {
    std::string line = output.substr(start, end - start);
    std::size_t space = line.find(' ');
    if (space != std::string::npos)
      counts[line.substr(0, space)] = std::stoi(line.substr(space + 1));
  }
  return counts;
}

// The text of the document's one <pre>, its character references read and its elements (the
// colours' spans) left out.
std::string preText(const std::string& document) {
  std::size_t open = document.find("<pre>");
  std::size_t close = document.find("</pre>");
  if (open == std::string::npos || close == std::string::npos) return "<no pre>";
  std::string escaped = document.substr(open + 5, close - open - 5);
  std::string text;
  for (std::size_t i = 0; i < escaped.size(); ++i) {
    if (escaped[i] == '<') {
      i = escaped.find('>', i);
      continue;
    }
    if (escaped[i] != '&') {
      text += escaped[i];
      continue;
    }
    std::size_t end = escaped.find(';', i);
    std::string name = escaped.substr(i + 1, end - i - 1);
    if (name == "amp") text += '&';
    if (name == "lt") text += '<';
    if (name == "gt") text += '>';
    if (name == "quot") text += '"';
    if (name == "nbsp") text += "\u00A0";
    i = end;
  }
  return text;
}

std::size_t countOf(const std::string& haystack, const std::string& needle) {
  std::size_t count = 0;
  for (std::size_t at = haystack.find(needle); at != std::string::npos;
       at = haystack.find(needle, at + 1))
    ++count;
  return count;
}

// The page as a caller's terminal shows the bulletin: the sysop's bright yellow header line in
// yellow on black, light grey text, no control line, and what callers typed as plain text.
TEST(CheckInBrowser, ThePageLooksLikeTheBoardAndCallersMarkupIsText) {
  if (!haveChromium()) GTEST_SKIP() << "no chromium (scripts/test.sh installs it)";
  ScratchDirectory node;
  node.writeFile("CALL1.CFG",
                 configuration("CALLERS.LOG", "BULLETIN.TXT", "HEADER.TXT", "10", "1"));
  node.writeFile("HEADER.TXT",
                 "\"\x1B[1;33m\xDB\xDB\xDB\xDB\xDB\xDB WELCOME TO OUR BOARD "
                 "\xDB\xDB\xDB\xDB\xDB\xDB\x1B[0m\"\r\n"
                 "\"\xC9\xCD\xCD <b>Our board</b> & friends \xCD\xCD\xBB\x1B[2J\"\r\n");
  node.writeFile("CALLERS.LOG", callerLog({{"<script>alert(1)"},
                                           {"TOM & JERRY", "<I>AMES</I>, IA"},
                                           {"O'HARA \"Q\"", "RENO, NV"}}));
  ProgramCommand html{{"--preview", "--html", "--title", "Node 1 & friends", "1"}, node.path()};
  html.program = CHECK;
  ProgramEnding page = runWithoutTerminal(html);
  ASSERT_EQ(page.exitStatus, 0) << page.standardError;
  ScratchDirectory scratch;
  scratch.writeFile("page.html", page.standardOutput);

  std::string document = documentOf(scratch.at("page.html"), scratch);
  ASSERT_NE(document, "") << "chromium gave no document";
  std::string text = preText(document);
  EXPECT_NE(document.find("<title>Node 1 &amp; friends</title>"), std::string::npos);
  EXPECT_EQ(text.find("{NS"), std::string::npos);
  EXPECT_EQ(text.find("{PB"), std::string::npos);
  EXPECT_EQ(text.rfind("\u2588\u2588\u2588\u2588\u2588\u2588 WELCOME TO OUR BOARD", 0), 0U) << text;
  EXPECT_NE(text.find("\u2554\u2550\u2550 <b>Our board</b> & friends \u2550\u2550\u2557\n"),
            std::string::npos);
  EXPECT_NE(text.find("<script>alert(1)"), std::string::npos);
  EXPECT_NE(text.find("TOM & JERRY"), std::string::npos);
  EXPECT_EQ(text.find("[2J"), std::string::npos);
  EXPECT_EQ(countOf(document, "<script"), 0U);
  EXPECT_EQ(countOf(document, "<b>"), 0U);
  EXPECT_EQ(countOf(document, "<i>"), 0U);
  EXPECT_EQ(countOf(document, "<pre>"), 1U);

  std::map<std::string, int> colours =
      coloursOnScreen(scratch.at("page.html"), {"ffff55", "aaaaaa", "000000", "ffffff"}, scratch);
  EXPECT_GT(colours["ffff55"], 500) << "the bright yellow header line";
  EXPECT_GT(colours["aaaaaa"], 500) << "light grey text";
  EXPECT_GT(colours["000000"], 800 * 400 / 2) << "a black page";
  EXPECT_EQ(colours["ffffff"], 0) << "nothing on a white page";
}

}  // namespace
}  // namespace quorlist::e2e
