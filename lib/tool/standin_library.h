// Stand-in for the utility library's file digest over several files, which
// the library does not have yet: the freeze feeds every original file into
// one running digest through it. It goes once the library has its own.
#pragma once

#include <cstdint>

struct KFTMD5;

// Feeds the whole file into digest in blocks of 100,090 bytes and adds them
// to scanTotalBytes. 0, or 9 with "cannot read: %s\n" (unless quiet).
int32_t standInAddFileToDigest(const char* path, KFTMD5& digest, bool quiet);
