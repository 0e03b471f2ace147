// Failed writes: a table or index file that becomes read-only while open, and
// text and memory files that land on a full disk (/dev/full). Each failure stops
// the command with a message naming the file, and tables and indexes keep the
// state of the last completed record update.
#include <gtest/gtest.h>
#include <signal.h>
#include <sys/resource.h>
#include <sys/wait.h>
#include <unistd.h>

#include <functional>
#include <vector>

#include "compiler/compile.h"
#include "db/db.h"
#include "db/ndx.h"
#include "shell/shell.h"
#include "testutil.h"
#include "vm/run.h"
#include "vm/vars.h"

namespace {

// Compiles and runs one command as the prompt does; the message it recorded.
std::string Cmd(const std::string& src) {
  std::vector<std::string> lines{src};
  Steps steps;
  errnum = 0;
  errmsg.reset();
  CaptureStdout out;
  if (doCompile(0, 1, lines, 10000, steps) == 0) {
    Stack stk = NewStack(101);
    doRun(steps, stk);
  }
  out.Take();
  std::string msg = errnum ? errmsg.value_or("") : "";
  errnum = 0;
  return msg;
}

// T.dbf: NAME C 4 with n records "R001", "R002", ...; TN.ndx on NAME.
void MakeTable(int n) {
  DbfTable t;
  ASSERT_EQ(dbfCreate(t, "T"), 0);
  dbfFld(t, 1, "NAME", 'C', 4, 0);
  dbfFld(t, 0, "", ' ', 0, 0);
  for (int r = 1; r <= n; ++r) {
    dbfAppend(t);
    char name[16];
    std::snprintf(name, sizeof name, "R%03d", r);
    fldput(t, 0, name);
    dbfReplace(t);
  }
  dbfClose(t);
  dbInit();
  ASSERT_EQ(Cmd("USE T"), "");
  ASSERT_EQ(Cmd("INDEX ON NAME TO TN"), "");
}

// Makes an open table's or index's stream read-only, as a file that became
// read-only is, and gives it back its writable stream afterwards.
template <typename Ptr>
struct ReadOnly {
  Ptr& fp;
  std::FILE* writable;
  ReadOnly(Ptr& f, const std::string& path) : fp(f), writable(f.release()) { fp.reset(std::fopen(path.c_str(), "rb")); }
  ~ReadOnly() { fp.reset(writable); }
};

// The names of the records in index order, walked through the index file itself.
std::string IndexOrder(const char* fn) {
  NdxFile h;
  if (ndxOpen(h, fn) != 0) return "?";
  std::string out;
  DbfTable t;
  dbfOpen(t, "T");
  for (int r = ndxTop(h); r > 0; r = ndxFwd(h)) {
    dbfSkipTo(t, r);
    out += fldget(t, 0) + " ";
  }
  dbfClose(t);
  ndxClose(h);
  return out;
}

std::string FileRecord(int r) {
  DbfTable t;
  dbfOpen(t, "T");
  dbfSkipTo(t, r);
  std::string v = fldget(t, 0);
  int n = t.rmax;
  dbfClose(t);
  return v + "/" + std::to_string(n);
}

}  // namespace

TEST(WriteFaults, ReplaceOnAReadOnlyTableStopsAndKeepsTheRecord) {
  TempDir tmp;
  MakeTable(3);
  ASSERT_EQ(Cmd("SET INDEX TO TN"), "");
  ASSERT_EQ(Cmd("GO 2"), "");
  {
    ReadOnly ro(db[0].table.fp, "T.dbf");
    EXPECT_EQ(Cmd("REPLACE NAME WITH \"AAAA\""), "CANNOT WRITE FILE T.dbf");
    EXPECT_EQ(dbVal(-1, 0), "R002");  // the buffer shows the record as the file holds it
    // A walk stops at its first failure.
    EXPECT_EQ(Cmd("DELETE ALL"), "CANNOT WRITE FILE T.dbf");
    EXPECT_EQ(dbRECNO(-1), 1);  // stopped on the first record in index order
    EXPECT_EQ(Cmd("APPEND BLANK"), "CANNOT WRITE FILE T.dbf");
    EXPECT_EQ(dbRMAX(-1), 3);
    EXPECT_EQ(Cmd("GO 1"), "");
    EXPECT_EQ(Cmd("DELETE"), "CANNOT WRITE FILE T.dbf");
    EXPECT_EQ(dbDELETED(-1), 0);
  }
  EXPECT_EQ(Cmd("USE"), "");
  EXPECT_EQ(FileRecord(1), "R001/3");
  EXPECT_EQ(FileRecord(2), "R002/3");
  EXPECT_EQ(IndexOrder("TN"), "R001 R002 R003 ");
}

