// The call stack: a thread with a stack of a chosen size, and how much of the
// current thread's stack is still free.
#include "support/stack.h"

#include <pthread.h>
#include <signal.h>

#include <cstdint>

namespace {
struct Job {
  const std::function<void()>* fn;
  sigset_t mask;  // the signal mask the caller had, for the thread that runs fn
};
}  // namespace

static void* runJob(void* arg) {
  const Job* job = static_cast<const Job*>(arg);
  pthread_sigmask(SIG_SETMASK, &job->mask, nullptr);
  (*job->fn)();
  return nullptr;
}

void OS_RunWithStack(size_t bytes, const std::function<void()>& fn) {
  // The waiting thread takes no signals, so that each one (Ctrl-C above all)
  // reaches the thread that runs fn and wakes the read it may be waiting in.
  // They are held back from before the thread starts; it takes the old mask.
  Job job{&fn, {}};
  sigset_t all;
  sigfillset(&all);
  pthread_sigmask(SIG_BLOCK, &all, &job.mask);
  pthread_attr_t attr;
  pthread_t thread;
  bool started = false;
  if (pthread_attr_init(&attr) == 0) {
    started = pthread_attr_setstacksize(&attr, bytes) == 0 && pthread_create(&thread, &attr, runJob, &job) == 0;
    pthread_attr_destroy(&attr);
  }
  if (started) pthread_join(thread, nullptr);
  pthread_sigmask(SIG_SETMASK, &job.mask, nullptr);
  if (!started) fn();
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
