// What the settings and the views need of the bookmark sets and the
// bookmark store, which stand above them: the number of the open bookmark
// set (written back as startbmset), and the start-up reset of the slots and
// the recent-errors list. The bookmarks module points these links at its own
// functions at start-up (installBookmarkStore); until then no set is open
// and the last two are null.
#pragma once

#include <cstdint>

struct BookmarkLinks {
  int32_t (*openBookmarkSet)();                     // 1..9, -1 when no set is open
  void (*clearBookmarkSlots)();                     // every slot empty (start-up)
  void (*addRecentError)(const char* text);         // appends to the recent-errors list
};

extern BookmarkLinks bookmarkLinks;
