// The by-name dialogs 600 and 601 as the user meets them: shown from the
// program's resources, centred in the frame, driven by a timer that types a
// name and presses a button, and closed by themselves.
#include <gtest/gtest.h>
#include <windows.h>

#include <memory>
#include <string>

#include "res/resource.h"
#include "support/testsurroundings.h"
#include "support/dialogscript_win.h"
#include "text/pickers.h"
#include "view/view.h"

using namespace dialogscript;

namespace {
// What the user types and presses, and what was seen of the dialog.
struct Script {
  std::string typed;          // put into the edit field
  int pressButton = IDCANCEL; // control id, or IDCANCEL for ESCAPE
  std::string seenTitle, seenHint, seenProxyHint, seenGo, seenApply, seenCancel;
  LRESULT seenLimit = 0;
  RECT seenRect = {0, 0, 0, 0};
};

// Runs the dialog titled title on the view with the script; returns the button.
int32_t runScripted(View& view, bool append, const char* title, Script& script, char* text, int32_t textSize) {
  return runDriven(
      title,
      [&](HWND dialog) {
        char caption[200];
        GetWindowTextA(dialog, caption, sizeof(caption));
        script.seenTitle = caption;
        script.seenHint = itemText(dialog, IDC_NAME_HINT);
        script.seenProxyHint = itemText(dialog, IDC_NAME_PROXY_HINT);
        script.seenGo = itemText(dialog, IDC_NAME_GO);
        script.seenApply = itemText(dialog, IDC_NAME_APPLY);
        script.seenCancel = itemText(dialog, IDC_NAME_CANCEL);
        script.seenLimit = SendDlgItemMessageA(dialog, IDC_NAME_EDIT, EM_GETLIMITTEXT, 0, 0);
        GetWindowRect(dialog, &script.seenRect);
        typeAndPress(dialog, IDC_NAME_EDIT, script.typed, script.pressButton);
      },
      [&] { return view.runByNameDialog(append, text, textSize); });
}

// A plain window standing in for the view's frame.
struct FrameWindow : PlainWindow {
  FrameWindow() : PlainWindow(100, 80, 900, 600) {}
};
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
  std::unique_ptr<View> view(new View(testSurroundings()));
  view->load.window = frame.window;
  for (const Case& c : cases) {
    const char* title = c.append ? "Append files or URLs by name" : "Open files or URLs by name";
    Script script;
    script.typed = "C:\\texts\\notes.txt";
    script.pressButton = c.press;
    char text[NAME_DIALOG_CHARS + 1] = "old";
    int32_t button = runScripted(*view, c.append, title, script, text, sizeof(text));
    SCOPED_TRACE(std::string(title) + " pressing " + std::to_string(c.press));
    ASSERT_FALSE(driver().gaveUp) << "the dialog did not close";
    ASSERT_TRUE(driver().done) << "the dialog never showed";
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
  std::unique_ptr<View> view(new View(testSurroundings()));
  view->load.window = frame.window;
  Script script;
  script.pressButton = IDC_NAME_CANCEL;
  char text[NAME_DIALOG_CHARS + 1];
  ASSERT_EQ(runScripted(*view, false, "Open files or URLs by name", script, text, sizeof(text)), NAME_DIALOG_CANCEL);
  ASSERT_FALSE(driver().gaveUp);
  RECT area;
  GetWindowRect(frame.window, &area);
  const RECT& seen = script.seenRect;
  EXPECT_NEAR((seen.left + seen.right) / 2, (area.left + area.right) / 2, 2);
  EXPECT_NEAR((seen.top + seen.bottom) / 2, (area.top + area.bottom) / 2, 2);
}

TEST(ByNameDialog, ANameLongerThanTheFieldIsCutToItsLimit) {
  std::unique_ptr<View> view(new View(testSurroundings()));   // no window: centred on the screen, no owner
  Script script;
  script.typed = std::string(600, 'x');
  script.pressButton = IDC_NAME_GO;
  char text[NAME_DIALOG_CHARS + 40];
  ASSERT_EQ(runScripted(*view, true, "Append files or URLs by name", script, text, sizeof(text)), NAME_DIALOG_GO);
  ASSERT_FALSE(driver().gaveUp);
  EXPECT_EQ(std::string(text), std::string(NAME_DIALOG_CHARS, 'x'));
  // A caller's smaller buffer is never overrun.
  script = Script();
  script.typed = std::string(600, 'y');
  script.pressButton = IDC_NAME_APPLY;
  char small[20];
  ASSERT_EQ(runScripted(*view, false, "Open files or URLs by name", script, small, sizeof(small)), NAME_DIALOG_APPLY);
  ASSERT_FALSE(driver().gaveUp);
  EXPECT_EQ(std::string(small), std::string(19, 'y'));
}
