// Win32 body of the clock and sleep calls of lib/basic.h.
#include <windows.h>

#include "lib/basic.h"
#include "lib/freshmemory.h"
#include "lib/output.h"
#include "lib/result.h"

// ---- time ---------------------------------------------------------------

uint64_t getTicks() { return (uint64_t)GetTickCount64(); }

num readPerfCounter() {
  LARGE_INTEGER v;
  QueryPerformanceCounter(&v);
  return (num)v.QuadPart;
}

num perfFrequency() {
  LARGE_INTEGER f;
  if (!QueryPerformanceFrequency(&f)) return 0;
  return (num)f.QuadPart;
}

void sleepMs(long ms) { Sleep((DWORD)(ms < 0 ? 0 : ms)); }

// The process heap already serves many threads without system calls per buffer.
void tuneAllocatorForLoads() {}

// Committed pages are mapped as they are first written; Windows has no call
// that maps a range of them at once.
void mapFreshBytes(void*, num) {}
