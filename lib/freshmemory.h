// Fresh memory about to be written whole: where the system offers it, its
// pages are mapped in one call instead of one fault a page as the writes
// reach them (the loaders' buffers and line index, which are written once
// right after they are allocated).
#pragma once

#include "lib/basic.h"

// The whole pages inside [start, start + bytes) of a buffer just allocated
// that will be written entirely: mapped at once. Nothing for a short range,
// for null, nor where the system has no such call.
void mapFreshBytes(void* start, num bytes);
