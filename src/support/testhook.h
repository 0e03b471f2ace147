// Test hooks: named points in the file writers where a test makes the process die
// at once (as a kill would) or makes the write there fail (as a full disk would).
// Armed only by the environment variable XQ7_TEST_HOOK, read once, or by
// TestHookArm from a unit test; unarmed, a hook costs one test of a flag.
//
//   XQ7_TEST_HOOK=point:n:kill   raise SIGKILL the n-th time point is reached
//   XQ7_TEST_HOOK=point:n:fail   fail the write at point from its n-th time on
//
// Points: "dbf-write" (every write to a table file), "ndx-write" (every write to
// an index file), "whole-rename" (a file written whole, just before it replaces
// its target). Calls nothing else of the program.
#pragma once
#include <string>

// True when the write at this point is to fail.
bool TestHook(const char* point);
// Arms the hook as the variable would ("" disarms it) and restarts its count.
void TestHookArm(const std::string& setting);
