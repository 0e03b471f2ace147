// Two and three processes on one table and its index: appenders that lose no
// record and keep the shared index whole, and a reader that never sees damage.
#include <gtest/gtest.h>
#include <fcntl.h>
#include <sys/wait.h>
#include <unistd.h>

#include <map>
#include <string>
#include <vector>

#include "db/db.h"
#include "db/ndx.h"
#include "testutil.h"

namespace {

// Runs one command in a child process; the child's exit status is 0 when the
// command recorded no message, 1 otherwise (the message goes to standard error).
pid_t Spawn(const std::string& cmd) {
  std::fflush(nullptr);
  pid_t pid = fork();
  if (pid == 0) {
    dbInit();
    std::string msg = Cmd(cmd);
    if (!msg.empty()) std::fprintf(stderr, "%s: %s\n", cmd.c_str(), msg.c_str());
    std::fflush(nullptr);
    _exit(msg.empty() ? 0 : 1);
  }
  return pid;
}

int Wait(pid_t pid) {
  int status = 0;
  waitpid(pid, &status, 0);
  return WIFEXITED(status) ? WEXITSTATUS(status) : 128 + WTERMSIG(status);
}

}  // namespace

TEST(SharedFiles, AppendersKeepEveryRecordAndTheIndexAReaderSeesNoDamage) {
  TempDir tmp;
  dbReset();
  {
    DbfTable t;
    ASSERT_EQ(dbfCreate(t, "T"), 0);
    dbfFld(t, 1, "NAME", 'C', 6, 0);
    dbfFld(t, 0, "", ' ', 0, 0);
    dbfClose(t);
  }
  ASSERT_EQ(Cmd("USE T"), "");
  ASSERT_EQ(Cmd("INDEX ON NAME TO TN"), "");
  dbReset();
  const int n = 800;
  for (const char* who : {"A", "B"}) {
    WriteFile(std::string("W") + who + ".cmd",
              std::string("USE T INDEX TN\nSTORE 0 TO N\nDO WHILE N < ") + std::to_string(n) +
                  "\nSTORE N + 1 TO N\nAPPEND BLANK\nREPLACE NAME WITH \"" + who + "\" + STR(N, 5)\nENDDO\n");
  }
  // The reader walks the whole index again and again while the others append.
  WriteFile("R.cmd", "USE T INDEX TN\nSTORE 0 TO K\nDO WHILE K < 60\nSTORE K + 1 TO K\nGO TOP\nCOUNT TO C\nENDDO\n");
  pid_t a = Spawn("DO WA"), b = Spawn("DO WB"), r = Spawn("DO R");
  EXPECT_EQ(Wait(a), 0);
  EXPECT_EQ(Wait(b), 0);
  EXPECT_EQ(Wait(r), 0);
  // Every record once, and the index holds each of them once, in key order.
  DbfTable t;
  ASSERT_EQ(dbfOpen(t, "T"), 0);
  EXPECT_EQ(t.rmax, 2 * n);
  std::map<std::string, int> names;
  for (int rno = 1; rno <= t.rmax; ++rno) {
    dbfSkipTo(t, rno);
    ++names[fldget(t, 0)];
  }
  EXPECT_EQ(names.size(), static_cast<size_t>(2 * n));
  NdxFile h;
  ASSERT_EQ(ndxOpen(h, "TN"), 0);
  std::vector<std::string> walked;
  for (int rno = ndxTop(h); rno > 0; rno = ndxFwd(h)) {
    dbfSkipTo(t, rno);
    walked.push_back(fldget(t, 0));
  }
  EXPECT_FALSE(ndxDamaged(h));
  std::vector<std::string> sorted;
  for (const auto& [name, count] : names) sorted.push_back(name);
  EXPECT_EQ(walked, sorted);
  ndxClose(h);
  dbfClose(t);
}

// Another process packs the table this one has open with its index: the next read
// here opens the packed files and walks their records.
TEST(SharedFiles, FilesPackedByAnotherProcessAreOpenedAgain) {
  TempDir tmp;
  {
    DbfTable t;
    ASSERT_EQ(dbfCreate(t, "T"), 0);
    dbfFld(t, 1, "NAME", 'C', 4, 0);
    dbfFld(t, 0, "", ' ', 0, 0);
    for (const char* name : {"EEEE", "AAAA", "DDDD", "BBBB", "CCCC"}) {
      dbfAppend(t);
      fldput(t, 0, name);
      if (name[0] == 'A' || name[0] == 'D') t.row[0] = '*';
      dbfReplace(t);
    }
    dbfClose(t);
  }
  dbReset();
  ASSERT_EQ(Cmd("USE T"), "");
  ASSERT_EQ(Cmd("INDEX ON NAME TO TN"), "");
  ASSERT_EQ(Cmd("USE T INDEX TN"), "");
  EXPECT_EQ(dbRMAX(-1), 5);
  WriteFile("P.cmd", "USE T INDEX TN\nPACK\n");
  EXPECT_EQ(Wait(Spawn("DO P")), 0);
  ASSERT_EQ(Cmd("GO TOP"), "");
  std::string walked;
  for (int i = 0; i < 10 && !dbEOF(-1); ++i) {
    walked += dbVal(-1, 0) + " ";
    dbSkip(-1, 1);
  }
  EXPECT_EQ(walked, "BBBB CCCC EEEE ");
  EXPECT_EQ(dbRMAX(-1), 3);
  EXPECT_EQ(dbNdxDamaged(-1), -1);
  dbReset();
}