TEST(WriteFaults, ReplaceOnAReadOnlyIndexUndoesTheRecordUpdate) {
  TempDir tmp;
  MakeTable(3);
  ASSERT_EQ(Cmd("SET INDEX TO TN"), "");
  ASSERT_EQ(Cmd("COPY TO SRC"), "");
  ASSERT_EQ(Cmd("GO 2"), "");
  {
    ReadOnly ro(db[0].ndx[0].fp, "TN.ndx");
    EXPECT_EQ(Cmd("REPLACE NAME WITH \"AAAA\""), "CANNOT WRITE FILE TN.ndx");
    EXPECT_EQ(dbVal(-1, 0), "R002");
    // The record APPEND FROM added is taken away again when it cannot be indexed.
    EXPECT_EQ(Cmd("APPEND FROM SRC"), "CANNOT WRITE FILE TN.ndx");
    EXPECT_EQ(dbRMAX(-1), 3);
  }
  EXPECT_EQ(Cmd("USE"), "");
  EXPECT_EQ(FileRecord(2), "R002/3");
  EXPECT_EQ(IndexOrder("TN"), "R001 R002 R003 ");
}

// An insert that must split pages makes room for them first: when that fails the
// index is untouched, as a full disk would leave it.
TEST(WriteFaults, IndexInsertNeedingASplitFailsBeforeChangingAnyPage) {
  TempDir tmp;
  auto key = [](int i) { return "K" + std::to_string(1000 + i); };
  // Which insert splits a leaf for the second time (the first split made the root).
  int split = 0;
  {
    ASSERT_EQ(_ndxMake("S", "NAME", 'C', 5), 0);
    NdxFile h;
    ASSERT_EQ(ndxOpen(h, "S"), 0);
    int splits = 0;
    for (int i = 1; splits < 2; ++i) {
      int pages = h.pages;
      ASSERT_EQ(ndxAdd(h, i, key(i)), 0);
      if (h.pages != pages && ++splits == 2) split = i;
    }
    ndxClose(h);
  }
  ASSERT_EQ(_ndxMake("K", "NAME", 'C', 5), 0);
  NdxFile h;
  ASSERT_EQ(ndxOpen(h, "K"), 0);
  for (int i = 1; i < split; ++i) ASSERT_EQ(ndxAdd(h, i, key(i)), 0);
  std::string before = ReadFile("K.ndx");
  {
    ReadOnly ro(h.fp, "K.ndx");
    EXPECT_EQ(ndxAdd(h, split, key(split)), -4);
    EXPECT_EQ(ndxDamaged(h), 0);
  }
  EXPECT_EQ(ReadFile("K.ndx"), before);
  // Still whole and usable: every entry in order, and the insert works now.
  ASSERT_EQ(ndxAdd(h, split, key(split)), 0);
  int n = 0;
  for (int r = ndxTop(h); r > 0; r = ndxFwd(h)) EXPECT_EQ(r, ++n);
  EXPECT_EQ(n, split);
  ndxClose(h);
}

// Files built whole (an index, a copy) keep their pages in memory until they are
// complete: pages that cannot be written then are still reported. A file size limit
// lets the header through and stops the rest.
TEST(WriteFaults, FilesBuiltWholeReportPagesThatCannotBeWritten) {
  TempDir tmp;
  MakeTable(20000);
  struct rlimit was;
  ASSERT_EQ(getrlimit(RLIMIT_FSIZE, &was), 0);
  auto sigWas = signal(SIGXFSZ, SIG_IGN);
  struct rlimit small = was;
  small.rlim_cur = 50000;
  ASSERT_EQ(setrlimit(RLIMIT_FSIZE, &small), 0);
  std::string index = Cmd("INDEX ON NAME TO BIG");
  std::string copy = Cmd("COPY TO C");
  setrlimit(RLIMIT_FSIZE, &was);
  signal(SIGXFSZ, sigWas);
  EXPECT_EQ(index, "CANNOT WRITE FILE BIG.ndx");
  EXPECT_EQ(copy, "CANNOT WRITE FILE C.dbf");
  dbReset();
}

TEST(WriteFaults, PackOnAReadOnlyTableKeepsEveryRecord) {
  TempDir tmp;
  MakeTable(3);
  ASSERT_EQ(Cmd("GO 1"), "");
  ASSERT_EQ(Cmd("DELETE"), "");
  {
    ReadOnly ro(db[0].table.fp, "T.dbf");
    EXPECT_EQ(Cmd("PACK"), "CANNOT WRITE FILE T.dbf");
    EXPECT_EQ(dbRMAX(-1), 3);
  }
  EXPECT_EQ(Cmd("USE"), "");
  EXPECT_EQ(FileRecord(1), "R001/3");
  EXPECT_EQ(FileRecord(2), "R002/3");
  EXPECT_EQ(FileRecord(3), "R003/3");
}

