// Files written whole: the target changes only at the commit, keeps its
// permissions, and temporaries go with a failure or, left by a dead process, at a sweep.
#include <gtest/gtest.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include <filesystem>

#include "support/wholefile.h"
#include "testutil.h"

namespace {

mode_t Mode(const char* path) {
  struct stat st;
  return stat(path, &st) == 0 ? st.st_mode & 07777 : 0;
}
}  // namespace

TEST(WholeFile, TargetChangesOnlyAtTheCommit) {
  TempDir tmp;
  WriteFile("A.TXT", "old");
  ASSERT_EQ(chmod("A.TXT", 0640), 0);
  ASSERT_EQ(symlink("A.TXT", "LINK.TXT"), 0);
  {
    WholeFile w;
    ASSERT_EQ(WholeBegin(w, "A.TXT"), 0);
    EXPECT_TRUE(w.temporary);
    WriteFile(w.path, "new");
    EXPECT_EQ(ReadFile("A.TXT"), "old");
  }  // given up: the temporary goes, the target stays
  EXPECT_EQ(ReadFile("A.TXT"), "old");
  EXPECT_EQ(Temporaries(), 0);
  {
    WholeFile w;
    ASSERT_EQ(WholeBegin(w, "LINK.TXT"), 0);  // a link: the file it leads to is replaced
    WriteFile(w.path, "new");
    ASSERT_EQ(WholeCommit(w), 0);
  }
  EXPECT_EQ(ReadFile("A.TXT"), "new");
  EXPECT_EQ(Mode("A.TXT"), 0640u);
  EXPECT_TRUE(std::filesystem::is_symlink("LINK.TXT"));
  EXPECT_EQ(Temporaries(), 0);
  // What is no regular file (a device) is written in place.
  WholeFile dev;
  ASSERT_EQ(WholeBegin(dev, "/dev/null"), 0);
  EXPECT_FALSE(dev.temporary);
  EXPECT_EQ(dev.path, "/dev/null");
  EXPECT_EQ(WholeCommit(dev), 0);
}

TEST(WholeFile, SweepRemovesOnlyTemporariesOfDeadProcesses) {
  TempDir tmp;
  pid_t dead = fork();
  if (dead == 0) _exit(0);
  waitpid(dead, nullptr, 0);
  const std::string gone = ".xq7tmp-" + std::to_string(dead) + "-1";
  const std::string live = ".xq7tmp-" + std::to_string(getppid()) + "-1";
  for (const std::string& f : {gone, live, std::string(".xq7tmp-x"), std::string(".xq7tmp-1-2-3")}) WriteFile(f, "");
  WholeSweep(".");
  EXPECT_FALSE(std::filesystem::exists(gone));
  EXPECT_TRUE(std::filesystem::exists(live));
  EXPECT_TRUE(std::filesystem::exists(".xq7tmp-x"));
  EXPECT_TRUE(std::filesystem::exists(".xq7tmp-1-2-3"));
}
