// The setup dialog as the user meets it: template 100 from the program's
// resources over the view's window, its caption and first page, a page
// button, the history field clamped with its message, Escape closing it on
// the page shown last.
#include <gtest/gtest.h>
#include <windows.h>

#include <memory>
#include <string>

#include "support/testsurroundings.h"
#include "settings/optiontable.h"
#include "setup/setupdialog.h"
#include "support/dialogscript_win.h"
#include "view/view.h"
#include "view/viewset.h"

using namespace dialogscript;

namespace {
const char* const SETUP_TITLE = "Velmora View Options Setup";

bool visible(HWND dialog, int id) { return IsWindowVisible(GetDlgItem(dialog, id)) != FALSE; }
}  // namespace

TEST(SetupDialogWindow, WalksThePagesAndClampsTheHistoryField) {
  ASSERT_EQ(vlConfig.init(), 0);
  ASSERT_EQ(vlConfig.resetToDefaults(), 0);
  viewSet.appInstance = GetModuleHandleA(nullptr);
  PlainWindow frame(100, 80, 900, 600);
  ASSERT_NE(frame.window, nullptr);
  std::unique_ptr<View> view(new View(testSurroundings()));
  view->load.window = frame.window;
  setupState.page = 1;

  struct Seen {
    bool firstPage = false, otherPageHidden = false, fifthPage = false, firstHidden = false;
    std::string message, typed;
    bool open = false;
  } seen;
  int result = runDriven(
      SETUP_TITLE,
      [&](HWND dialog) {
        seen.open = SetupDialog::isOpen();
        seen.firstPage = visible(dialog, 124) && visible(dialog, 134) && visible(dialog, 101);
        seen.otherPageHidden = !visible(dialog, 274) && !visible(dialog, 140);
        SendMessageA(GetDlgItem(dialog, 105), BM_CLICK, 0, 0);
        seen.fifthPage = visible(dialog, 274) && visible(dialog, 282);
        seen.firstHidden = !visible(dialog, 124);
        SetDlgItemTextA(dialog, 274, "20");   // the edit control tells the dialog of the change
        seen.message = itemText(dialog, 282);
        seen.typed = itemText(dialog, 274);
        PostMessageA(dialog, WM_COMMAND, IDCANCEL, 0);
      },
      [&] { return runSetupDialog(view.get(), -1); });
  ASSERT_FALSE(driver().gaveUp) << "the dialog did not close";
  ASSERT_TRUE(driver().done) << "the dialog never showed";
  EXPECT_EQ(result, 0);
  EXPECT_TRUE(seen.open);
  EXPECT_TRUE(seen.firstPage);
  EXPECT_TRUE(seen.otherPageHidden);
  EXPECT_TRUE(seen.fifthPage);
  EXPECT_TRUE(seen.firstHidden);
  EXPECT_EQ(seen.message, "up to 15 history steps are supported.");
  EXPECT_EQ(seen.typed, "20");
  EXPECT_STREQ(vlConfig.getString(OPT_HISTORY_STEPS), "15");
  EXPECT_EQ(setupState.page, 5);
  EXPECT_EQ(setupState.dialog, nullptr);
}
