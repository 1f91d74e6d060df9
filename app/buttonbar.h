// The button bar of a view (app/buttonbar.cpp): the hit tests over the
// buttons the last paint placed (view/painterstate.h) and what a press or a
// release on one of them does. Each takes the view the mouse is over.
#pragma once

#include <cstdint>

struct ButtonRect;
struct View;

// Whether (x, y) (client pixels) lies on the button; unless testOnly a hit
// also counts as a click: the button's tip is held back and the mouse
// buttons' state is cleared.
bool hitButton(View& view, ButtonRect& button, int32_t x, int32_t y, bool testOnly);
// Whether (x, y) lies on a placed button of the top bar's sprites and the
// changed-files corner, or of the mask rows.
bool isOnTopBarButton(View& view, int32_t x, int32_t y);
bool isOnMaskRowButton(View& view, int32_t x, int32_t y);
// Whether the view is the one a bookmark dragged sideways would open in.
bool isDragTargetView(const View& view);
// A mouse button went down or up at (x, y): 1 when a button acting on it
// was hit (and has acted), else 0.
int onButtonPress(View& view, int32_t x, int32_t y, bool rightButton);
int onButtonRelease(View& view, int32_t x, int32_t y, bool rightButton);
