// Stand-in for the other input and command parts (see app/standins.h): a
// feature not built yet says so in the status line.
#include "app/standins.h"

#include "lib/result.h"
#include "view/view.h"

void standInInputPart(View* view, const char* feature) { view->showStatusf("%s is not available yet.", feature); }


