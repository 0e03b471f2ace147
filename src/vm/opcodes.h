// The opcode handlers, one per instruction word of the opcode table, declared
// together so that the table in optable.cpp can name them all. Each group is
// defined by the module of its commands.
#pragma once
#include "vm/run.h"

// Operators; OpCmp runs the built-in CMP with its relation operand, numbered
// LE, GE, NE, EQ, LT, GT from 0 (-1: none of them)
int OpCmp(int relation, int sp, Stack& stk);
int OpAdd(int sp, Stack& stk);  // ADD
int OpAnd(int sp, Stack& stk);  // AND
int OpDec(int sp, Stack& stk);  // DEC
int OpDiv(int sp, Stack& stk);  // DIV
int OpGetV(int sp, Stack& stk);  // GETV
int OpInc(int sp, Stack& stk);  // INC
int OpMul(int sp, Stack& stk);  // MUL
int OpNeg(int sp, Stack& stk);  // NEG
int OpNot(int sp, Stack& stk);  // NOT
int OpOr(int sp, Stack& stk);  // OR
int OpPow(int sp, Stack& stk);  // POW
int OpPutV(int sp, Stack& stk);  // PUTV
int OpS2N(int sp, Stack& stk);  // S2N
int OpStore(int sp, Stack& stk);  // STORE
int OpSub(int sp, Stack& stk);  // SUB

// Built-in functions
int OpFnAbs(int sp, Stack& stk);  // =ABS
int OpFnAsc(int sp, Stack& stk);  // =ASC
int OpFnChr(int sp, Stack& stk);  // =CHR
int OpFnColor(int sp, Stack& stk);  // =COLOR
int OpFnDate(int sp, Stack& stk);  // =DATE
int OpFnDir(int sp, Stack& stk);  // =DIR
int OpFnEval(int sp, Stack& stk);  // =EVAL
int OpFnInKey(int sp, Stack& stk);  // =INKEY
int OpFnInstr(int sp, Stack& stk);  // =INSTR
int OpFnInt(int sp, Stack& stk);  // =INT
int OpFnLCase(int sp, Stack& stk);  // =LCASE
int OpFnLeft(int sp, Stack& stk);  // =LEFT
int OpFnLen(int sp, Stack& stk);  // =LEN
int OpFnMid(int sp, Stack& stk);  // =MID
int OpFnRight(int sp, Stack& stk);  // =RIGHT
int OpFnRnd(int sp, Stack& stk);  // =RND
int OpFnRun(int sp, Stack& stk);  // =RUN
int OpFnSDir(int sp, Stack& stk);  // =SDIR
int OpFnSqr(int sp, Stack& stk);  // =SQR
int OpFnStr(int sp, Stack& stk);  // =STR
int OpFnTrim(int sp, Stack& stk);  // =TRIM
int OpFnType3(int sp, Stack& stk);  // =TYPE3
int OpFnUCase(int sp, Stack& stk);  // =UCASE
int OpFnVal(int sp, Stack& stk);  // =VAL

// Memory variables
int OpClAll(int sp, Stack& stk);  // CLALL
int OpClMem(int sp, Stack& stk);  // CLMEM
int OpDspMem(int sp, Stack& stk);  // DSPMEM
int OpRelease(int sp, Stack& stk);  // RELEASE

// Memory files
int OpMSave(int sp, Stack& stk);  // MSAVE
int OpRestore(int sp, Stack& stk);  // RESTORE

// Console input and output
int OpAccept(int sp, Stack& stk);  // ACCEPT
int OpInput(int sp, Stack& stk);  // INPUT
int OpPr(int sp, Stack& stk);  // PR
int OpPrAt(int sp, Stack& stk);  // PRAT
int OpPrLn(int sp, Stack& stk);  // PRLN
int OpWait(int sp, Stack& stk);  // WAIT

// Environment and program control
int OpCancel(int sp, Stack& stk);  // CANCEL
int OpDel(int sp, Stack& stk);  // DEL
int OpDoCmd(int sp, Stack& stk);  // DOCMD
int OpDspFn(int sp, Stack& stk);  // DSPFN
int OpHelp(int sp, Stack& stk);  // HELP
int OpOpt(int sp, Stack& stk);  // OPT
int OpQuit(int sp, Stack& stk);  // QUIT
int OpRen(int sp, Stack& stk);  // REN
int OpReset(int sp, Stack& stk);  // RESET
int OpReturn(int sp, Stack& stk);  // RETURN

// Record commands
int OpFnDeleted(int sp, Stack& stk);  // =DELETED
int OpFnEof(int sp, Stack& stk);  // =EOF
int OpFnRecno(int sp, Stack& stk);  // =RECNO
int OpAddRec(int sp, Stack& stk);  // ADDREC
int OpContinue(int sp, Stack& stk);  // CONTINUE
int OpCount1(int sp, Stack& stk);  // COUNT1
int OpDel1(int sp, Stack& stk);  // DEL1
int OpDGoto(int sp, Stack& stk);  // DGOTO
int OpDsp(int sp, Stack& stk);  // DSP
int OpDspDbf(int sp, Stack& stk);  // DSPDBF
int OpDspStat(int sp, Stack& stk);  // DSPSTAT
int OpDspStr(int sp, Stack& stk);  // DSPSTR
int OpFind(int sp, Stack& stk);  // FIND
int OpList(int sp, Stack& stk);  // LIST
int OpLocate(int sp, Stack& stk);  // LOCATE
int OpNdx(int sp, Stack& stk);  // NDX
int OpPack(int sp, Stack& stk);  // PACK
int OpRecall1(int sp, Stack& stk);  // RECALL1
int OpReindex(int sp, Stack& stk);  // REINDEX
int OpRemove(int sp, Stack& stk);  // REMOVE
int OpSelect(int sp, Stack& stk);  // SELECT
int OpSetFld(int sp, Stack& stk);  // SETFLD
int OpSetNdx(int sp, Stack& stk);  // SETNDX
int OpSkip(int sp, Stack& stk);  // SKIP
int OpSum1(int sp, Stack& stk);  // SUM1
int OpUpdRec0(int sp, Stack& stk);  // UPDREC0
int OpUpdRec2(int sp, Stack& stk);  // UPDREC2
int OpUse(int sp, Stack& stk);  // USE

// Copy and append
int OpApndDbf(int sp, Stack& stk);  // APNDDBF
int OpApndSdf(int sp, Stack& stk);  // APNDSDF
int OpCpyDef(int sp, Stack& stk);  // CPYDEF
int OpCpyXq7(int sp, Stack& stk);  // CPYXQ7

// Sort
int OpSort(int sp, Stack& stk);  // SORT

// Join, total and update
int OpJoin(int sp, Stack& stk);  // JOIN
int OpTotal(int sp, Stack& stk);  // TOTAL
int OpUpdate(int sp, Stack& stk);  // UPDATE

// Create and modify structure
int OpCreate(int sp, Stack& stk);  // CREATE
int OpMdStru(int sp, Stack& stk);  // MDSTRU

// @ SAY/GET and READ
int OpClEol(int sp, Stack& stk);  // CLEOL
int OpClGets(int sp, Stack& stk);  // CLGETS
int OpCls(int sp, Stack& stk);  // CLS
int OpGet(int sp, Stack& stk);  // GET
int OpRead(int sp, Stack& stk);  // READ
int OpSay(int sp, Stack& stk);  // SAY

// EDIT
int OpEdit(int sp, Stack& stk);  // EDIT

// BROWSE
int OpBrowse(int sp, Stack& stk);  // BROWSE

// Program text editor
int OpMdComm(int sp, Stack& stk);  // MDCOMM
