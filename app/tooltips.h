// The hover tips of the button bar and the popups (app/tooltips.cpp): each
// hover pass walks every button of the view under the mouse; a tip shows
// when the mouse has rested on its button long enough.
#pragma once

#include <cstdint>

struct ButtonRect;
struct View;

// One hover pass over every button and popup item at (x, y), client
// pixels; always false.
bool updateButtonTips(View& view, int32_t x, int32_t y);
// The hover state of one button; always false. The helpLineCount
// helpLines (none: null) are logged with the tip when it first shows.
bool trackButtonTip(View& view, ButtonRect& button, int32_t x, int32_t y, const char* text, bool noLog,
                    const char* const* helpLines, int32_t helpLineCount);
// The statistics: with full the popup over the statistics button (shown
// once the mouse rested there), else the clipboard's figures in the info box.
void showStatistics(View& view, bool full, int32_t x, int32_t y);
