// Stand-in for the bookmarks module: the answers the settings and the views
// ask of it (see bookmarklinks.h); replaced when the bookmarks are built,
// whose module points bookmarkLinks at its own functions. Without that
// module no bookmark set can be open and there are no slots to clear; the
// file-name rule is the module's own, so that "-book" names the same base as
// the bookmark files will.
#include <cstring>

#include "settings/bookmarklinks.h"

BookmarkLinks bookmarkLinks = {standInOpenBookmarkSet, standInStripBookmarkFileExtension, standInClearBookmarkSlots,
                               standInAddRecentError};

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

void standInClearBookmarkSlots() {}
void standInAddRecentError(const char*) {}
