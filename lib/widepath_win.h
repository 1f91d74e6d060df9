// The wide form of a library path for the Win32 calls that take one (Win32
// only, beside osfile_win.cpp): a path past the classic limit in its "\\?\"
// form, which takes up to SYSTEM_PATH_SIZE characters, a shorter one as it
// stands.
#pragma once

#include <wchar.h>

#include "lib/osfile.h"

const int WIDE_PATH_CHARS = SYSTEM_PATH_SIZE + 16;   // a long path in its wide "\\?\" form

// The wide form of systemPath into out (size characters). False when it
// cannot be put so (then out is empty).
bool toWidePath(const char* systemPath, wchar_t* out, int size);
