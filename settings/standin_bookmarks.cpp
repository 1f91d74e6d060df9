// Stand-in for the bookmark sets and files: the answers the settings and the
// views ask of them (see bookmarklinks.h); replaced when the sets and files
// are built, whose code points bookmarkLinks at its own functions. Until
// then no bookmark set can be open; the file-name rule is theirs, so that
// "-book" names the same base as the bookmark files will. The slots and the
// recent errors are the bookmark store's, which sets its two links at
// start-up (installBookmarkStore); they stay null without it.
#include <cstring>

#include "settings/bookmarklinks.h"

BookmarkLinks bookmarkLinks = {standInOpenBookmarkSet, standInStripBookmarkFileExtension, nullptr, nullptr};

int32_t standInOpenBookmarkSet() { return -1; }

int32_t standInStripBookmarkFileExtension(char* path) {
  const char* const extension = ".vlbm";
  size_t length = strlen(path);
  size_t extensionLength = strlen(extension);
  if (length < extensionLength || strcmp(path + length - extensionLength, extension) != 0) return 0;
  length -= extensionLength;
  path[length] = '\0';
  // The set number: '.' and one digit.
  if (length >= 2 && path[length - 2] == '.' && path[length - 1] >= '0' && path[length - 1] <= '9')
    path[length - 2] = '\0';
  return 0;
}
