/*
 * Runs commandLineTail over whole command lines and compares what it leaves after the program
 * name.
 */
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

}  // namespace
}  // namespace quorlist
