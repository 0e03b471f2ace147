// The opcode handlers, one per instruction word of the opcode table, declared
// together so that the table in optable.cpp can name them all. Each group is
// defined by the module of its commands. Each declaration gives its word and its
// stack effect as the table does: the operands it takes, deepest first, "--",
// then what it leaves; "names... n" is a name list with its count. Calls nothing: only declares.
#pragma once
#include "vm/run.h"

// Operators; OpCmp runs the built-in CMP with its relation operand, numbered
// LE, GE, NE, EQ, LT, GT from 0 (-1: none of them)
int OpCmp(int relation, int sp, Stack& stk);  // CMP: a b -- a relation b
// CMP on two values: a becomes the logical "a relation b".
void CmpValues(int relation, Value& a, Value& b);
int OpAdd(int sp, Stack& stk);  // ADD: a b -- a+b
int OpAnd(int sp, Stack& stk);  // AND: a b -- a.AND.b
int OpDec(int sp, Stack& stk);  // DEC: n -- n-1
int OpDiv(int sp, Stack& stk);  // DIV: a b -- a/b
int OpGetV(int sp, Stack& stk);  // GETV: name [i [j]] count -- value
int OpInc(int sp, Stack& stk);  // INC: n -- n+1
int OpMul(int sp, Stack& stk);  // MUL: a b -- a*b
int OpNeg(int sp, Stack& stk);  // NEG: a -- -a
int OpNot(int sp, Stack& stk);  // NOT: a -- .NOT.a
int OpOr(int sp, Stack& stk);  // OR: a b -- a.OR.b
int OpPow(int sp, Stack& stk);  // POW: a b -- a^b
int OpPutV(int sp, Stack& stk);  // PUTV: value name [i [j]] count --
int OpS2N(int sp, Stack& stk);  // S2N: text -- typed value
int OpStore(int sp, Stack& stk);  // STORE: value name [i [j]] count --
int OpSub(int sp, Stack& stk);  // SUB: a b -- a-b

// Built-in functions
int OpFnAbs(int sp, Stack& stk);  // =ABS: n 1 -- |n|
int OpFnAsc(int sp, Stack& stk);  // =ASC: s 1 -- code
int OpFnChr(int sp, Stack& stk);  // =CHR: n 1 -- s
int OpFnColor(int sp, Stack& stk);  // =COLOR: n 1 -- escape
int OpFnDate(int sp, Stack& stk);  // =DATE: 0 -- dd/mm/yy
int OpFnDir(int sp, Stack& stk);  // =DIR: pattern 1 -- name
int OpFnEval(int sp, Stack& stk);  // =EVAL: text -- value
int OpFnInKey(int sp, Stack& stk);  // =INKEY: 0 -- key
int OpFnInstr(int sp, Stack& stk);  // =INSTR: hay needle 2 -- position
int OpFnInt(int sp, Stack& stk);  // =INT: n 1 -- integer part
int OpFnLCase(int sp, Stack& stk);  // =LCASE: s 1 -- lower
int OpFnLeft(int sp, Stack& stk);  // =LEFT: s len 2 -- head
int OpFnLen(int sp, Stack& stk);  // =LEN: s 1 -- length
int OpFnMid(int sp, Stack& stk);  // =MID: s start len 3 -- part
int OpFnRight(int sp, Stack& stk);  // =RIGHT: s len 2 -- tail
int OpFnRnd(int sp, Stack& stk);  // =RND: [x] count -- random
int OpFnRun(int sp, Stack& stk);  // =RUN: prog args [mode] count -- exit code
int OpFnSDir(int sp, Stack& stk);  // =SDIR: pattern 1 -- folder
int OpFnSqr(int sp, Stack& stk);  // =SQR: n 1 -- root
int OpFnStr(int sp, Stack& stk);  // =STR: n [width [dec]] count -- text
int OpFnTrim(int sp, Stack& stk);  // =TRIM: s 1 -- trimmed
int OpFnType3(int sp, Stack& stk);  // =TYPE3: text 1 -- type letter
int OpFnUCase(int sp, Stack& stk);  // =UCASE: s 1 -- upper
int OpFnVal(int sp, Stack& stk);  // =VAL: s 1 -- n

// Memory variables
int OpClAll(int sp, Stack& stk);  // CLALL: --
int OpClMem(int sp, Stack& stk);  // CLMEM: --
int OpDspMem(int sp, Stack& stk);  // DSPMEM: --
int OpRelease(int sp, Stack& stk);  // RELEASE: (pattern flag)... n --

// Memory files
int OpMSave(int sp, Stack& stk);  // MSAVE: file pattern like --
int OpRestore(int sp, Stack& stk);  // RESTORE: file pattern like --

