// The clipboard control dialog from the resources, driven by a timer of the
// test while it runs modally: Apply stores the switches and the texts and
// marks the texts' configuration keys; Cancel stores nothing; a second view
// is refused while the dialog is open.
#include <windows.h>

#include <gtest/gtest.h>

#include <cstring>
#include <memory>
#include <string>
#include <vector>

#include "res/resource.h"
#include "support/testsurroundings.h"
#include "settings/config.h"
#include "settings/messagelog.h"
#include "support/fixtures.h"
#include "text/clipauto.h"
#include "view/view.h"
#include "view/viewset.h"

namespace {

// Drives a modal dialog from inside its own message loop. showClipboardDialog doesn't return until
// the dialog closes, so each test first sets the flags below and starts a timer, whose callback
// finds the dialog by this caption, works its controls and closes it with Apply or Cancel. A timer
// callback gets no data of its own, so flags and findings pass through these shared variables.
const char* const DIALOG_CAPTION = "Velmora View Clipboard Control";
bool pressApply = false;
bool secondViewRefused = false;
View* secondView = nullptr;

// What the info field showed: at the opening, then with the mouse over the
// Apply button, over Cancel (a control without help) and over the dialog's
// own area.
std::vector<std::string> infoTexts;
bool readHoverHelp = false;

std::string infoText(HWND dialog) {
  char text[1200] = "";
  GetDlgItemTextA(dialog, IDC_CLIP_INFO, text, sizeof(text));
  return text;
}

// Sends the message that a mouse move over the control would cause, so no real pointer is needed.
// SendMessage returns after the dialog has handled it, so the field can be read at once.
void hoverOver(HWND dialog, HWND control) {
  SendMessageA(dialog, WM_SETCURSOR, (WPARAM)control, MAKELPARAM(HTCLIENT, WM_MOUSEMOVE));
  infoTexts.push_back(infoText(dialog));
}

void CALLBACK driveClipDialog(HWND, UINT, UINT_PTR timer, DWORD) {
  HWND dialog = FindWindowA(nullptr, DIALOG_CAPTION);
  // The dialog isn't up yet; the timer keeps running and tries again.
  if (!dialog) return;
  // Stopped before the steps below, so they run once. The id comes from the call, as SetTimer
  // without a window ignores the 0 it is given and makes its own.
  KillTimer(nullptr, timer);
  if (readHoverHelp) {
    infoTexts.push_back(infoText(dialog));
    hoverOver(dialog, GetDlgItem(dialog, IDC_CLIP_APPLY));
    hoverOver(dialog, GetDlgItem(dialog, IDC_CLIP_CANCEL));
    // Fills the field again after Cancel cleared it; otherwise the next step couldn't show that
    // the dialog's own area leaves the text alone.
    hoverOver(dialog, GetDlgItem(dialog, IDC_CLIP_APPLY));
    hoverOver(dialog, dialog);
  }
  // Asked while the first dialog is still open; 9 is the answer of a refused view.
  if (secondView) secondViewRefused = secondView->showClipboardDialog() == 9;
  if (pressApply) {
    CheckDlgButton(dialog, IDC_CLIP_AUTO_RELOAD, BST_CHECKED);
    SendMessageA(dialog, WM_COMMAND, IDC_CLIP_AUTO_APPEND, 0);   // leaves reload alone: append is off
    CheckDlgButton(dialog, IDC_CLIP_SEARCH_2, BST_CHECKED);
    SetDlgItemTextA(dialog, IDC_CLIP_FIND_2, "$clipline");
    SetDlgItemTextA(dialog, IDC_CLIP_MIN_LINES, "3");
    SendMessageA(dialog, WM_COMMAND, IDC_CLIP_APPLY, 0);
  } else {
    SendMessageA(dialog, WM_COMMAND, IDC_CLIP_CANCEL, 0);
  }
}

struct ClipDialog : ::testing::Test {
  std::unique_ptr<View> view{new View(testSurroundings())};
  std::unique_ptr<View> other{new View(testSurroundings())};
  View* saved[2] = {};
  int32_t savedCount = 0;
  int32_t savedMinLines = liveConfig.clipMinLines;
  void SetUp() override {
    saved[0] = views[0];
    saved[1] = views[1];
    savedCount = viewCount;
    views[0] = view.get();
    views[1] = other.get();
    viewCount = 2;
  }
  void TearDown() override {
    clipAutomation.clear();
    // Apply writes into the program-wide configuration, so its values are taken back here.
    liveConfig.clipMinLines = savedMinLines;
    liveConfig.clipFind[1][0] = liveConfig.clipFindWork[1][0] = '\0';
    views[0] = saved[0];
    views[1] = saved[1];
    viewCount = savedCount;
    // The fixture is about to delete the view this points to.
    secondView = nullptr;
  }
};

TEST_F(ClipDialog, ApplyStoresTheSwitchesAndTexts) {
  pressApply = true;
  secondView = other.get();
  secondViewRefused = false;
  SetTimer(nullptr, 0, 50, driveClipDialog);
  clearMessageLog();
  // Returns 1 after Apply and 0 after Cancel.
  EXPECT_EQ(view->showClipboardDialog(), 1);
  EXPECT_TRUE(secondViewRefused);
  EXPECT_EQ(clipAutomation.autoReload, 1);
  EXPECT_EQ(clipAutomation.autoAppend, 0);
  EXPECT_EQ(clipAutomation.search[1], 1);
  EXPECT_STREQ(liveConfig.clipFind[1], "$clipline");
  EXPECT_EQ(liveConfig.clipMinLines, 3);
  EXPECT_NE(liveConfig.touched[5 + 2] & TOUCHED_CHANGED, 0);   // view 2's find text
  EXPECT_FALSE(isClipDialogOpen());
}

TEST_F(ClipDialog, TheInfoFieldNamesTheOfferAndFollowsTheMouse) {
  ASSERT_EQ(liveConfig.parseKeyword("scanclipurl", "2"), 0);
  pressApply = false;
  readHoverHelp = true;
  infoTexts.clear();
  SetTimer(nullptr, 0, 50, driveClipDialog);
  EXPECT_EQ(view->showClipboardDialog(), 0);
  readHoverHelp = false;
  // One text at the opening and one for each of the four hovers.
  ASSERT_EQ(infoTexts.size(), 5u);
  // rfind from position 0 gives 0 only if the text starts with this; what follows is not checked.
  EXPECT_EQ(infoTexts[0].rfind("Clipboard filename monitoring is active. To disable, press ESCAPE then right-click on "
                               "Append.\n\nTo load clipboard text instantly",
                               0),
            0u)
      << infoTexts[0];
  EXPECT_EQ(infoTexts[1], "Apply changes and close the dialog.");
  EXPECT_EQ(infoTexts[2], "") << "a control without help clears the field";
  EXPECT_EQ(infoTexts[3], "Apply changes and close the dialog.");
  EXPECT_EQ(infoTexts[4], "Apply changes and close the dialog.") << "the dialog's own area leaves it";
  ASSERT_EQ(liveConfig.parseKeyword("scanclipurl", "0"), 0);
}

TEST_F(ClipDialog, CancelStoresNothing) {
  pressApply = false;
  SetTimer(nullptr, 0, 50, driveClipDialog);
  EXPECT_EQ(view->showClipboardDialog(), 0);
  EXPECT_EQ(clipAutomation.autoReload, 0);
  EXPECT_FALSE(isClipDialogOpen());
}

}  // namespace
