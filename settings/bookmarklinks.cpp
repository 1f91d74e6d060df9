// The links to the bookmark sets and store (see bookmarklinks.h), as they
// stand before the bookmarks module is installed: no set is open.
#include "settings/bookmarklinks.h"

BookmarkLinks bookmarkLinks = {[]() -> int32_t { return -1; }, nullptr, nullptr};
