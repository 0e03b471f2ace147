// The call stack: a thread with a stack of a chosen size, and how much of the
// current thread's stack is still free.
#include "support/stack.h"

#include <pthread.h>

#include <cstdint>

static void* runJob(void* job) {
  (*static_cast<const std::function<void()>*>(job))();
  return nullptr;
}

void OS_RunWithStack(size_t bytes, const std::function<void()>& fn) {
  pthread_attr_t attr;
  pthread_t thread;
  bool started = false;
  if (pthread_attr_init(&attr) == 0) {
    started = pthread_attr_setstacksize(&attr, bytes) == 0 &&
              pthread_create(&thread, &attr, runJob, const_cast<std::function<void()>*>(&fn)) == 0;
    pthread_attr_destroy(&attr);
  }
  if (started)
    pthread_join(thread, nullptr);
  else
    fn();
}

// The lowest address of the current thread's stack (stacks grow downward here);
// 0 when it cannot be found out. Looked up once per thread.
static uintptr_t stackLow() {
  thread_local uintptr_t low = 0;
  thread_local bool known = false;
  if (!known) {
    known = true;
    pthread_attr_t attr;
    if (pthread_getattr_np(pthread_self(), &attr) == 0) {
      void* addr = nullptr;
      size_t size = 0;
      if (pthread_attr_getstack(&attr, &addr, &size) == 0) low = reinterpret_cast<uintptr_t>(addr);
      pthread_attr_destroy(&attr);
    }
  }
  return low;
}

size_t OS_StackRoom() {
  uintptr_t low = stackLow();
  if (low == 0) return SIZE_MAX;
  // The frame itself, not a local: a sanitizer may keep locals elsewhere.
  uintptr_t at = reinterpret_cast<uintptr_t>(__builtin_frame_address(0));
  return at > low ? static_cast<size_t>(at - low) : 0;
}
