// The shared file cache: one cache per file whatever the handle, writes that reach
// the file at once unless held, held writes that reach it at the release (or not,
// reported), a file made anew, and the bound on memory.
#include <fcntl.h>
#include <gtest/gtest.h>
#include <unistd.h>

#include <string>

#include "db/dbf.h"
#include "db/filecache.h"
#include "testutil.h"

namespace {

// An open file descriptor, closed at the end of the scope.
struct Fd {
  int fd;
  explicit Fd(const char* path, int flags = O_RDWR) : fd(open(path, flags)) {}
  ~Fd() {
    if (fd >= 0) close(fd);
  }
};

std::string Read(FileCache& c, int fd, long offset, size_t n) {
  std::string s(n, '?');
  s.resize(fcRead(c, fd, offset, s.data(), n));
  return s;
}

int Write(FileCache& c, int fd, long offset, const std::string& s) { return fcWrite(c, fd, offset, s.data(), s.size()); }

}  // namespace

TEST(FileCache, OneCachePerFileAndWritesReachTheFileAtOnce) {
  TempDir tmp;
  WriteFile("f", std::string(20000, 'a'));
  ASSERT_EQ(link("f", "g"), 0);  // another name of the same file
  Fd a("f"), b("g");
  FileCacheRef ca = fcAttach(a.fd, false), cb = fcAttach(b.fd, false);
  ASSERT_TRUE(ca);
  EXPECT_EQ(ca.get(), cb.get());
  EXPECT_EQ(Read(*cb, b.fd, 9000, 4), "aaaa");  // cached now
  ASSERT_EQ(Write(*ca, a.fd, 8190, "WXYZ"), 0);  // across two blocks
  EXPECT_EQ(Read(*cb, b.fd, 8188, 8), "aaWXYZaa");
  EXPECT_EQ(ReadFile("f").substr(8188, 8), "aaWXYZaa");
  // Writing past the end makes the file longer; the gap reads as zero bytes.
  ASSERT_EQ(Write(*cb, b.fd, 30000, "end"), 0);
  EXPECT_EQ(fcSize(*ca), 30003);
  EXPECT_EQ(Read(*ca, a.fd, 29998, 10), std::string("\0\0end", 5));
  EXPECT_EQ(ReadFile("f").size(), 30003u);
}

TEST(FileCache, HeldWritesReachTheFileAtTheRelease) {
  TempDir tmp;
  WriteFile("f", std::string(100, 'a'));
  Fd a("f");
  FileCacheRef c = fcAttach(a.fd, false);
  fcHold(*c, a.fd);
  fcHold(*c, a.fd);
  ASSERT_EQ(Write(*c, a.fd, 10, "held"), 0);
  ASSERT_EQ(Write(*c, a.fd, 20000, "far"), 0);
  EXPECT_EQ(Read(*c, a.fd, 8, 8), "aaheldaa");
  EXPECT_EQ(fcSize(*c), 20003);
  EXPECT_EQ(ReadFile("f"), std::string(100, 'a'));
  EXPECT_EQ(fcRelease(*c), 0);  // the inner hold: nothing written yet
  EXPECT_EQ(ReadFile("f").size(), 100u);
  EXPECT_EQ(fcRelease(*c), 0);
  std::string f = ReadFile("f");
  ASSERT_EQ(f.size(), 20003u);
  EXPECT_EQ(f.substr(8, 8), "aaheldaa");
  EXPECT_EQ(f.substr(20000), "far");
}

// Held writes that cannot be written are reported, and the cache shows the file as
// it is: nothing of them.
TEST(FileCache, AFailedReleaseLeavesTheFileAsItWas) {
  TempDir tmp;
  WriteFile("f", std::string(100, 'a'));
  Fd a("f"), ro("f", O_RDONLY);
  FileCacheRef c = fcAttach(a.fd, false);
  fcHold(*c, ro.fd);
  ASSERT_EQ(Write(*c, a.fd, 10, "held"), 0);
  ASSERT_EQ(Write(*c, a.fd, 100, "more"), 0);
  EXPECT_EQ(fcRelease(*c), -4);
  EXPECT_EQ(fcSize(*c), 100);
  EXPECT_EQ(Read(*c, a.fd, 8, 8), "aaaaaaaa");
  EXPECT_EQ(ReadFile("f"), std::string(100, 'a'));
  // Without a hold, a write that fails is reported at once and changes nothing.
  EXPECT_EQ(Write(*c, ro.fd, 0, "x"), -4);
  EXPECT_EQ(Read(*c, a.fd, 0, 2), "aa");
}

