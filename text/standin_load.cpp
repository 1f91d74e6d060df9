// Stand-ins for what loading texts asks of the editor and the menus
// (declared in text/loadcore.h): each answers as a program without that part
// would. The editor's is replaced when the editor is built, the menu update
// when the button bar and its menus are built.
#include "lib/result.h"
#include "text/loadcore.h"

// No editor exists yet, so there is nothing to commit or to ask about.
bool commitEditorsBeforeLoad(LoadTarget*, bool) { return true; }
// No menu entry changes with the texts yet.
void updateMenusAfterLoad(LoadTarget*) {}
