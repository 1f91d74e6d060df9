// The POSIX body of the dialog controls: a DialogModel in memory (see the header).
#include "setup/dialogcontrols.h"

#ifndef _WIN32

#include <cstring>

#include "lib/basic.h"

namespace {
// Keeps the dialog's state in a DialogModel instead of real windows: the opaque window pointer is
// cast back to the model and controlOf looks the id up in its map. The setters that go through it
// change an existing entry and do nothing for a null window or an unknown id, because find never
// inserts. The controls must therefore be in the map before these calls can have an effect.
DialogModel::Control* controlOf(void* window, int32_t id) {
  if (!window) return nullptr;
  DialogModel* model = (DialogModel*)window;
  auto found = model->controls.find(id);
  return found == model->controls.end() ? nullptr : &found->second;
}
}  // namespace

bool dialogHasItem(void* window, int32_t id) { return controlOf(window, id) != nullptr; }

void setItemText(void* window, int32_t id, const char* text) {
  if (DialogModel::Control* control = controlOf(window, id)) control->text = text ? text : "";
}

// The count is measured on out after the copy, so a cut text reports the chars that arrived.
int32_t getItemText(void* window, int32_t id, char* out, int32_t size) {
  if (size <= 0) return 0;
  out[0] = '\0';
  DialogModel::Control* control = controlOf(window, id);
  if (!control) return 0;
  copyString(out, control->text.c_str(), size);
  return (int32_t)strlen(out);
}

void setItemChecked(void* window, int32_t id, bool on) {
  if (DialogModel::Control* control = controlOf(window, id)) control->checked = on;
}

bool isItemChecked(void* window, int32_t id) {
  DialogModel::Control* control = controlOf(window, id);
  return control && control->checked;
}

void enableDialogItem(void* window, int32_t id, bool enable) {
  if (DialogModel::Control* control = controlOf(window, id)) control->enabled = enable;
}

void showDialogItem(void* window, int32_t id, bool show) {
  if (DialogModel::Control* control = controlOf(window, id)) control->visible = show;
}

// The id is recorded even when the model holds no control with it.
void focusDialogItem(void* window, int32_t id) {
  if (window) ((DialogModel*)window)->focus = id;
}

void focusDialog(void* window) {}

// The model has no control windows, so the handle value is itself the id.
int32_t controlIdOf(void* window, uintptr_t control) { return (int32_t)control; }

void endDialog(void* window, int32_t result) {
  if (!window) return;
  ((DialogModel*)window)->ended = true;
  ((DialogModel*)window)->endResult = result;
}

#endif