// A file created anew under a name another handle has open (same inode): the old
// bytes cached for the other handle are gone.
TEST(FileCache, AFileMadeAnewDropsWhatWasCached) {
  TempDir tmp;
  WriteFile("f", std::string(100, 'a'));
  Fd a("f");
  FileCacheRef c = fcAttach(a.fd, false);
  EXPECT_EQ(Read(*c, a.fd, 0, 3), "aaa");
  Fd b("f", O_RDWR | O_TRUNC);
  FileCacheRef again = fcAttach(b.fd, true);
  EXPECT_EQ(again.get(), c.get());
  EXPECT_EQ(fcSize(*c), 0);
  EXPECT_EQ(Read(*c, a.fd, 0, 3), "");
  ASSERT_EQ(Write(*again, b.fd, 0, "new"), 0);
  EXPECT_EQ(Read(*c, a.fd, 0, 3), "new");
}

// Files far larger than the memory of the cache, written held and read back whole:
// blocks make room for others (held ones written out first), and the cache stays
// within its bound.
TEST(FileCache, MemoryStaysBoundedAndNothingIsLost) {
  TempDir tmp;
  const long size = 3 * kFcBudget + 1234;
  WriteFile("f", "");
  Fd a("f");
  FileCacheRef c = fcAttach(a.fd, false);
  fcHold(*c, a.fd);
  std::string piece(1000, ' ');
  for (long at = 0; at < size; at += 1000) {
    for (size_t i = 0; i < piece.size(); ++i) piece[i] = static_cast<char>('a' + (at + i) % 23);
    ASSERT_EQ(Write(*c, a.fd, at, piece.substr(0, static_cast<size_t>(std::min(1000L, size - at)))), 0);
    ASSERT_LE(fcMemory(), kFcBudget);
  }
  ASSERT_EQ(fcRelease(*c), 0);
  std::string f = ReadFile("f");
  ASSERT_EQ(static_cast<long>(f.size()), size);
  bool same = true;
  for (long i = 0; i < size && same; ++i) same = f[static_cast<size_t>(i)] == static_cast<char>('a' + i % 23);
  EXPECT_TRUE(same);
  // Read back through the cache, from the end to the start.
  for (long at = size - 1000; at >= 0 && same; at -= 7919) same = Read(*c, a.fd, at, 1000) == f.substr(static_cast<size_t>(at), 1000);
  EXPECT_TRUE(same);
  EXPECT_LE(fcMemory(), kFcBudget);
}

// Two table handles on one file (as the same table open in two work areas): a
// record written or appended through one is read through the other at once.
TEST(FileCache, TwoTableHandlesSeeEachOthersWrites) {
  TempDir tmp;
  DbfTable a, b;
  ASSERT_EQ(dbfCreate(a, "T"), 0);
  dbfFld(a, 1, "NAME", 'C', 4, 0);
  dbfFld(a, 0, "", ' ', 0, 0);
  ASSERT_EQ(dbfAppend(a), 0);
  fldput(a, 0, "ONE");
  ASSERT_EQ(dbfReplace(a), 0);
  ASSERT_EQ(dbfOpen(b, "T"), 0);
  EXPECT_EQ(fldget(b, 0), "ONE ");
  fldput(a, 0, "TWO");
  ASSERT_EQ(dbfReplace(a), 0);
  ASSERT_EQ(dbfSkipTo(b, 1), 0);
  EXPECT_EQ(fldget(b, 0), "TWO ");
  ASSERT_EQ(dbfAppend(b), 0);
  fldput(b, 0, "NEW");
  ASSERT_EQ(dbfReplace(b), 0);
  ASSERT_EQ(dbfAppend(a), 0);  // after the record b appended, not over it
  EXPECT_EQ(a.rno, 3);
  ASSERT_EQ(dbfSkipTo(a, 2), 0);
  EXPECT_EQ(fldget(a, 0), "NEW ");
  EXPECT_EQ(dbfClose(a), 0);
  EXPECT_EQ(dbfClose(b), 0);
  EXPECT_EQ(ReadFile("T.dbf").size(), static_cast<size_t>(kDbfHeader + 3 * 5 + 1));
}
