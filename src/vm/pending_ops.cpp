// Handlers of instruction words whose commands are not built yet. Each answers as
// an unknown word does. A module that implements a group removes its lines here.
#include "vm/opcodes.h"

[[maybe_unused]] static int Unbuilt() {
  IntErr("doRunX 1");
  return 0;
}

// Create and modify structure

// @ SAY/GET and READ

// EDIT

// BROWSE

// Program text editor
