// The HTML preview in a real browser: headless Chromium loads the page quorlist-check printed
// and gives back its document. The page's text is the UTF-8 preview, byte for byte, and what a
// caller typed as markup is text in it: no element came of it.
#include <gtest/gtest.h>
#include <unistd.h>

#include <cstdio>
#include <string>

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

// The document as Chromium built it from the page, serialized. A fresh profile each time; the
// sandbox needs an unprivileged user, so it is left out only for root.
std::string documentOf(const std::string& page, const ScratchDirectory& scratch) {
  std::string flags =
      "--headless --disable-gpu --no-first-run --disable-background-networking "
      "--disable-component-update --disable-sync";
  if (::geteuid() == 0) flags += " --no-sandbox";
  return commandOutput("timeout 120 chromium " + flags + " --user-data-dir='" +
                       scratch.at("profile") + "' --dump-dom 'file://" + page + "' 2>/dev/null");
}

// The text of the document's one <pre>, its character references read.
std::string preText(const std::string& document) {
  std::size_t open = document.find("<pre>");
  std::size_t close = document.find("</pre>");
  if (open == std::string::npos || close == std::string::npos) return "<no pre>";
  std::string escaped = document.substr(open + 5, close - open - 5);
  std::string text;
  for (std::size_t i = 0; i < escaped.size(); ++i) {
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

TEST(CheckInBrowser, ThePageShowsThePreviewAndCallersMarkupAsText) {
  if (!haveChromium()) GTEST_SKIP() << "no chromium (scripts/test.sh installs it)";
  ScratchDirectory node;
  node.writeFile("CALL1.CFG",
                 configuration("CALLERS.LOG", "BULLETIN.TXT", "HEADER.TXT", "-1", "1"));
  node.writeFile("HEADER.TXT", "\"\xC9\xCD\xCD <b>Our board</b> & friends \xCD\xCD\xBB\"\r\n");
  node.writeFile("CALLERS.LOG", callerLog({{"<script>alert(1)"},
                                           {"TOM & JERRY", "<I>AMES</I>, IA"},
                                           {"O'HARA \"Q\"", "RENO, NV"}}));
  ProgramCommand utf8{{"--preview", "1"}, node.path()};
  utf8.program = CHECK;
  ProgramCommand html{{"--preview", "--html", "1"}, node.path()};
  html.program = CHECK;
  ProgramEnding text = runWithoutTerminal(utf8);
  ProgramEnding page = runWithoutTerminal(html);
  ASSERT_EQ(page.exitStatus, 0) << page.standardError;
  ScratchDirectory scratch;
  scratch.writeFile("page.html", page.standardOutput);

  std::string document = documentOf(scratch.at("page.html"), scratch);

  ASSERT_NE(document, "") << "chromium gave no document";
  EXPECT_EQ(preText(document), text.standardOutput);
  EXPECT_NE(text.standardOutput.find("<script>alert(1)"), std::string::npos);
  EXPECT_NE(text.standardOutput.find("TOM & JERRY"), std::string::npos);
  EXPECT_NE(text.standardOutput.find("\u2554\u2550\u2550 <b>Our board</b>"), std::string::npos);
  EXPECT_EQ(countOf(document, "<script"), 0U);
  EXPECT_EQ(countOf(document, "<b>"), 0U);
  EXPECT_EQ(countOf(document, "<i>"), 0U);
  EXPECT_EQ(countOf(document, "<pre>"), 1U);
}

}  // namespace
}  // namespace quorlist::e2e
