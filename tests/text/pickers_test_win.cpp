// The by-name dialogs 600 and 601 as the user meets them: shown from the
// program's resources, centred in the frame, driven by a timer that types a
// name and presses a button, and closed by themselves.
#include <gtest/gtest.h>
#include <windows.h>

#include <memory>
#include <string>

#include "res/resource.h"
#include "text/pickers.h"
#include "view/view.h"

namespace {
const UINT DRIVE_PERIOD_MS = 50;
const UINT GIVE_UP_MS = 10000;   // a dialog still open then is ended and the test fails
const INT_PTR GAVE_UP = 999;

// What the driver types and presses, and what it saw of the dialog.
struct Script {
  const char* title;          // the dialog to wait for
  std::string typed;          // put into the edit field
  int pressButton;            // control id, or IDCANCEL for ESCAPE
  bool done;
  bool gaveUp;
  std::string seenTitle, seenHint, seenProxyHint, seenGo, seenApply, seenCancel;
  LRESULT seenLimit;
  RECT seenRect;
} script;

std::string textOf(HWND dialog, int id) {
  char buffer[600];
  GetDlgItemTextA(dialog, id, buffer, sizeof(buffer));
  return buffer;
}

void CALLBACK driveDialog(HWND, UINT, UINT_PTR, DWORD) {
  if (script.done) return;
  HWND dialog = FindWindowA("#32770", script.title);
  if (!dialog || !IsWindowVisible(dialog)) return;
  script.done = true;
  char title[200];
  GetWindowTextA(dialog, title, sizeof(title));
  script.seenTitle = title;
  script.seenHint = textOf(dialog, IDC_NAME_HINT);
  script.seenProxyHint = textOf(dialog, IDC_NAME_PROXY_HINT);
  script.seenGo = textOf(dialog, IDC_NAME_GO);
  script.seenApply = textOf(dialog, IDC_NAME_APPLY);
  script.seenCancel = textOf(dialog, IDC_NAME_CANCEL);
  script.seenLimit = SendDlgItemMessageA(dialog, IDC_NAME_EDIT, EM_GETLIMITTEXT, 0, 0);
  GetWindowRect(dialog, &script.seenRect);
  SetDlgItemTextA(dialog, IDC_NAME_EDIT, script.typed.c_str());
  if (script.pressButton == IDCANCEL) PostMessageA(dialog, WM_COMMAND, IDCANCEL, 0);
  else SendMessageA(GetDlgItem(dialog, script.pressButton), BM_CLICK, 0, 0);
}

void CALLBACK giveUp(HWND, UINT, UINT_PTR, DWORD) {
  HWND dialog = FindWindowA("#32770", script.title);
  if (!dialog) return;
  script.gaveUp = true;
  EndDialog(dialog, GAVE_UP);
}

// A plain window standing in for the view's frame.
struct FrameWindow {
  HWND window;
  FrameWindow() {
    window = CreateWindowExA(0, "STATIC", "frame", WS_OVERLAPPEDWINDOW | WS_VISIBLE, 100, 80, 900, 600, nullptr,
                             nullptr, GetModuleHandleA(nullptr), nullptr);
  }
  ~FrameWindow() { DestroyWindow(window); }
};

// Runs the dialog on the view with the script; returns the button.
int32_t runScripted(View& view, bool append, char* text, int32_t textSize) {
  UINT_PTR drive = SetTimer(nullptr, 0, DRIVE_PERIOD_MS, driveDialog);
  UINT_PTR stop = SetTimer(nullptr, 0, GIVE_UP_MS, giveUp);
  int32_t button = view.runByNameDialog(append, text, textSize);
  KillTimer(nullptr, drive);
  KillTimer(nullptr, stop);
  return button;
}
}  // namespace

