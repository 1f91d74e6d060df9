// What the settings and the views need of the bookmark store, which stands
// above them: the number of the open bookmark set (written back as
// startbmset), the base name of a bookmark file given on the command line,
// and the start-up reset of the slots and the recent-errors list. The bookmarks module
// points these links at its own functions: the store sets the last two at
// start-up (null until then); until the sets and files exist, the stand-ins
// in standin_bookmarks.cpp answer the first two.
#pragma once

#include <cstdint>

struct BookmarkLinks {
  int32_t (*openBookmarkSet)();                     // 1..9, -1 when no set is open
  int32_t (*stripBookmarkFileExtension)(char* path);   // in place; 0
  void (*clearBookmarkSlots)();                     // every slot empty (start-up)
  void (*addRecentError)(const char* text);         // appends to the recent-errors list
};

extern BookmarkLinks bookmarkLinks;

// Stand-ins for the bookmark sets and files until they exist: no set is ever
// open (-1); ".vlbm" and a set number before it are taken off a file name.
int32_t standInOpenBookmarkSet();
int32_t standInStripBookmarkFileExtension(char* path);
