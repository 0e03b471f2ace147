// Handlers of instruction words whose commands are not built yet. Each answers as
// an unknown word does. A module that implements a group removes its lines here.
#include "vm/opcodes.h"

static int Unbuilt() {
  IntErr("doRunX 1");
  return 0;
}

// Record commands
int OpFind(int, Stack&) { return Unbuilt(); }
int OpNdx(int, Stack&) { return Unbuilt(); }
int OpReindex(int, Stack&) { return Unbuilt(); }

// Create and modify structure

// @ SAY/GET and READ

// EDIT

// BROWSE

// Program text editor
