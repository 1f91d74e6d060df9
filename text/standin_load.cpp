// Stand-ins for what loading texts asks of the bookmarks and the menus
// (declared in text/loadcore.h): each answers as a program without that part
// would. The bookmarks' are replaced when the bookmarks are built, the menu
// update when the button bar and its menus are built.
#include "lib/result.h"
#include "text/loadcore.h"

// No bookmark set is open yet, so nothing has changes to save.
int32_t saveBookmarksBeforeOpen(LoadTarget*) { return RESULT_DONE; }
// No bookmark set is opened after a load yet.
void openBookmarksAfterLoad(LoadTarget*) {}
// No menu entry changes with the texts yet.
void updateMenusAfterLoad(LoadTarget*) {}
