// What the settings ask of the bookmark sets, which stand above them: the
// number of the open bookmark set, written back as startbmset. The
// configuration that saves holds one, given by the program at start-up
// (Config::bookmarkSets).
#pragma once

#include <cstdint>

struct BookmarkSetQuery {
  virtual ~BookmarkSetQuery() = default;
  virtual int32_t openBookmarkSet() = 0;   // 1..9, -1 when no set is open
};