TEST(WriteFaults, TextAndMemoryFilesOnAFullDisk) {
  TempDir tmp;
  MakeTable(300);  // enough lines to fill a stdio buffer
  for (const char* f : {"FULL.TXT", "FULL.MEM", "FULL.DBF", "ALT.TXT"}) ASSERT_EQ(symlink("/dev/full", f), 0);
  EXPECT_EQ(Cmd("COPY TO FULL.TXT SDF"), "CANNOT WRITE FILE FULL.TXT");
  EXPECT_EQ(Cmd("COPY TO FULL.TXT SDF DELIMITED"), "CANNOT WRITE FILE FULL.TXT");
  EXPECT_EQ(Cmd("COPY TO FULL.DBF"), "CANNOT CREATE FILE FULL.DBF");
  EXPECT_EQ(Cmd("STORE 1 TO X"), "");
  EXPECT_EQ(Cmd("SAVE TO FULL"), "SAVE FAILED ");
  EXPECT_EQ(Cmd("SET ALTERNATE TO ALT.TXT"), "");
  EXPECT_EQ(Cmd("SET ALTERNATE ON"), "");
  EXPECT_EQ(Cmd("? 1"), "CANNOT WRITE FILE ALT.TXT");
  Cmd("SET ALTERNATE OFF");
  Cmd("SET ALTERNATE TO");
  dbReset();
}

// When a command that changed a table, an index or a memory file returns, its bytes
// are with the operating system: a process killed while it waits for a key after
// them loses nothing. The interactive loop runs in a child process fed through a
// pipe that stays open, so WAIT blocks until the child is killed.
TEST(Durability, ChangesSurviveAKillAfterTheCommand) {
  TempDir tmp;
  MakeTable(3);
  dbReset();
  int in[2], out[2];
  ASSERT_EQ(pipe(in), 0);
  ASSERT_EQ(pipe(out), 0);
  std::fflush(nullptr);
  pid_t pid = fork();
  ASSERT_GE(pid, 0);
  if (pid == 0) {
    dup2(in[0], 0);
    dup2(out[1], 1);
    close(in[1]);
    close(out[0]);
    xq7main(nullptr);
    _exit(0);
  }
  close(in[0]);
  close(out[1]);
  const std::string cmds =
      "USE T INDEX TN\nGO 2\nREPLACE NAME WITH \"NEW1\"\nAPPEND BLANK\nREPLACE NAME WITH \"NEW2\"\n"
      "STORE \"KEPT\" TO V\nSAVE TO M\nWAIT\n";
  ASSERT_EQ(write(in[1], cmds.data(), cmds.size()), static_cast<ssize_t>(cmds.size()));
  std::string seen;
  char buf[256];
  while (seen.find("WAITING") == std::string::npos) {
    ssize_t n = read(out[0], buf, sizeof buf);
    if (n <= 0) break;
    seen.append(buf, static_cast<size_t>(n));
  }
  kill(pid, SIGKILL);
  int status = 0;
  waitpid(pid, &status, 0);
  close(in[1]);
  close(out[0]);
  ASSERT_NE(seen.find("WAITING"), std::string::npos) << seen;
  ASSERT_TRUE(WIFSIGNALED(status));

  EXPECT_EQ(FileRecord(2), "NEW1/4");
  EXPECT_EQ(FileRecord(4), "NEW2/4");
  EXPECT_EQ(IndexOrder("TN"), "NEW1 NEW2 R001 R003 ");
  EXPECT_EQ(Cmd("RESTORE FROM M"), "");
  EXPECT_EQ(VarGet("V"), "KEPT");
  VarClear();
}

// A file that opens but cannot be read (a folder under the name) is refused, not
// taken as empty: DO runs none of it, APPEND FROM says so.
TEST(ReadFaults, UnreadableFilesAreRefused) {
  TempDir tmp;
  MakeTable(1);
  std::filesystem::create_directory("D.cmd");
  std::filesystem::create_directory("D.txt");
  EXPECT_EQ(Cmd("DO D"), "COMMAND FILE CANNOT BE FOUND\n DO CANCELLED");
  EXPECT_EQ(Cmd("APPEND FROM D SDF"), "CANNOT READ FILE D.txt");
  EXPECT_EQ(dbRMAX(-1), 1);
  dbReset();
}
