// The one allocator of the library's maps and tables. It exists so that a
// failed allocation can be provoked on purpose: every caller must report a
// null result and leave its container unchanged, and tests prove it by
// making the n-th allocation from now fail.
#pragma once

#include <cstddef>
#include <cstdint>

// 0: off; n > 0: the n-th allocation from now fails (then the countdown is off again).
extern int32_t allocationFailureCountdown;

// malloc, or null when memory runs out or the countdown says so.
void* allocateBytes(size_t size);
// calloc of count elements of the given size, under the same countdown.
void* allocateZeroed(size_t count, size_t size);
// realloc under the same countdown; on null the old block stays as it was.
void* reallocateBytes(void* block, size_t size);
