// Stand-in for what loading texts asks of the menus (declared in
// text/loadcore.h): it answers as a program without that part would; it is
// replaced when the menus change with the loaded texts.
#include "text/loadcore.h"

// No menu entry changes with the texts yet.
void updateMenusAfterLoad(LoadTarget*) {}
