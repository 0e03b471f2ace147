// Index files: B-trees of 512-byte pages whose leaves hold (key, record number)
// entries in key order. A handle remembers one position in its tree (the path from
// the root to the current entry) and holds one page in memory. Calls the data file,
// the file cache and locks, support and the recorded errors, and the hooks of
// db/dbhooks.h for key expressions and the trace.
#pragma once
#include <array>
#include <cstdio>
#include <memory>
#include <string>
#include <vector>

#include "db/datafile.h"
#include "db/dbhooks.h"
#include "db/filecache.h"
#include "db/filelock.h"

constexpr int kNdxPage = 512;
constexpr int kNdxMaxKey = 100;
constexpr int kNdxMaxExpr = 502;  // room for the key expression in the header, terminator included

// One page in memory, with room for one item more than a page holds (an item is
// inserted before a full page is split).
struct Node {
  int pno = 0;  // page number; 0 when nothing is loaded
  int n = 0;    // item count
  std::array<unsigned char, kNdxPage + kNdxMaxKey + 4> buf{};
  int nxt = 0;  // right-most child, 0 when none
  int itmlen = 0;
};

struct NdxFile {
  std::string fn;  // file name with extension, as given
  DataFile fp;     // null while closed
  int readonly = 0;  // opened for reading only: ndxAdd and ndxDel give -4
  FileStamp stamp;   // the file as this handle last saw it, for the work areas' locks
  KeptShare kept;    // its last shared lock, while that stays taken
  int root = 0;
  int pages = 0;
  char ktype = 'C';  // 'C' or 'N'
  int itmlen = 0;
  std::string expr;
  int keylen = 0;
  int maxitms = 0;
  // Current position: page and item index at each level, root first.
  int depth = 0;
  std::vector<int> nno, ino;
  Node node;   // the page of the deepest level
  KeyCodeRef code;  // the key expression, compiled at open (none when opened by ndxOpenFile)
  // Damage detection: set once the file shows an inconsistency; every later call
  // that needs the tree then fails.
  int bad = 0;
  int walkdir = 0;              // direction of the current run of steps (1, -1, 0 none)
  unsigned gen = 0;             // stamp of the current descent or run of steps
  std::vector<unsigned> seen;   // per page: the stamp of the last time it was entered
  FileCacheRef cache;           // the file's pages, shared with every handle on the same file
  int held = 0;                 // ndxHold was called: closing writes what is held
};

// 0; -1 cannot create or open, or the expression does not compile; -2 header
// unreadable; -3 the header contradicts the file; -5 the key expression does more
// than compute a key (runs a program, reads the keyboard, evaluates a text);
// -99 invalid key (type, width or an expression text of 502 characters or more).
int ndxCreate(NdxFile& h, const std::string& fn, const std::string& expr, char ktype, int width);
// An index that exists but cannot be opened for writing is opened for reading only.
int ndxOpen(NdxFile& h, const std::string& fn);
int ndxClose(NdxFile& h);  // 0; -4 when held pages did not reach the file
// For an index being built: its pages stay in memory until ndxClose hands them to
// the system.
void ndxHold(NdxFile& h);
int ndxTop(NdxFile& h);     // record number of the first entry; -2 empty; -1 closed
int ndxBottom(NdxFile& h);  // record number of the last entry; -1 empty or closed
int ndxFwd(NdxFile& h);     // next entry from the position; -1 at the end
int ndxBak(NdxFile& h);     // previous entry; -1 at the beginning
// First entry whose key matches text over min(len, key length) bytes (a numeric
// index compares whole numbers); below 1 when none.
int ndxFind(NdxFile& h, int len, const std::string& text);
// Positions on (key, rno): 0 found, 1 the key exists but not with rno, 2 no such
// key, -1 closed or damaged.
int ndxFindRno(NdxFile& h, int rno, const std::string& text);
// Inserts after the entries of equal key and leaves the position on the new entry:
// 0; -1 closed, damaged or rno outside 1..65535.
// -4 from ndxAdd and ndxDel: a write failed. The index is as it was before the call,
// unless the failure came halfway through a change of several pages: then it is
// marked damaged. Every page written is handed to the system before the call returns.
int ndxAdd(NdxFile& h, int rno, const std::string& text);
int ndxDel(NdxFile& h, int rno, const std::string& text);  // 0; -1 not in the index
std::string ndxGetFn(const NdxFile& h);
std::string ndxGetExpr(const NdxFile& h);
int ndxDamaged(const NdxFile& h);
void ndxForget(NdxFile& h);  // another process changed the file: what is cached of it goes  // 1 once the open file was found inconsistent
void ndxMarkDamaged(NdxFile& h);   // for an entry its caller found wrong (a record the table lacks)
// 1 when two open handles are one file.
int ndxSameFile(const NdxFile& a, const NdxFile& b);
// The trace of the index calls (2 and up) and of the pages read (5) or written (4),
// as reports (dbReport); returns the old trace level.
int ndxSetDbg(int level);

// Compiles a key expression into code through g_dbHooks: 0; -1 it does not compile
// (or there is no compiler to hand); -5 it does more than compute a key. The
// pending error of the running command stays as it was.
int ndxKeyCode(const std::string& expr, KeyCodeRef& code);

// The stored key for a key text: space-padded text, or the six-byte number.
std::string formatkey(const NdxFile& h, const std::string& text);

// The file layer beneath ndxCreate and ndxOpen, without compiling the key
// expression: writes a new empty index file, and opens one.
int ndxMakeFile(const std::string& fn, const std::string& expr, char ktype, int width);
int ndxOpenFile(NdxFile& h, const std::string& fn);
