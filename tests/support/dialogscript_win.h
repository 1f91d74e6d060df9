// Driving a modal dialog in a test as a user would: a thread timer waits for
// the dialog's window to show, then one step types into it and presses a
// button; a dialog still open after the give-up time is ended so that a
// failing test cannot hang.
#pragma once

#include <windows.h>

#include <functional>
#include <string>

namespace dialogscript {

const UINT DRIVE_PERIOD_MS = 50;
const UINT GIVE_UP_MS = 10000;
const INT_PTR GAVE_UP = 999;   // the result of a dialog the driver had to end

struct Driver {
  const char* title = nullptr;          // the dialog waited for
  std::function<void(HWND)> step;       // what the user does once it shows
  bool done = false;                    // the step ran
  bool gaveUp = false;                  // the dialog had to be ended
};

inline Driver& driver() {
  static Driver instance;
  return instance;
}

inline void CALLBACK driveDialog(HWND, UINT, UINT_PTR, DWORD) {
  Driver& d = driver();
  if (d.done) return;
  // The first visible one: the dialog of an earlier step may still be on
  // its way out under the same title.
  HWND dialog = nullptr;
  while ((dialog = FindWindowExA(nullptr, dialog, "#32770", d.title)) != nullptr)
    if (IsWindowVisible(dialog)) break;
  if (!dialog) return;
  d.done = true;
  if (d.step) d.step(dialog);
}

inline void CALLBACK giveUp(HWND, UINT, UINT_PTR, DWORD) {
  HWND dialog = FindWindowA("#32770", driver().title);
  if (!dialog) return;
  driver().gaveUp = true;
  EndDialog(dialog, GAVE_UP);
}

// Runs show (which runs the dialog modally and returns its result) while the
// driver waits for the dialog titled title and runs step on it once.
template <typename Show>
auto runDriven(const char* title, std::function<void(HWND)> step, Show show) -> decltype(show()) {
  driver() = Driver();
  driver().title = title;
  driver().step = std::move(step);
  UINT_PTR drive = SetTimer(nullptr, 0, DRIVE_PERIOD_MS, driveDialog);
  UINT_PTR stop = SetTimer(nullptr, 0, GIVE_UP_MS, giveUp);
  auto result = show();
  KillTimer(nullptr, drive);
  KillTimer(nullptr, stop);
  return result;
}

// The text of a dialog's control.
inline std::string itemText(HWND dialog, int id) {
  char buffer[600];
  GetDlgItemTextA(dialog, id, buffer, sizeof(buffer));
  return buffer;
}

// Types text into the edit control and presses the button (IDCANCEL: ESCAPE).
inline void typeAndPress(HWND dialog, int editId, const std::string& text, int buttonId) {
  SetDlgItemTextA(dialog, editId, text.c_str());
  if (buttonId == IDCANCEL) PostMessageA(dialog, WM_COMMAND, IDCANCEL, 0);
  else SendMessageA(GetDlgItem(dialog, buttonId), BM_CLICK, 0, 0);
}

// A plain top-level window standing in for a view's window or the frame.
struct PlainWindow {
  HWND window;
  PlainWindow(int x, int y, int w, int h) {
    window = CreateWindowExA(0, "STATIC", "frame", WS_OVERLAPPEDWINDOW | WS_VISIBLE, x, y, w, h, nullptr, nullptr,
                             GetModuleHandleA(nullptr), nullptr);
  }
  ~PlainWindow() { DestroyWindow(window); }
  PlainWindow(const PlainWindow&) = delete;
  PlainWindow& operator=(const PlainWindow&) = delete;
};

}  // namespace dialogscript
