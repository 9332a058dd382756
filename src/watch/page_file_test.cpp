/*
 * Checks replaceFileInOneStep on real files in a temporary directory: once with a link standing at
 * the first temporary name, once with that name refused. Both tests use the mayUse callback to
 * step in between the choice of a name and its creation.
 */
#include "watch/page_file.h"

#include <gtest/gtest.h>
#include <unistd.h>

#include <string>
#include <vector>

#include "testing/temporary_directory.h"

namespace quorlist {
namespace {

using testing::TemporaryDirectory;

// Hands the page over three bytes at a time, so that it arrives in many pieces. The page is
// captured by value and outlives the caller's temporary string.
std::function<void(const FileBytes&)> bytesOf(const std::string& page) {
  return [page](const FileBytes& out) {
    for (std::size_t at = 0; at < page.size(); at += 3)
      out(std::string_view(page).substr(at, 3));
  };
}

// Someone plants a link to another file at the temporary name just before it is created: the
// link is neither written through nor removed, and the page goes to a name of its own.
TEST(PageFileTest, ALinkPlantedAtTheTemporaryNameIsNeverWrittenThrough) {
  TemporaryDirectory directory;
  directory.writeFile("victim", "precious\n");
  directory.writeFile("page.html", "old page\n");
  std::vector<std::string> asked;
  std::string problem = replaceFileInOneStep(
      directory.at("page.html"), bytesOf("<!DOCTYPE html>\nnew page\n"),
      [&](const std::string& temporary) {
        // Only the first name gets a link; the second must be free for the write to succeed.
        if (asked.empty()) {
          EXPECT_EQ(::symlink(directory.at("victim").c_str(), temporary.c_str()), 0);
        }
        asked.push_back(temporary);
        return std::string();
      });
  EXPECT_EQ(problem, "");
  // The first name failed as already existing, the second was created.
  ASSERT_EQ(asked.size(), 2u);
  EXPECT_EQ(directory.contents("victim"), "precious\n");
  EXPECT_EQ(directory.contents("page.html"), "<!DOCTYPE html>\nnew page\n");
  char target[256] = {};
  EXPECT_GT(::readlink(asked[0].c_str(), target, sizeof target - 1), 0) << "the link is left";
  // exists takes a name within the directory, so the path and its slash are cut off.
  EXPECT_FALSE(directory.exists(asked[1].substr(directory.path().size() + 1)));
}

TEST(PageFileTest, ARefusedTemporaryNameLeavesThePageAsItWas) {
  TemporaryDirectory directory;
  directory.writeFile("page.html", "old page\n");
  std::string problem =
      replaceFileInOneStep(directory.at("page.html"), bytesOf("new page\n"),
                           [](const std::string&) { return std::string("it is in the way"); });
  EXPECT_EQ(problem, "it is in the way");
  EXPECT_EQ(directory.contents("page.html"), "old page\n");
}

}  // namespace
}  // namespace quorlist
