// The opcode table: every instruction word, the run loop's own included, with
// its handler and its stack effect, sorted as a case-insensitive comparison
// orders the words.
#include "vm/optable.h"

#include <iterator>

#include "vm/opcodes.h"

namespace {
// CALL, RET, DUP and JPX are never emitted by the compiler: the run loop keeps them
// for hand-built programs.
constexpr OpEntry kOps[] = {
    {":", OK_MARK, nullptr, 0, "-- (writes the source line with ECHO, stops with STEP)"},
    {"=ABS", OK_HANDLER, OpFnAbs, 1, "n 1 -- |n|"},
    {"=ASC", OK_HANDLER, OpFnAsc, 1, "s 1 -- code"},
    {"=CHR", OK_HANDLER, OpFnChr, 1, "n 1 -- s"},
    {"=COLOR", OK_HANDLER, OpFnColor, 1, "n 1 -- escape"},
    {"=DATE", OK_HANDLER, OpFnDate, 1, "0 -- dd/mm/yy"},
    {"=DELETED", OK_HANDLER, OpFnDeleted, 1, "0 -- flag"},
    {"=DIR", OK_HANDLER, OpFnDir, 1, "pattern 1 -- name"},
    {"=EOF", OK_HANDLER, OpFnEof, 1, "0 -- flag"},
    {"=EVAL", OK_HANDLER, OpFnEval, 1, "text -- value"},
    {"=INKEY", OK_HANDLER, OpFnInKey, 1, "0 -- key"},
    {"=INSTR", OK_HANDLER, OpFnInstr, 1, "hay needle 2 -- position"},
    {"=INT", OK_HANDLER, OpFnInt, 1, "n 1 -- integer part"},
    {"=LCASE", OK_HANDLER, OpFnLCase, 1, "s 1 -- lower"},
    {"=LEFT", OK_HANDLER, OpFnLeft, 1, "s len 2 -- head"},
    {"=LEN", OK_HANDLER, OpFnLen, 1, "s 1 -- length"},
    {"=MID", OK_HANDLER, OpFnMid, 1, "s start len 3 -- part"},
    {"=RECNO", OK_HANDLER, OpFnRecno, 1, "0 -- record number"},
    {"=RIGHT", OK_HANDLER, OpFnRight, 1, "s len 2 -- tail"},
    {"=RND", OK_HANDLER, OpFnRnd, 1, "[x] count -- random"},
    {"=RUN", OK_HANDLER, OpFnRun, 1, "prog args [mode] count -- exit code"},
    {"=SDIR", OK_HANDLER, OpFnSDir, 1, "pattern 1 -- folder"},
    {"=SQR", OK_HANDLER, OpFnSqr, 1, "n 1 -- root"},
    {"=STR", OK_HANDLER, OpFnStr, 1, "n [width [dec]] count -- text"},
    {"=TRIM", OK_HANDLER, OpFnTrim, 1, "s 1 -- trimmed"},
    {"=TYPE3", OK_HANDLER, OpFnType3, 1, "text 1 -- type letter"},
    {"=UCASE", OK_HANDLER, OpFnUCase, 1, "s 1 -- upper"},
    {"=VAL", OK_HANDLER, OpFnVal, 1, "s 1 -- n"},
    {"ACCEPT", OK_HANDLER, OpAccept, 1, "prompt -- reply"},
    {"ADD", OK_HANDLER, OpAdd, 2, "a b -- a+b"},
    {"ADDREC", OK_HANDLER, OpAddRec, 1, "carry --"},
    {"AND", OK_HANDLER, OpAnd, 2, "a b -- a.AND.b"},
    {"APNDDBF", OK_HANDLER, OpApndDbf, 2, "file for --"},
    {"APNDSDF", OK_HANDLER, OpApndSdf, 3, "file for delimiter --"},
    {"BROWSE", OK_HANDLER, OpBrowse, 1, "flag --"},
    {"CALL", OK_CALL, nullptr, 0, "-- (pc = address, return address saved)"},
    {"CANCEL", OK_HANDLER, OpCancel, 0, "-- (stops every run)"},
    {"CLALL", OK_HANDLER, OpClAll, 0, "--"},
    {"CLEOL", OK_HANDLER, OpClEol, 2, "row col --"},
    {"CLGETS", OK_HANDLER, OpClGets, 0, "--"},
    {"CLMEM", OK_HANDLER, OpClMem, 0, "--"},
    {"CLS", OK_HANDLER, OpCls, 0, "--"},
    {"CMP", OK_CMP, nullptr, 2, "a b -- a relation b"},
    {"CONTINUE", OK_HANDLER, OpContinue, 0, "--"},
    {"COUNT1", OK_HANDLER, OpCount1, 4, "start count for var --"},
    {"CPYDEF", OK_HANDLER, OpCpyDef, 1, "file names... n --"},
    {"CPYXQ7", OK_HANDLER, OpCpyXq7, 4, "file start count names... n for sdf delimiter --"},
    {"CREATE", OK_HANDLER, OpCreate, 1, "file --"},
    {"DEC", OK_HANDLER, OpDec, 1, "n -- n-1"},
    {"DEL", OK_HANDLER, OpDel, 1, "file --"},
    {"DEL1", OK_HANDLER, OpDel1, 3, "start count for --"},
    {"DGOTO", OK_HANDLER, OpDGoto, 1, "record --"},
    {"DIV", OK_HANDLER, OpDiv, 2, "a b -- a/b"},
    {"DOCMD", OK_HANDLER, OpDoCmd, 1, "file --"},
    {"DSP", OK_HANDLER, OpDsp, 1, "exprs... k --"},
    {"DSPDBF", OK_HANDLER, OpDspDbf, 0, "--"},
    {"DSPFN", OK_HANDLER, OpDspFn, 1, "pattern --"},
    {"DSPMEM", OK_HANDLER, OpDspMem, 0, "--"},
    {"DSPSTAT", OK_HANDLER, OpDspStat, 0, "--"},
    {"DSPSTR", OK_HANDLER, OpDspStr, 0, "--"},
    {"DUP", OK_DUP, nullptr, 0, "a .. -- a .. a (the value n places down)"},
    {"EDIT", OK_HANDLER, OpEdit, 0, "--"},
    {"END", OK_STOP, nullptr, 0, "-- (ends this run)"},
    {"FIND", OK_HANDLER, OpFind, 1, "key --"},
    {"GET", OK_HANDLER, OpGet, 4, "row col name picture -- row col"},
    {"GETV", OK_HANDLER, OpGetV, 1, "name [i [j]] count -- value"},
    {"HELP", OK_HANDLER, OpHelp, 1, "topic --"},
    {"INC", OK_HANDLER, OpInc, 1, "n -- n+1"},
    {"INPUT", OK_HANDLER, OpInput, 1, "prompt -- value"},
    {"JOIN", OK_HANDLER, OpJoin, 1, "file for names... n --"},
    {"JP", OK_JP, nullptr, 0, "-- (pc = address)"},
    {"JPF", OK_JPF, nullptr, 1, "flag -- (pc = address when false)"},
    {"JPX", OK_JPX, nullptr, 2, "addresses... count index -- (pc = the index-th address)"},
    {"LBL", OK_LBL, nullptr, 0, "-- (writes the label number)"},
    {"LIST", OK_HANDLER, OpList, 4, "exprs... k start count for --"},
    {"LOCATE", OK_HANDLER, OpLocate, 2, "start count for --"},
    {"MDCOMM", OK_HANDLER, OpMdComm, 1, "file --"},
    {"MDSTRU", OK_HANDLER, OpMdStru, 0, "--"},
    {"MSAVE", OK_HANDLER, OpMSave, 3, "file pattern like --"},
    {"MUL", OK_HANDLER, OpMul, 2, "a b -- a*b"},
    {"NDX", OK_HANDLER, OpNdx, 2, "key file --"},
    {"NEG", OK_HANDLER, OpNeg, 1, "a -- -a"},
    {"NOT", OK_HANDLER, OpNot, 1, "a -- .NOT.a"},
    {"OPT", OK_HANDLER, OpOpt, 2, "name [value] n --"},
    {"OR", OK_HANDLER, OpOr, 2, "a b -- a.OR.b"},
    {"PACK", OK_HANDLER, OpPack, 0, "--"},
    {"POP", OK_POP, nullptr, 0, "a... -- (n values dropped)"},
    {"POW", OK_HANDLER, OpPow, 2, "a b -- a^b"},
    {"PR", OK_HANDLER, OpPr, 1, "value --"},
    {"PRAT", OK_HANDLER, OpPrAt, 2, "row col --"},
    {"PRLN", OK_HANDLER, OpPrLn, 0, "--"},
    {"PUSH", OK_PUSH, nullptr, 0, "-- operand"},
    {"PUTV", OK_HANDLER, OpPutV, 1, "value name [i [j]] count --"},
    {"QUIT", OK_HANDLER, OpQuit, 0, "--"},
    {"READ", OK_HANDLER, OpRead, 0, "--"},
    {"RECALL1", OK_HANDLER, OpRecall1, 3, "start count for --"},
    {"REINDEX", OK_HANDLER, OpReindex, 0, "--"},
    {"RELEASE", OK_HANDLER, OpRelease, 1, "(pattern flag)... n --"},
    {"REMOVE", OK_HANDLER, OpRemove, 0, "--"},
    {"REN", OK_HANDLER, OpRen, 2, "from to --"},
    {"RESET", OK_HANDLER, OpReset, 1, "value --"},
    {"RESTORE", OK_HANDLER, OpRestore, 3, "file pattern like --"},
    {"RET", OK_RET, nullptr, 0, "-- (pc = the saved return address)"},
    {"RETURN", OK_HANDLER, OpReturn, 0, "-- (ends this run)"},
    {"S2N", OK_HANDLER, OpS2N, 1, "text -- typed value"},
    {"SAY", OK_HANDLER, OpSay, 3, "row col value -- row col"},
    {"SELECT", OK_HANDLER, OpSelect, 1, "area --"},
    {"SETFLD", OK_HANDLER, OpSetFld, 2, "value name --"},
    {"SETNDX", OK_HANDLER, OpSetNdx, 1, "files... n --"},
    {"SKIP", OK_HANDLER, OpSkip, 1, "n --"},
    {"SORT", OK_HANDLER, OpSort, 3, "file to key --"},
    {"STOP", OK_STOP, nullptr, 0, "-- (ends this run)"},
    {"STORE", OK_HANDLER, OpStore, 1, "value name [i [j]] count --"},
    {"SUB", OK_HANDLER, OpSub, 2, "a b -- a-b"},
    {"SUM1", OK_HANDLER, OpSum1, 5, "exprs... k start count for vars... m --"},
    {"TOTAL", OK_HANDLER, OpTotal, 1, "file key names... n --"},
    {"UPDATE", OK_HANDLER, OpUpdate, 1, "file key names... a names... r names... w --"},
    {"UPDREC0", OK_HANDLER, OpUpdRec0, 0, "--"},
    {"UPDREC2", OK_HANDLER, OpUpdRec2, 0, "--"},
    {"USE", OK_HANDLER, OpUse, 1, "file --"},
    {"WAIT", OK_HANDLER, OpWait, 1, "[name] flag --"},
};

// Folds ASCII letters by arithmetic, 'A' (65) to 'a' (97), and leaves digits, '=' and ':' as they
// are. It is constexpr, which std::tolower is not, so the table can be checked while compiling,
// and the result does not depend on the locale.
constexpr char lower(char c) { return c >= 'A' && c <= 'Z' ? static_cast<char>(c + 32) : c; }

// Orders two zero-terminated words ignoring case: -1, 0 or 1. Both the compile-time check of the
// table and the search in OpFind use it, so the order the table is checked for is the very order
// the search relies on. A change here changes both.
constexpr int compareWords(const char* a, const char* b) {
  for (;; ++a, ++b) {
    // Folding to lower case, not upper, also fixes where a character between 'Z' and 'a', such as
    // '_', would sort: before the letters.
    char x = lower(*a), y = lower(*b);
    // The terminating zero takes part in the comparison, so a word sorts before its own
    // extensions: for "DEL" and "DEL1" the fourth step compares 0 with '1' and gives -1. When both
    // words end together x is 0 and equal to y, which gives 0 and keeps the loop from running past
    // the ends.
    if (x != y || x == 0) return x < y ? -1 : x > y ? 1 : 0;
  }
}

// Compares each row with the one before it. Equal neighbours fail as well as reversed ones, so a
// table that passes has no word twice, not even in two spellings that differ only in case.
constexpr bool sorted() {
  for (size_t i = 1; i < std::size(kOps); ++i)
    if (compareWords(kOps[i - 1].word, kOps[i].word) >= 0) return false;
  return true;
}

// A row added in the wrong place stops the build here. Without this the binary search in OpFind
// could miss words that are in the table.
static_assert(sorted(), "the opcode table must be sorted by word, ignoring case");
}  // namespace

