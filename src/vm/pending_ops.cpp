// Handlers of instruction words whose commands are not built yet. Each answers as
// an unknown word does. A module that implements a group removes its lines here.
#include "vm/opcodes.h"

static int Unbuilt() {
  IntErr("doRunX 1");
  return 0;
}

// Built-in functions
int OpFnAbs(int, Stack&) { return Unbuilt(); }
int OpFnAsc(int, Stack&) { return Unbuilt(); }
int OpFnChr(int, Stack&) { return Unbuilt(); }
int OpFnColor(int, Stack&) { return Unbuilt(); }
int OpFnDate(int, Stack&) { return Unbuilt(); }
int OpFnDir(int, Stack&) { return Unbuilt(); }
int OpFnEval(int, Stack&) { return Unbuilt(); }
int OpFnInKey(int, Stack&) { return Unbuilt(); }
int OpFnInstr(int, Stack&) { return Unbuilt(); }
int OpFnInt(int, Stack&) { return Unbuilt(); }
int OpFnLCase(int, Stack&) { return Unbuilt(); }
int OpFnLeft(int, Stack&) { return Unbuilt(); }
int OpFnLen(int, Stack&) { return Unbuilt(); }
int OpFnMid(int, Stack&) { return Unbuilt(); }
int OpFnRight(int, Stack&) { return Unbuilt(); }
int OpFnRnd(int, Stack&) { return Unbuilt(); }
int OpFnRun(int, Stack&) { return Unbuilt(); }
int OpFnSDir(int, Stack&) { return Unbuilt(); }
int OpFnSqr(int, Stack&) { return Unbuilt(); }
int OpFnStr(int, Stack&) { return Unbuilt(); }
int OpFnTrim(int, Stack&) { return Unbuilt(); }
int OpFnType3(int, Stack&) { return Unbuilt(); }
int OpFnUCase(int, Stack&) { return Unbuilt(); }
int OpFnVal(int, Stack&) { return Unbuilt(); }

// Memory files
int OpMSave(int, Stack&) { return Unbuilt(); }
int OpRestore(int, Stack&) { return Unbuilt(); }

// Record commands
int OpFind(int, Stack&) { return Unbuilt(); }
int OpNdx(int, Stack&) { return Unbuilt(); }
int OpReindex(int, Stack&) { return Unbuilt(); }

// Copy and append
int OpApndDbf(int, Stack&) { return Unbuilt(); }
int OpApndSdf(int, Stack&) { return Unbuilt(); }
int OpCpyDef(int, Stack&) { return Unbuilt(); }
int OpCpyXq7(int, Stack&) { return Unbuilt(); }

// Sort
int OpSort(int, Stack&) { return Unbuilt(); }

// Join, total and update
int OpJoin(int, Stack&) { return Unbuilt(); }
int OpTotal(int, Stack&) { return Unbuilt(); }
int OpUpdate(int, Stack&) { return Unbuilt(); }

// Create and modify structure
int OpCreate(int, Stack&) { return Unbuilt(); }
int OpMdStru(int, Stack&) { return Unbuilt(); }

// @ SAY/GET and READ
int OpClEol(int, Stack&) { return Unbuilt(); }
int OpClGets(int, Stack&) { return Unbuilt(); }
int OpCls(int, Stack&) { return Unbuilt(); }
int OpGet(int, Stack&) { return Unbuilt(); }
int OpRead(int, Stack&) { return Unbuilt(); }
int OpSay(int, Stack&) { return Unbuilt(); }

// EDIT
int OpEdit(int, Stack&) { return Unbuilt(); }

// BROWSE
int OpBrowse(int, Stack&) { return Unbuilt(); }

// Program text editor
int OpMdComm(int, Stack&) { return Unbuilt(); }