// Console input and output
int OpAccept(int sp, Stack& stk);  // ACCEPT: prompt -- reply
int OpInput(int sp, Stack& stk);  // INPUT: prompt -- value
int OpPr(int sp, Stack& stk);  // PR: value --
int OpPrAt(int sp, Stack& stk);  // PRAT: row col --
int OpPrLn(int sp, Stack& stk);  // PRLN: --
int OpWait(int sp, Stack& stk);  // WAIT: [name] flag --

// Environment and program control
int OpCancel(int sp, Stack& stk);  // CANCEL: -- (stops every run)
int OpDel(int sp, Stack& stk);  // DEL: file --
int OpDoCmd(int sp, Stack& stk);  // DOCMD: file --
int OpDspFn(int sp, Stack& stk);  // DSPFN: pattern --
int OpHelp(int sp, Stack& stk);  // HELP: topic --
int OpOpt(int sp, Stack& stk);  // OPT: name [value] n --
int OpQuit(int sp, Stack& stk);  // QUIT: --
int OpRen(int sp, Stack& stk);  // REN: from to --
int OpReset(int sp, Stack& stk);  // RESET: value --
int OpReturn(int sp, Stack& stk);  // RETURN: -- (ends this run)

// Record commands
int OpFnDeleted(int sp, Stack& stk);  // =DELETED: 0 -- flag
int OpFnEof(int sp, Stack& stk);  // =EOF: 0 -- flag
int OpFnRecno(int sp, Stack& stk);  // =RECNO: 0 -- record number
int OpAddRec(int sp, Stack& stk);  // ADDREC: carry --
int OpContinue(int sp, Stack& stk);  // CONTINUE: --
int OpCount1(int sp, Stack& stk);  // COUNT1: start count for var --
int OpDel1(int sp, Stack& stk);  // DEL1: start count for --
int OpDGoto(int sp, Stack& stk);  // DGOTO: record --
int OpDsp(int sp, Stack& stk);  // DSP: exprs... k --
int OpDspDbf(int sp, Stack& stk);  // DSPDBF: --
int OpDspStat(int sp, Stack& stk);  // DSPSTAT: --
int OpDspStr(int sp, Stack& stk);  // DSPSTR: --
int OpFind(int sp, Stack& stk);  // FIND: key --
int OpList(int sp, Stack& stk);  // LIST: exprs... k start count for --
int OpLocate(int sp, Stack& stk);  // LOCATE: start count for --
int OpNdx(int sp, Stack& stk);  // NDX: key file --
int OpPack(int sp, Stack& stk);  // PACK: --
int OpRecall1(int sp, Stack& stk);  // RECALL1: start count for --
int OpReindex(int sp, Stack& stk);  // REINDEX: --
int OpRemove(int sp, Stack& stk);  // REMOVE: --
int OpSelect(int sp, Stack& stk);  // SELECT: area --
int OpSetFld(int sp, Stack& stk);  // SETFLD: value name --
int OpSetNdx(int sp, Stack& stk);  // SETNDX: files... n --
int OpSkip(int sp, Stack& stk);  // SKIP: n --
int OpSum1(int sp, Stack& stk);  // SUM1: exprs... k start count for vars... m --
int OpUpdRec0(int sp, Stack& stk);  // UPDREC0: --
int OpUpdRec2(int sp, Stack& stk);  // UPDREC2: --
int OpUse(int sp, Stack& stk);  // USE: file --

// Copy and append
int OpApndDbf(int sp, Stack& stk);  // APNDDBF: file for --
int OpApndSdf(int sp, Stack& stk);  // APNDSDF: file for delimiter --
int OpCpyDef(int sp, Stack& stk);  // CPYDEF: file names... n --
int OpCpyXq7(int sp, Stack& stk);  // CPYXQ7: file start count names... n for sdf delimiter --

// Sort
int OpSort(int sp, Stack& stk);  // SORT: file to key --

// Join, total and update
int OpJoin(int sp, Stack& stk);  // JOIN: file for names... n --
int OpTotal(int sp, Stack& stk);  // TOTAL: file key names... n --
int OpUpdate(int sp, Stack& stk);  // UPDATE: file key names... a names... r names... w --

// Create and modify structure
int OpCreate(int sp, Stack& stk);  // CREATE: file --
int OpMdStru(int sp, Stack& stk);  // MDSTRU: --

// @ SAY/GET and READ
int OpClEol(int sp, Stack& stk);  // CLEOL: row col --
int OpClGets(int sp, Stack& stk);  // CLGETS: --
int OpCls(int sp, Stack& stk);  // CLS: --
int OpGet(int sp, Stack& stk);  // GET: row col name picture -- row col
int OpRead(int sp, Stack& stk);  // READ: --
int OpSay(int sp, Stack& stk);  // SAY: row col value -- row col

// EDIT
int OpEdit(int sp, Stack& stk);  // EDIT: --

// BROWSE
int OpBrowse(int sp, Stack& stk);  // BROWSE: flag --

// Program text editor
int OpMdComm(int sp, Stack& stk);  // MDCOMM: file --
