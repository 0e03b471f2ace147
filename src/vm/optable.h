// The sorted table of opcode words and their handlers.
#pragma once
#include "vm/run.h"

struct OpEntry {
  const char* word;
  OpHandler handler;
};

constexpr int kOpCount = 108;
extern const OpEntry g_optable[kOpCount];
