/*
 * Checks file listings, name mapping and program starts against real files. TempDir comes first in
 * each test: it makes a fresh folder the current one, so relative names resolve there and listings
 * hold only what the test created. The file system must tell upper from lower case, since one test
 * needs two names that differ in nothing else.
 */
#include <gtest/gtest.h>
#include <sys/stat.h>

#include <chrono>
#include <filesystem>

#include "support/files.h"
#include "testutil.h"

namespace fs = std::filesystem;
using Names = std::vector<std::string>;

TEST(Files, ListingsSeparateFilesFromFoldersAndSortIgnoringCase) {
  TempDir t;
  WriteFile("b.dbf", "");
  WriteFile("A.DBF", "");
  WriteFile("c.Dbf", "");
  WriteFile("notes.txt", "");
  WriteFile("README", "");
  // A folder whose name fits the pattern must stay out of the file list and show up in the folder
  // list.
  fs::create_directory("X.DBF");
  fs::create_directory("sub");
  fs::create_directory(".hidden");
  EXPECT_EQ(OS_GetFileList("*.dbf"), (Names{"A.DBF", "b.dbf", "c.Dbf"}));
  EXPECT_EQ(OS_GetFileList("?.DBF"), (Names{"A.DBF", "b.dbf", "c.Dbf"}));
  // In byte order X.DBF would come before sub; ignoring case it comes last.
  EXPECT_EQ(OS_GetDirList("*"), (Names{".hidden", "sub", "X.DBF"}));
  EXPECT_EQ(OS_GetDirList(".*"), (Names{".hidden"}));
  // As in DOS, "*.*" also takes a name without a dot, here README.
  EXPECT_EQ(OS_GetFileList("*.*"), (Names{"A.DBF", "b.dbf", "c.Dbf", "notes.txt", "README"}));
  EXPECT_EQ(OS_GetFileList("readme.*"), (Names{"README"}));
  EXPECT_EQ(OS_GetFileList("*.ndx"), Names{});
}

TEST(Files, ListingOfAnotherFolderGivesBareNames) {
  TempDir t;
  fs::create_directories("sub/deeper");
  WriteFile("sub/one.txt", "");
  WriteFile("sub/Two.TXT", "");
  WriteFile("sub/three.dat", "");
  EXPECT_EQ(OS_GetFileList("sub\\*.txt"), (Names{"one.txt", "Two.TXT"}));
  EXPECT_EQ(OS_GetFileList("C:SUB\\*.TXT"), (Names{"one.txt", "Two.TXT"}));
  EXPECT_EQ(OS_GetFileList("./sub/*.dat"), (Names{"three.dat"}));
  EXPECT_EQ(OS_GetDirList("sub/*"), (Names{"deeper"}));
  // A missing folder gives an empty list, the same as no match.
  EXPECT_EQ(OS_GetFileList("missing\\*.txt"), Names{});
}

TEST(Files, MapNameFollowsDosNamesAndCase) {
  TempDir t;
  fs::create_directory("sub");
  WriteFile("data.dbf", "");
  WriteFile("sub/File.txt", "");
  WriteFile("Twin.cmd", "");
  // For TWIN.CMD neither spelling is exact, and "T" (0x54) sorts before "t" (0x74), so Twin.cmd is
  // chosen.
  WriteFile("twin.cmd", "");
  struct Case {
    const char* in;
    const char* out;
  } cases[] = {
      {"data.dbf", "data.dbf"},          // exists as written
      {"DATA.DBF", "data.dbf"},          // found ignoring case
      {"B:DATA.DBF", "data.dbf"},        // drive dropped
      {"b:sub\\file.TXT", "sub/File.txt"},
      {"SUB\\FILE.TXT", "sub/File.txt"},  // the folder is matched ignoring case too
      {"SUB/new.txt", "sub/new.txt"},     // a new file in an existing folder
      {"NEW.DBF", "NEW.DBF"},             // nothing matches: as written
      {"none\\x.dbf", "none/x.dbf"},
      {"twin.cmd", "twin.cmd"},           // the exact name wins
      {"TWIN.CMD", "Twin.cmd"},           // several match: the first in byte order
      {"", ""},
  };
  for (const Case& c : cases) EXPECT_EQ(OS_MapName(c.in), c.out) << c.in;
}

TEST(Files, RunProgWaitReturnsExitCodeOrMinusOne) {
  TempDir t;
  // The quotes keep "exit 3" together as one argument for sh.
  EXPECT_EQ(OS_RunProgWait("sh", "-c \"exit 3\"", 1), 3);
  EXPECT_EQ(OS_RunProgWait("true", "", 1), 0);
  EXPECT_EQ(OS_RunProgWait("xq7-no-such-program", "", 1), -1);
  EXPECT_EQ(OS_RunProgWait("./missing.sh", "", 1), -1);
  EXPECT_EQ(OS_RunProgWait("", "", 1), -1);
  // Killed by a signal: no exit code.
  EXPECT_EQ(OS_RunProgWait("sh", "-c \"kill -9 $$\"", 1), -1);
  // The caller waits until the program has ended.
  auto t0 = std::chrono::steady_clock::now();
  EXPECT_EQ(OS_RunProgWait("sh", "-c \"sleep 0.3; echo done > out.txt\"", 0), 0);
  // The bound lies a little under the 0.3 second sleep to allow for timing.
  EXPECT_GE(std::chrono::steady_clock::now() - t0, std::chrono::milliseconds(250));
  EXPECT_EQ(ReadFile("out.txt"), "done\n");
}

TEST(Files, RunProgWaitPassesParametersLiterally) {
  TempDir t;
  // The capture replaces descriptor 1 itself, so the output of the child process lands in it too.
  CaptureStdout cap;
  // printf repeats its format for each argument left, so every argument shows in its own brackets:
  // the empty one as [], and x"y z"w joined as [xy zw].
  EXPECT_EQ(OS_RunProgWait("printf", "\"[%s]\" a  \"b c\" ; $HOME \"\" x\"y z\"w *", 1), 0);
  EXPECT_EQ(cap.Take(), "[a][b c][;][$HOME][][xy zw][*]");
}

TEST(Files, RunProgWaitMapsAProgramWithAFolder) {
  TempDir t;
  fs::create_directory("bin");
  WriteFile("bin/seven.sh", "#!/bin/sh\nexit 7\n");
  // WriteFile sets no execute permission, and without it the script could not be started.
  chmod("bin/seven.sh", 0755);
  EXPECT_EQ(OS_RunProgWait("BIN\\SEVEN.SH", "", 1), 7);
}
