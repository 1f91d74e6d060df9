// File calls of the file-tool commands that the library's file layer does not
// offer. A POSIX body (toolfiles.cpp) and a Win32 body (toolfiles_win.cpp).
#pragma once

// Removes the directory when it is empty. False when it is not, or cannot be
// removed.
bool removeEmptyDir(const char* path);
