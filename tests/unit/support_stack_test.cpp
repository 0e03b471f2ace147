/*
 * Measures the stack room left inside a callback given 32 MiB.
 */
#include <gtest/gtest.h>

#include "support/stack.h"

TEST(Stack, RunsOnAStackOfTheSizeAskedFor) {
  size_t room = 0;
  OS_RunWithStack(32u << 20, [&] { room = OS_StackRoom(); });
  EXPECT_GT(room, 31u << 20);
  EXPECT_LE(room, 32u << 20);
}
