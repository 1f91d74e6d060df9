// The order in which a view's messages are handled (see inputorder.h).
#include "app/inputorder.h"

#include "view/typing.h"

// Sorts keyboard input between a view and its text editor and keeps the forced search delay in
// range. keySkipsEditor judges key codes and charGoesToEditor judges characters; both depend on
// their arguments alone, while setForcedSearchDelay writes to the shared typingState. The delay is
// compared at full width before it is narrowed: on a 64-bit build 4294967296 gives the maximum,
// where casting first would give 0.
int32_t clampForcedSearchDelay(intptr_t requested) {
  if (requested < FORCED_SEARCH_DELAY_MIN) return FORCED_SEARCH_DELAY_MIN;
  if (requested > FORCED_SEARCH_DELAY_MAX) return FORCED_SEARCH_DELAY_MAX;
  return (int32_t)requested;
}

void setForcedSearchDelay(intptr_t requested) { typingState.forcedSearchDelay = clampForcedSearchDelay(requested); }

namespace {
const int32_t KEY_TAB = 0x09, KEY_SHIFT = 0x10, KEY_CONTROL = 0x11, ESCAPE_KEY = 0x1B;
const int32_t KEY_NUMPAD0 = 0x60, KEY_NUMPAD9 = 0x69;
const int32_t KEY_F1 = 0x70, KEY_F2 = 0x71, KEY_F4 = 0x73, KEY_F5 = 0x74, KEY_F7 = 0x76;

// For these two selection kinds, SHIFT and Q are kept from the editor, Q even without CONTROL.
bool selectionKeepsShift(int32_t selectionKind) {
  return selectionKind == SELECTION_KIND_BLOCK || selectionKind == SELECTION_KIND_STREAM;
}
}  // namespace

bool keySkipsEditor(int32_t virtualKey, bool ctrl, int32_t selectionKind) {
  // Decided ahead of the switch: a plain tab goes to the editor, and only CONTROL with tab skips
  // it.
  if (virtualKey == KEY_TAB) return ctrl;
  // Holds with or without CONTROL and for any selection kind.
  if (virtualKey >= KEY_NUMPAD0 && virtualKey <= KEY_NUMPAD9) return true;
  switch (virtualKey) {
    case KEY_CONTROL: case ESCAPE_KEY: case KEY_F1: case KEY_F2: case KEY_F4: case KEY_F5: case KEY_F7:
      return true;
    case KEY_SHIFT:
      return selectionKeepsShift(selectionKind);
    case 'Q':
      return ctrl || selectionKeepsShift(selectionKind);
    default:
      return false;
  }
}

// Lists the only codes below 32 that the editor receives as characters; 13, for example, is not
// among them and gives false.
bool isEditorControlChar(uint32_t character) {
  switch (character) {
    case 3: case 4: case 18: case 22: case 23: case 26: return true;
    default: return false;
  }
}

// From 32 upward there is no upper limit, so characters outside ASCII pass as well.
bool charGoesToEditor(uint32_t character) { return character >= 32 || isEditorControlChar(character); }