TEST(ByNameDialog, EveryButtonTakesTheTypedNameAndClosesTheDialog) {
  struct Case {
    bool append;
    int press;
    int32_t expectedButton;
  } cases[] = {
      {false, IDC_NAME_GO, NAME_DIALOG_GO},
      {true, IDC_NAME_GO, NAME_DIALOG_GO},
      {false, IDC_NAME_APPLY, NAME_DIALOG_APPLY},
      {true, IDC_NAME_CANCEL, NAME_DIALOG_CANCEL},
      {false, IDCANCEL, NAME_DIALOG_CANCEL},   // ESCAPE
  };
  FrameWindow frame;
  ASSERT_NE(frame.window, nullptr);
  std::unique_ptr<View> view(new View());
  view->window = frame.window;
  for (const Case& c : cases) {
    const char* title = c.append ? "Append files or URLs by name" : "Open files or URLs by name";
    script = Script();
    script.title = title;
    script.typed = "C:\\texts\\notes.txt";
    script.pressButton = c.press;
    char text[NAME_DIALOG_CHARS + 1] = "old";
    int32_t button = runScripted(*view, c.append, text, sizeof(text));
    SCOPED_TRACE(std::string(title) + " pressing " + std::to_string(c.press));
    ASSERT_FALSE(script.gaveUp) << "the dialog did not close";
    ASSERT_TRUE(script.done) << "the dialog never showed";
    EXPECT_EQ(button, c.expectedButton);
    EXPECT_STREQ(text, "C:\\texts\\notes.txt");
    EXPECT_EQ(script.seenTitle, title);
    EXPECT_EQ(script.seenHint, "Type or insert an absolute filename or http:// URL.");
    EXPECT_EQ(script.seenProxyHint, "Internet access may require a proxy entry in the config.");
    EXPECT_EQ(script.seenGo, c.append ? "Append" : "Open");
    EXPECT_EQ(script.seenApply, "Apply");
    EXPECT_EQ(script.seenCancel, "Cancel");
    EXPECT_EQ(script.seenLimit, NAME_DIALOG_CHARS);
    EXPECT_EQ(GetFocus(), frame.window) << "the focus returns to the view window";
  }
}

TEST(ByNameDialog, IsCentredInTheFrame) {
  FrameWindow frame;
  std::unique_ptr<View> view(new View());
  view->window = frame.window;
  script = Script();
  script.title = "Open files or URLs by name";
  script.pressButton = IDC_NAME_CANCEL;
  char text[NAME_DIALOG_CHARS + 1];
  ASSERT_EQ(runScripted(*view, false, text, sizeof(text)), NAME_DIALOG_CANCEL);
  ASSERT_FALSE(script.gaveUp);
  RECT area;
  GetWindowRect(frame.window, &area);
  const RECT& seen = script.seenRect;
  EXPECT_NEAR((seen.left + seen.right) / 2, (area.left + area.right) / 2, 2);
  EXPECT_NEAR((seen.top + seen.bottom) / 2, (area.top + area.bottom) / 2, 2);
}

TEST(ByNameDialog, ANameLongerThanTheFieldIsCutToItsLimit) {
  std::unique_ptr<View> view(new View());   // no window: centred on the screen, no owner
  script = Script();
  script.title = "Append files or URLs by name";
  script.typed = std::string(600, 'x');
  script.pressButton = IDC_NAME_GO;
  char text[NAME_DIALOG_CHARS + 40];
  ASSERT_EQ(runScripted(*view, true, text, sizeof(text)), NAME_DIALOG_GO);
  ASSERT_FALSE(script.gaveUp);
  EXPECT_EQ(std::string(text), std::string(NAME_DIALOG_CHARS, 'x'));
  // A caller's smaller buffer is never overrun.
  script = Script();
  script.title = "Open files or URLs by name";
  script.typed = std::string(600, 'y');
  script.pressButton = IDC_NAME_APPLY;
  char small[20];
  ASSERT_EQ(runScripted(*view, false, small, sizeof(small)), NAME_DIALOG_APPLY);
  EXPECT_EQ(std::string(small), std::string(19, 'y'));
}
