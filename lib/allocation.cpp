// The library's allocator with its failure countdown.
#include "lib/allocation.h"

#include <cstdlib>

int32_t allocationFailureCountdown = 0;

// True when this allocation is the one the countdown asks to fail.
static bool failThisOne() {
  if (allocationFailureCountdown <= 0) return false;
  return --allocationFailureCountdown == 0;
}

void* allocateBytes(size_t size) {
  if (failThisOne()) return nullptr;
  return malloc(size);
}

void* allocateZeroed(size_t count, size_t size) {
  if (failThisOne()) return nullptr;
  return calloc(count, size);
}

void* reallocateBytes(void* block, size_t size) {
  if (failThisOne()) return nullptr;
  return realloc(block, size);
}
