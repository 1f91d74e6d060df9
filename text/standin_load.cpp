// Stand-ins for what loading texts asks of the editor, the bookmarks and the
// menus (declared in text/loadcore.h): each answers as a program without that
// part would. The editor's is replaced when the editor is built, the
// bookmarks' when the bookmarks are built, the menu update when the button
// bar and its menus are built.
#include "lib/result.h"
#include "text/loadcore.h"

// No editor exists yet, so there is nothing to commit or to ask about.
bool commitEditorsBeforeLoad(LoadTarget*, bool) { return true; }
// No bookmark set is open yet, so nothing has changes to save.
int32_t saveBookmarksBeforeOpen(LoadTarget*) { return RESULT_DONE; }
// No bookmark set is opened after a load yet.
void openBookmarksAfterLoad(LoadTarget*) {}
// No menu entry changes with the texts yet.
void updateMenusAfterLoad(LoadTarget*) {}
