// Failed writes: a table or index file that becomes read-only while open, and
// text and memory files that land on a full disk (/dev/full). Each failure stops
// the command with a message naming the file, and tables and indexes keep the
// state of the last completed record update.
#include <gtest/gtest.h>
#include <signal.h>
#include <sys/resource.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <filesystem>
#include <functional>
#include <sstream>
#include <vector>

#include "compiler/compile.h"
#include "db/db.h"
#include "db/ndx.h"
#include "shell/shell.h"
#include "support/testhook.h"
#include "support/wholefile.h"
#include "testutil.h"
#include "vm/run.h"
#include "vm/vars.h"

namespace {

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
    ASSERT_EQ(ndxMakeFile("S", "NAME", 'C', 5), 0);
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
  ASSERT_EQ(ndxMakeFile("K", "NAME", 'C', 5), 0);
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

// ---- files written whole ----

namespace {

struct Child {
  bool killed = false;
  std::string msg;  // the message the last command recorded
};

// Runs body in a child process: the text it gives back, and the child's status.
std::pair<std::string, int> InChild(const std::function<std::string()>& body) {
  int out[2];
  EXPECT_EQ(pipe(out), 0);
  std::fflush(nullptr);
  pid_t pid = fork();
  if (pid == 0) {
    close(out[0]);
    std::string text = body();
    ssize_t n = write(out[1], text.data(), text.size());
    _exit(n == static_cast<ssize_t>(text.size()) ? 0 : 1);
  }
  close(out[1]);
  std::string text;
  char buf[256];
  for (ssize_t n; (n = read(out[0], buf, sizeof buf)) > 0;) text.append(buf, static_cast<size_t>(n));
  close(out[0]);
  int status = 0;
  waitpid(pid, &status, 0);
  return {text, status};
}

// Runs commands in a child process, with a test hook armed or a file-size limit
// that stands for a full disk (writes past it fail), as the hook or the limit
// leaves it: killed, or ended with the last command's message.
Child RunChild(const std::vector<std::string>& cmds, const std::string& hook, long fsize) {
  auto [msg, status] = InChild([&] {
    if (fsize > 0) {
      signal(SIGXFSZ, SIG_IGN);
      struct rlimit rl = {static_cast<rlim_t>(fsize), static_cast<rlim_t>(fsize)};
      setrlimit(RLIMIT_FSIZE, &rl);
    }
    TestHookArm(hook);
    std::string last;
    for (const std::string& c : cmds) last = Cmd(c);
    TestHookArm("");
    return last;
  });
  Child c;
  c.msg = msg;
  c.killed = WIFSIGNALED(status) && WTERMSIG(status) == SIGKILL;
  return c;
}

}  // namespace

// A command that writes a file whole and is killed halfway, or fails on a full
// disk, leaves the file it was replacing exactly as it was; a temporary a kill
// left behind goes at the next start.
TEST(WholeFiles, KillsAndFullDisksLeaveTheOldFile) {
  const std::string big(200, 'X');
  struct Case {
    const char* what;
    std::vector<std::string> cmds;
    const char* hook;
    long fsize;
    const char* msg;  // for a child that is not killed
    std::vector<const char*> kept;
  };
  const std::vector<Case> cases = {
      {"REINDEX killed as it begins the new index", {"USE T INDEX TN", "REINDEX"}, "ndx-write:1:kill", 0, "", {"TN.ndx"}},
      {"INDEX ON killed halfway", {"USE T", "INDEX ON NAME TO TN"}, "ndx-write:20:kill", 0, "", {"TN.ndx"}},
      {"COPY over a table killed halfway", {"USE T", "COPY TO C"}, "dbf-write:50:kill", 0, "", {"C.dbf"}},
      {"SORT killed while it sorts", {"USE T", "SORT ON NAME TO C DESCENDING"}, "dbf-write:2500:kill", 0, "", {"C.dbf"}},
      {"SAVE killed as it replaces the file", {"STORE 2 TO V", "SAVE TO M"}, "whole-rename:1:kill", 0, "", {"M.mem"}},
      {"COPY onto a full disk", {"USE T", "COPY TO C"}, "", 4096, "CANNOT WRITE FILE C.dbf", {"C.dbf"}},
      {"COPY SDF onto a full disk", {"USE T", "COPY TO OLD.TXT SDF"}, "", 4096, "CANNOT WRITE FILE OLD.TXT", {"OLD.TXT"}},
      {"SAVE onto a full disk",
       {"STORE \"" + big + "\" TO A1", "STORE \"" + big + "\" TO A2", "STORE \"" + big + "\" TO A3",
        "STORE \"" + big + "\" TO A4", "STORE \"" + big + "\" TO A5", "SAVE TO M"},
       "", 1024, "SAVE FAILED ", {"M.mem"}},
      {"INDEX ON onto a full disk", {"USE T", "INDEX ON NAME TO TN"}, "", 4096, "CANNOT WRITE FILE TN.ndx", {"TN.ndx"}},
      {"TOTAL whose writes fail", {"USE T", "TOTAL TO C ON NAME"}, "dbf-write:20:fail", 0, "CANNOT WRITE FILE C.dbf", {"C.dbf"}},
      {"JOIN whose writes fail",
       {"SELECT SECONDARY", "USE T", "SELECT PRIMARY", "USE T", "JOIN TO C FOR P.NAME = S.NAME"},
       "dbf-write:20:fail", 0, "CANNOT WRITE FILE C.dbf", {"C.dbf"}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    TempDir tmp;
    MakeTable(1000);
    ASSERT_EQ(Cmd("COPY TO C FOR RECNO() < 5"), "");
    ASSERT_EQ(Cmd("STORE 1 TO V"), "");
    ASSERT_EQ(Cmd("SAVE TO M"), "");
    WriteFile("OLD.TXT", "old text\n");
    dbReset();
    std::vector<std::string> before;
    for (const char* f : c.kept) before.push_back(ReadFile(f));
    Child child = RunChild(c.cmds, c.hook, c.fsize);
    EXPECT_EQ(child.killed, std::string_view(c.hook).ends_with(":kill"));
    if (!child.killed) {
      EXPECT_EQ(child.msg, c.msg);
    }
    for (size_t i = 0; i < c.kept.size(); ++i) EXPECT_EQ(ReadFile(c.kept[i]), before[i]) << c.kept[i];
    if (!child.killed) {
      EXPECT_EQ(Temporaries(), 0);
    }
    WholeSweep(".");
    EXPECT_EQ(Temporaries(), 0);
    VarClear();
  }
}

// APPEND FROM killed between two records: every record the table counts is filled.
TEST(WholeFiles, AppendFromKilledLeavesNoCountedBlankRecord) {
  TempDir tmp;
  MakeTable(0);
  dbReset();
  WriteFile("IN.txt", "AAAA\nBBBB\nCCCC\n");
  for (int at = 1; at <= 8; ++at) {
    SCOPED_TRACE(at);
    Child child = RunChild({"USE T", "APPEND FROM IN SDF"}, "dbf-write:" + std::to_string(at) + ":kill", 0);
    EXPECT_TRUE(child.killed);
    DbfTable t;
    ASSERT_EQ(dbfOpen(t, "T"), 0);
    for (int r = 1; r <= t.rmax; ++r) {
      dbfSkipTo(t, r);
      EXPECT_NE(fldget(t, 0), "    ") << "record " << r;
    }
    dbfClose(t);
  }
}

// PACK killed at any write, or failing on one, leaves the table with either all its
// records or only its live ones, each once; the other area that has the table open
// sees the packed file.
TEST(WholeFiles, PackIsAllOrNothing) {
  TempDir tmp;
  MakeTable(3000);
  for (int r = 3; r <= 3000; r += 3) {
    ASSERT_EQ(Cmd("GOTO " + std::to_string(r)), "");
    ASSERT_EQ(Cmd("DELETE"), "");
  }
  dbReset();
  // The names a table holds, in file order, and the deleted ones.
  auto names = [](int& deleted) {
    DbfTable t;
    std::vector<std::string> out;
    deleted = 0;
    if (dbfOpen(t, "T") != 0) return out;
    for (int r = 1; r <= t.rmax; ++r) {
      dbfSkipTo(t, r);
      out.push_back(fldget(t, 0));
      deleted += dbfDELETED(t);
    }
    dbfClose(t);
    return out;
  };
  int deleted = 0;
  const std::vector<std::string> before = names(deleted);
  ASSERT_EQ(deleted, 1000);
  std::vector<std::string> live;
  for (int r = 1; r <= 3000; ++r)
    if (r % 3 != 0) live.push_back(before[static_cast<size_t>(r - 1)]);
  const std::string old = ReadFile("T.dbf");
  for (const char* hook : {"dbf-write:1:kill", "dbf-write:2:kill", "dbf-write:3:kill", "whole-rename:1:kill",
                           "dbf-write:1:fail", "dbf-write:3:fail"}) {
    SCOPED_TRACE(hook);
    Child child = RunChild({"USE T", "PACK"}, hook, 0);
    EXPECT_EQ(ReadFile("T.dbf"), old);
    if (!child.killed) {
      EXPECT_EQ(child.msg, "CANNOT WRITE FILE T.dbf");
    }
    WholeSweep(".");
  }
  // Killed or failing as it rebuilds the index over the packed table, PACK leaves
  // the table and the index as they were.
  const std::string oldIndex = ReadFile("TN.ndx");
  for (const char* hook : {"ndx-write:3:kill", "ndx-write:3:fail"}) {
    SCOPED_TRACE(hook);
    Child child = RunChild({"USE T INDEX TN", "PACK"}, hook, 0);
    EXPECT_EQ(ReadFile("T.dbf"), old);
    EXPECT_EQ(ReadFile("TN.ndx"), oldIndex);
    WholeSweep(".");
  }
  // Done, the index holds the packed records.
  EXPECT_EQ(RunChild({"USE T INDEX TN", "PACK"}, "", 0).msg, "");
  EXPECT_EQ(names(deleted), live);
  EXPECT_EQ(deleted, 0);
  std::vector<std::string> keys, want = live;
  std::istringstream walked(IndexOrder("TN"));
  for (std::string k; walked >> k;) keys.push_back(k);
  EXPECT_TRUE(std::is_sorted(keys.begin(), keys.end()));
  std::sort(keys.begin(), keys.end());
  std::sort(want.begin(), want.end());
  EXPECT_EQ(keys, want);
  // Packed with the table open in two areas: both go on with the packed file.
  WriteFile("T.dbf", old);
  dbReset();
  ASSERT_EQ(Cmd("USE T"), "");
  ASSERT_EQ(Cmd("SELECT B"), "");
  ASSERT_EQ(Cmd("USE T"), "");
  ASSERT_EQ(Cmd("PACK"), "");
  EXPECT_EQ(dbRMAX(1), 2000);
  EXPECT_EQ(dbRMAX(0), 2000);
  ASSERT_EQ(Cmd("SELECT A"), "");
  ASSERT_EQ(Cmd("GOTO 2000"), "");
  EXPECT_EQ(dbVal(0, 0), live.back());
  dbReset();
  EXPECT_EQ(names(deleted), live);
  EXPECT_EQ(Temporaries(), 0);
}

// ---- files that cannot be written ----

namespace {

// Runs commands in a child process that cannot write files without write
// permission (as root here, the child drops to an unprivileged user): each
// command's message and, after it, "count/record/first field/deleted" of the
// selected area, one line per command.
std::string RunReadOnly(const std::vector<std::string>& cmds) {
  auto [lines, status] = InChild([&] {
    if (geteuid() == 0 && (setresgid(65534, 65534, 65534) != 0 || setresuid(65534, 65534, 65534) != 0)) _exit(2);
    std::string text;
    for (const std::string& c : cmds) {
      text += Cmd(c);
      text += " " + std::to_string(dbRMAX(-1)) + "/" + std::to_string(dbRECNO(-1)) + "/" + dbVal(-1, 0) + "/" +
              std::to_string(dbDELETED(-1)) + "\n";
    }
    return text;
  });
  EXPECT_TRUE(WIFEXITED(status) && WEXITSTATUS(status) == 0) << status;
  return lines;
}

}  // namespace

// A table or index without write permission opens for reading: reading commands
// work, and every command that would write to it stops with "CANNOT WRITE FILE"
// and the name, changing nothing.
TEST(ReadOnlyFiles, ReadingWorksWritingIsRefused) {
  TempDir tmp;
  MakeTable(5);
  dbReset();
  const std::string table = ReadFile("T.dbf"), index = ReadFile("TN.ndx");
  std::filesystem::permissions(".", std::filesystem::perms(0755));
  struct Run {
    const char* what;
    int tableMode, indexMode;
    std::vector<std::string> cmds;
    const char* want;
  };
  const std::vector<Run> runs = {
      {"read-only table and index",
       0444,
       0444,
       {"USE T INDEX TN", "FIND \"R004\"", "SKIP", "REPLACE NAME WITH \"XXXX\"", "DELETE", "APPEND BLANK", "PACK", "REINDEX",
        "INDEX ON NAME TO TN", "USE"},
       " 5/1/R001/0\n"
       " 5/4/R004/0\n"
       " 5/5/R005/0\n"
       "CANNOT WRITE FILE T.dbf 5/5/R005/0\n"
       "CANNOT WRITE FILE T.dbf 5/5/R005/0\n"
       "CANNOT WRITE FILE T.dbf 5/5/R005/0\n"
       "CANNOT WRITE FILE T.dbf 5/5/R005/0\n"
       "CANNOT WRITE FILE TN.ndx 5/5/R005/0\n"
       "CANNOT WRITE FILE TN.ndx 5/5/R005/0\n"
       " 0/0//1\n"},
      {"read-only index of a writable table",
       0666,
       0444,
       {"USE T INDEX TN", "GOTO 2", "REPLACE NAME WITH \"XXXX\"", "APPEND BLANK", "PACK", "USE"},
       " 5/1/R001/0\n"
       " 5/2/R002/0\n"
       "CANNOT WRITE FILE TN.ndx 5/2/R002/0\n"
       "CANNOT WRITE FILE TN.ndx 5/2/R002/0\n"
       "CANNOT WRITE FILE TN.ndx 5/2/R002/0\n"
       " 0/0//1\n"},
  };
  for (const Run& r : runs) {
    SCOPED_TRACE(r.what);
    std::filesystem::permissions("T.dbf", std::filesystem::perms(r.tableMode));
    std::filesystem::permissions("TN.ndx", std::filesystem::perms(r.indexMode));
    EXPECT_EQ(RunReadOnly(r.cmds), r.want);
    EXPECT_EQ(ReadFile("T.dbf"), table);
    EXPECT_EQ(ReadFile("TN.ndx"), index);
    EXPECT_EQ(Temporaries(), 0);
  }
}