namespace {

// Whether another process could take the file exclusively just now.
bool OtherCanWrite(const char* path) {
  std::fflush(nullptr);
  pid_t pid = fork();
  if (pid == 0) {
    int fd = open(path, O_RDWR);
    struct flock f = {};
    f.l_type = F_WRLCK;
    f.l_whence = SEEK_SET;
    _exit(fd >= 0 && fcntl(fd, F_SETLK, &f) == 0 ? 0 : 1);
  }
  return Wait(pid) == 0;
}

DataFile OpenRw(const char* path) { return DataFile(std::fopen(path, "r+b")); }

}  // namespace

// A read lets go of its file only when the step that read it ends; a step that
// waits for the user, and closing the file, let go at once.
TEST(SharedFiles, ReadLocksLastTheWholeStep) {
  TempDir tmp;
  WriteFile("A", "a");
  DataFile fp = OpenRw("A");
  ASSERT_TRUE(fp);
  FileStamp seen;
  FileLock l;
  {
    FileHold step(true);
    flLock(l, fp.get(), false, seen);
    flUnlock(l, fp.get(), false, seen);
    EXPECT_FALSE(OtherCanWrite("A")) << "kept for the rest of the step";
    EXPECT_EQ(flLock(l, fp.get(), false, seen), FileSeen::Same);
    flUnlock(l, fp.get(), false, seen);
    {
      FileHold user(false);
      EXPECT_TRUE(OtherCanWrite("A")) << "a step waiting for the user keeps nothing";
      flLock(l, fp.get(), false, seen);
      flUnlock(l, fp.get(), false, seen);
      EXPECT_TRUE(OtherCanWrite("A"));
    }
    flLock(l, fp.get(), false, seen);
    flUnlock(l, fp.get(), false, seen);
    {
      FileHold nested(true);
    }
    EXPECT_FALSE(OtherCanWrite("A")) << "only the outermost end lets go";
    // Closing the handle drops the lock: opened again, the file is locked anew.
    fp.reset();
    fp = OpenRw("A");
    seen = FileStamp{};
    flLock(l, fp.get(), false, seen);
    EXPECT_FALSE(OtherCanWrite("A"));
    flUnlock(l, fp.get(), false, seen);
  }
  EXPECT_TRUE(OtherCanWrite("A"));
  flLock(l, fp.get(), false, seen);
  flUnlock(l, fp.get(), false, seen);
  EXPECT_TRUE(OtherCanWrite("A")) << "outside a step a read lets go at once";
}

// The steps of a run keep a read's lock from one step to the next, but only for a
// few milliseconds, never while a step waits for the user, and not past the run.
TEST(SharedFiles, ARunKeepsReadLocksBetweenStepsForAShortWhile) {
  TempDir tmp;
  WriteFile("A", "a");
  DataFile fp = OpenRw("A");
  ASSERT_TRUE(fp);
  FileStamp seen;
  FileLock l;
  auto readStep = [&] {
    FileHold step(true);
    flLock(l, fp.get(), false, seen);
    flUnlock(l, fp.get(), false, seen);
  };
  {
    StepsHold run;
    readStep();
    flStepDone();
    EXPECT_FALSE(OtherCanWrite("A")) << "kept for the next step";
    usleep(30000);
    readStep();
    flStepDone();
    EXPECT_TRUE(OtherCanWrite("A")) << "let go once kept long enough";
    readStep();
    flStepDone();
    EXPECT_FALSE(OtherCanWrite("A")) << "taken anew by the next read";
    {
      FileHold user(false);
      EXPECT_TRUE(OtherCanWrite("A")) << "a step waiting for the user keeps nothing";
      readStep();
      EXPECT_TRUE(OtherCanWrite("A")) << "nor do the holds of its steps";
      {
        StepsHold nested;  // a program the waiting step runs
        readStep();
        EXPECT_FALSE(OtherCanWrite("A"));
      }
      EXPECT_TRUE(OtherCanWrite("A")) << "its end lets go";
    }
    readStep();
    EXPECT_FALSE(OtherCanWrite("A"));
    flLetGoKept();
    EXPECT_TRUE(OtherCanWrite("A")) << "before a question between steps";
    readStep();
    EXPECT_FALSE(OtherCanWrite("A"));
  }
  EXPECT_TRUE(OtherCanWrite("A")) << "the end of the run lets go";
}

