// The input state a view keeps for its message handler and for the work that
// gives way to the user: the cursor keys held down (with the tick of the last
// change, so that characters typed under a held key can be told apart), and
// whether input waits. The queue and the clock are read through the
// platform port (lib/port.h), so tests drive both.
#include "lib/port.h"
#include "view/inputstate.h"

#include "settings/config.h"
#include "settings/optiontable.h"
#include "view/typing.h"
#include "view/view.h"

uint8_t shiftDown = 0, ctrlDown = 0, altDown = 0;
uint8_t altPressUsed = 0;
uint8_t leftButtonDown = 0, rightButtonDown = 0, middleButtonDown = 0;
uint8_t lineMatchOn = 0;
uint8_t userCommandWaiting = 0;

namespace {
const int32_t CURSOR_KEY_BITS = 31;   // bit numbers a cursor key may use

uint32_t cursorKeyMask(int32_t bit) { return bit >= 0 && bit < CURSOR_KEY_BITS ? 1u << bit : 0u; }
}  // namespace

// ---- held cursor keys --------------------------------------------------------------

void View::markCursorKeyDown(int32_t bit) {
  typing.heldCursorKeys = (int32_t)((uint32_t)typing.heldCursorKeys | cursorKeyMask(bit));
  typing.heldCursorKeysStamp = (int64_t)port.getTicks();
}

void View::markCursorKeyUp(int32_t bit) {
  typing.heldCursorKeys = (int32_t)((uint32_t)typing.heldCursorKeys & ~cursorKeyMask(bit));
  typing.heldCursorKeysStamp = (int64_t)port.getTicks();
}

// ---- waiting input -----------------------------------------------------------------

bool View::isInputPending() {
  int64_t tick = (int64_t)port.getTicks();
  if (port.isInputPending() || leftButtonDown || rightButtonDown || middleButtonDown) {
    typing.inputStamp = tick;
    return true;
  }
  return typing.inputStamp != 0 && tick - typing.inputStamp < INPUT_AFTERGLOW_MS;
}

int32_t getMouseBookDelay() {
  if (!vlConfig.getFlag(OPT_ENABLE_MOUSE_BOOK_DELAY)) return 0;
  return liveConfig.mouseBookDelay;
}
