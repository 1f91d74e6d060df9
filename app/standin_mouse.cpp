// Stand-in for the parts the mouse buttons reach that are not built yet (see
// app/standins.h): the click menu (replaced by the click menu) and the
// editor on a double click (replaced by the editor).
#include "app/standins.h"

#include "view/view.h"

void standInOpenClickMenu(View*, int32_t, int32_t, bool, int32_t) {}
int32_t standInClickMenuHit(View*, int32_t, int32_t) { return 0; }
