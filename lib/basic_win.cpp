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

// Committed pages are mapped as they are first written, and Windows has no
// call that maps a range of them at once: each page is written once here,
// before the read that fills them. A read into pages not yet mapped costs
// far more (under Wine the system checks such a buffer page by page, and
// every page's first fault comes on top); a plain write maps a page in one
// fault. The bytes are fresh, so a zero changes nothing.
void mapFreshBytes(void* start, num bytes) {
  const uintptr_t page = 4096;
  if (!start || bytes < (num)(3 * page)) return;   // below a few pages the loop saves nothing
  uintptr_t from = ((uintptr_t)start + page - 1) & ~(page - 1);
  uintptr_t to = ((uintptr_t)start + (uintptr_t)bytes) & ~(page - 1);
  for (uintptr_t at = from; at < to; at += page) *(volatile uint8_t*)at = 0;
}
