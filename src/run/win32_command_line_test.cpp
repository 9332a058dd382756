#include "run/win32_command_line.h"

#include <gtest/gtest.h>

#include <string>

namespace quorlist {
namespace {

// A quote without a partner runs to the end and leaves no tail; after a closing quote no space is
// needed, so the 1 is kept.
TEST(CommandLineTailTest, SkipsTheProgramNameByTheWindowsRule) {
  struct Case {
    std::wstring commandLine;
    std::wstring tail;
  } cases[] = {
      {L"quorlist 1", L" 1"},
      {L"C:\\BBS\\QUORLIST.EXE  1  ", L"  1  "},
      {L"quorlist\t1", L"\t1"},
      {L"\"C:\\Program Files\\quorlist.exe\" 1", L" 1"},
      {L"\"C:\\My BBS\\quorlist\"1", L"1"},
      {L"quorlist \"1\" two", L" \"1\" two"},
      {L"quorlist", L""},
      {L"\"quorlist 1", L""},
      {L"", L""},
  };
  for (const Case& c : cases) {
    EXPECT_EQ(std::wstring(commandLineTail(c.commandLine)), c.tail);
  }
}

// The rest of the command line after a companion's options, as the C runtime parts the words:
// the node argument there is what the run would get, its spaces and quotes kept.
TEST(CommandLineTailTest, TheRestAfterTheOptionWordsIsKeptAsWritten) {
  struct Case {
    std::wstring tail;
    int words;
    std::wstring rest;
  } cases[] = {
      {L" 1 ", 0, L" 1 "},
      {L" -q 1 ", 1, L" 1 "},
      {L"  --preview\t-q  \"1\" ", 2, L"  \"1\" "},
      {L" --title \"My Board\" --html 1", 2, L" --html 1"},
      {L" --title=\"a \\\" b\" 1", 1, L" 1"},
      {L" --title a\\\\\"b c\" 1", 2, L" 1"},
      {L" -- 1", 1, L" 1"},
      {L" -q", 1, L""},
      {L" -q", 3, L""},
  };
  for (const Case& c : cases) {
    EXPECT_EQ(std::wstring(tailAfterWords(c.tail, c.words)), c.rest) << c.tail;
  }
}

}  // namespace
}  // namespace quorlist