// This process keeps A from its last read and wants B, which another process holds
// while it waits for A: the kept lock goes first, so neither waits for ever.
TEST(SharedFiles, WaitingForALockLetsGoOfKeptOnes) {
  TempDir tmp;
  WriteFile("A", "a");
  WriteFile("B", "b");
  DataFile a = OpenRw("A"), b = OpenRw("B");
  ASSERT_TRUE(a && b);
  FileStamp seenA, seenB;
  FileLock la, lb;
  FileHold step(true);
  flLock(la, a.get(), false, seenA);
  flUnlock(la, a.get(), false, seenA);
  int ready[2];
  ASSERT_EQ(pipe(ready), 0);
  std::fflush(nullptr);
  pid_t pid = fork();
  if (pid == 0) {
    alarm(5);
    int fa = open("A", O_RDWR), fb = open("B", O_RDWR);
    struct flock f = {};
    f.l_type = F_WRLCK;
    f.l_whence = SEEK_SET;
    if (fcntl(fb, F_SETLK, &f) != 0) _exit(2);
    if (write(ready[1], "x", 1) != 1) _exit(2);
    if (fcntl(fa, F_SETLKW, &f) != 0) _exit(3);
    _exit(0);
  }
  char c;
  ASSERT_EQ(read(ready[0], &c, 1), 1);
  flLock(lb, b.get(), true, seenB);
  flUnlock(lb, b.get(), true, seenB);
  EXPECT_EQ(Wait(pid), 0);
  close(ready[0]);
  close(ready[1]);
}

// A lock on a file the process holds already (for another handle, or kept for the
// step) is taken without asking the system again, yet a handle that has not seen
// the last change to the file is still told of it, once.
TEST(SharedFiles, AFileLockedAlreadyStillShowsAChangeAHandleMissed) {
  TempDir tmp;
  WriteFile("A", "a");
  DataFile writer = OpenRw("A"), reader = OpenRw("A");
  ASSERT_TRUE(writer && reader);
  FileStamp seenW, seenR;
  FileLock lw, lr;
  flLock(lr, reader.get(), false, seenR);
  flUnlock(lr, reader.get(), false, seenR);
  flLock(lw, writer.get(), true, seenW);
  ASSERT_EQ(pwrite(fileno(writer.get()), "bc", 2, 1), 2);
  flUnlock(lw, writer.get(), true, seenW);
  for (bool kept : {false, true}) {
    SCOPED_TRACE(kept ? "kept for the step" : "held by the other handle");
    FileHold step(true);
    FileStamp seen = seenR;
    flLock(lw, writer.get(), false, seenW);
    if (kept) flUnlock(lw, writer.get(), false, seenW);
    EXPECT_EQ(flLock(lr, reader.get(), false, seen), FileSeen::Changed);
    flUnlock(lr, reader.get(), false, seen);
    EXPECT_EQ(seen, seenW);
    EXPECT_EQ(flLock(lr, reader.get(), false, seen), FileSeen::Same);
    flUnlock(lr, reader.get(), false, seen);
    if (!kept) flUnlock(lw, writer.get(), false, seenW);
    EXPECT_FALSE(OtherCanWrite("A"));
  }
  EXPECT_TRUE(OtherCanWrite("A"));
}

// A walk through a table in file order takes its lock once for the whole step; what
// another area adds meanwhile, and a lock let go in the middle of the step, are
// still seen at the next record.
TEST(SharedFiles, AWalkInOneStepSeesWhatChangesItsLock) {
  TempDir tmp;
  {
    DbfTable t;
    ASSERT_EQ(dbfCreate(t, "T"), 0);
    dbfFld(t, 1, "NAME", 'C', 4, 0);
    dbfFld(t, 0, "", ' ', 0, 0);
    for (const char* name : {"AAAA", "BBBB"}) {
      dbfAppend(t);
      fldput(t, 0, name);
      dbfReplace(t);
    }
    dbfClose(t);
  }
  dbReset();
  ASSERT_EQ(dbOpen(0, "T"), 0);
  ASSERT_EQ(dbOpen(1, "T"), 0);
  {
    FileHold step(true);
    dbTop(0);
    dbSkip(0, 1);
    EXPECT_EQ(dbVal(0, 0), "BBBB");
    // The other area adds a record: this one's next move finds it.
    ASSERT_EQ(dbAppend(1), 0);
    ASSERT_EQ(dbSetVal(1, 0, "CCCC"), 0);
    ASSERT_EQ(dbReplace(1), 0);
    dbSkip(0, 1);
    EXPECT_FALSE(dbEOF(0));
    EXPECT_EQ(dbVal(0, 0), "CCCC");
    {
      FileHold user(false);
    }
    EXPECT_TRUE(OtherCanWrite("T.dbf")) << "let go while the step waited for the user";
    dbSkip(0, -1);
    EXPECT_FALSE(OtherCanWrite("T.dbf")) << "the next move takes the lock again";
    EXPECT_EQ(dbVal(0, 0), "BBBB");
  }
  EXPECT_TRUE(OtherCanWrite("T.dbf"));
  dbReset();
}
