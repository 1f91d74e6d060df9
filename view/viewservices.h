// The bodies of the window services that View's lower methods reach through
// viewHooks (text/viewhooks.h); the View constructor puts them in the table.
#pragma once

#include <cstdint>

#include "view/view.h"

void redrawView(View* view);                  // view/viewservices.cpp
void composeViewScreen(View* view);
void composeViewMaskRows(View* view);
void setViewNormalCursor(View* view);
int64_t writeViewStatus(View* view, const char* text, bool redrawAfter, bool noLog);   // view/status.cpp
int32_t countViewLines(const View* view, int flags);   // view/linesource.cpp
int32_t focusOffsetOf(const View* view);      // view/view.cpp
