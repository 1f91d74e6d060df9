// What the input handler keeps per view beside what the view itself shows:
// the editor's selection saved across a CONTROL press, the text surf of a
// left drag, the ESCAPE press waiting for its release, the layout the
// user-key switch put aside, and the position highlight's switch. The view
// owns the record (View::inputState) without knowing its fields; the
// input handler makes it at its first use.
#pragma once

#include <cstdint>

#include "view/screen.h"
#include "view/view.h"

struct InputState : ViewLayerState {
  MouseGesture gestureBackup;      // the editor's selection saved at a CONTROL press (saveGesture)
  TextSurf surf;                   // text surfing of a left drag (app/surf.cpp)
  uint8_t escapePending = 0;       // ESCAPE went down in this view; its release acts
  uint8_t rememberedAutoFilter = 0;   // autoFilter when the user-key layout was left (app/viewswitches.cpp)
  uint8_t rememberedOneClick = 0;  // oneClickSearch then
  uint8_t positionHighlightActive = 0;   // the position highlight follows the mouse now

  InputState() { clearGesture(gestureBackup); }
};

// The input state of the view, made empty when the view has none yet.
InputState& inputOf(View& view);
