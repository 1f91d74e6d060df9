// The input handler's record of a view, made at its first use.
#include "app/viewinput.h"

InputState& inputOf(View& view) {
  if (!view.inputState) view.inputState.reset(new InputState());
  return static_cast<InputState&>(*view.inputState);
}
