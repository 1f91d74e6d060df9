// The font dialog as the commands open it (see appcalls.h): the view's own
// dialog on Windows; elsewhere no dialog opens, as if cancelled.
#include "app/appcalls.h"

#include "view/fontmetrics.h"
#include "view/view.h"

#ifdef _WIN32
int chooseFontOfView(View* view, int32_t slot) { return view->chooseFont(slot); }
#else
int chooseFontOfView(View*, int32_t) { return FONT_CHOICE_CANCELLED; }   // no dialog
#endif
