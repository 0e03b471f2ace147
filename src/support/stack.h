// The call stack: running the interpreter on a stack large enough for deeply
// nested runs, and the room that is left on the current one. Calls nothing else of the program.
#pragma once
#include <cstddef>
#include <functional>

// Runs fn on a new thread with a stack of the given size and waits for it to end.
// When no such thread can be started, fn runs on the calling thread instead.
void OS_RunWithStack(size_t bytes, const std::function<void()>& fn);

// The bytes of stack left below the caller's frame on the current thread; a very
// large number when the thread's stack cannot be found out.
size_t OS_StackRoom();
