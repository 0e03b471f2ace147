// Handlers of instruction words whose commands are not built yet. Each answers as
// an unknown word does. A module that implements a group removes its lines here.
#include "vm/opcodes.h"

static int Unbuilt() {
  IntErr("doRunX 1");
  return 0;
}

// Record commands
int OpFnDeleted(int, Stack&) { return Unbuilt(); }
int OpFnEof(int, Stack&) { return Unbuilt(); }
int OpFnRecno(int, Stack&) { return Unbuilt(); }
int OpAddRec(int, Stack&) { return Unbuilt(); }
int OpContinue(int, Stack&) { return Unbuilt(); }
int OpCount1(int, Stack&) { return Unbuilt(); }
int OpDel1(int, Stack&) { return Unbuilt(); }
int OpDGoto(int, Stack&) { return Unbuilt(); }
int OpDsp(int, Stack&) { return Unbuilt(); }
int OpDspDbf(int, Stack&) { return Unbuilt(); }
int OpDspStat(int, Stack&) { return Unbuilt(); }
int OpDspStr(int, Stack&) { return Unbuilt(); }
int OpFind(int, Stack&) { return Unbuilt(); }
int OpList(int, Stack&) { return Unbuilt(); }
int OpLocate(int, Stack&) { return Unbuilt(); }
int OpNdx(int, Stack&) { return Unbuilt(); }
int OpPack(int, Stack&) { return Unbuilt(); }
int OpRecall1(int, Stack&) { return Unbuilt(); }
int OpReindex(int, Stack&) { return Unbuilt(); }
int OpRemove(int, Stack&) { return Unbuilt(); }
int OpSelect(int, Stack&) { return Unbuilt(); }
int OpSetFld(int, Stack&) { return Unbuilt(); }
int OpSetNdx(int, Stack&) { return Unbuilt(); }
int OpSkip(int, Stack&) { return Unbuilt(); }
int OpSum1(int, Stack&) { return Unbuilt(); }
int OpUpdRec0(int, Stack&) { return Unbuilt(); }
int OpUpdRec2(int, Stack&) { return Unbuilt(); }
int OpUse(int, Stack&) { return Unbuilt(); }

// Create and modify structure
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