// The span views the constant array itself, which lives as long as the program, so callers may
// keep it. An index returned by OpFind counts rows in this same span.
std::span<const OpEntry> OpTable() { return kOps; }

// Decides by handler address, not by word or kind. Rows that the run loop carries out itself, such
// as JP or PUSH, have a null handler, match nothing in the list and give false.
bool OpWaitsLong(const OpEntry& e) {
  // The list is kept by hand and nothing checks it against the table: a new handler that belongs
  // here must be added, or its row gives false.
  static constexpr OpHandler kLong[] = {OpAccept, OpInput,  OpWait,   OpRead,  OpEdit,  OpBrowse,
                                        OpMdComm, OpMdStru, OpCreate, OpDoCmd, OpFnRun};
  for (OpHandler h : kLong)
    if (e.handler == h) return true;
  return false;
}

// Binary search for a word, giving its row index in the table or -1. With 121 rows, "add" is first
// compared with row 60, "DUP", and sorts before it, so hi becomes 59; the next probe is row 29,
// "ADD", and 29 is returned.
int OpFind(std::string_view word) {
  int lo = 0, hi = static_cast<int>(std::size(kOps)) - 1;
  // compareWords reads up to a terminating zero, which a string_view need not have, so the word is
  // copied into a string that ends with one.
  std::string w(word);
  // If the word is in the table, its row lies between lo and hi, both included. Each miss moves
  // one bound past mid, so the range shrinks every time and the loop ends.
  while (lo <= hi) {
    int mid = lo + (hi - lo) / 2;
    int c = compareWords(w.c_str(), kOps[mid].word);
    // Words with a handler are found in any case, but the run loop's own words only when spelled
    // exactly as in the table: "add" finds ADD, while "push" gives -1 and "PUSH" its row. Giving
    // up at once is right, since no other row can equal the word ignoring case.
    if (c == 0) return kOps[mid].kind == OK_HANDLER || word == kOps[mid].word ? mid : -1;
    if (c < 0)
      hi = mid - 1;
    else
      lo = mid + 1;
  }
  // Reached when the bounds have crossed. An empty word ends here too: it sorts before every row,
  // so hi sinks to -1.
  return -1;
}
