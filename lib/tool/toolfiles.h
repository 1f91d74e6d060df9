// File calls of the file-tool commands that the library's file layer does not
// offer: carrying a file's permissions, attributes and creation time over to
// the new file that replaces it. A POSIX body (toolfiles.cpp) and a Win32
// body (toolfiles_win.cpp).
#pragma once

// Gives replacement what original has: POSIX the permission bits, Windows the
// attributes and the creation time. False when they could not be read or set.
bool carryFileIdentity(const char* original, const char* replacement);
// Removes the directory when it is empty. False when it is not, or cannot be
// removed.
bool removeEmptyDir(const char* path);
