// The Goto-line dialog as the user meets it: dialog 630 from the program's
// resources over the view window, centred in the frame area, a number typed
// and Goto pressed; the view lands on the line, Cancel and ESCAPE change
// nothing, and the focus returns to the view window.
#include <gtest/gtest.h>
#include <windows.h>

#include <memory>
#include <string>

#include "res/resource.h"
#include "support/testsurroundings.h"
#include "search/codepage.h"
#include "support/dialogscript_win.h"
#include "text/snapstream.h"
#include "text/textblock.h"
#include "text/textstore.h"
#include "view/gotoline.h"
#include "view/masterframe.h"
#include "view/view.h"

using namespace dialogscript;

namespace {
const char* const GOTO_TITLE = "Goto line";

// What the dialog showed.
struct Seen {
  std::string prompt, go, cancel;
  RECT rect;
};
}  // namespace

TEST(GotoLineDialog, LandsOnTheTypedLineOfTheTextUnderTheMouse) {
  initSearchCharClasses(1252);
  TextStore store{&codePageSignatures()};
  ASSERT_NO_FATAL_FAILURE(
      loadSnapStream(store, SnapStream().file("a.txt", {"1", "2", "3", "4", "5", "6", "7"}).file("b.txt", {"x"})));
  TextBlock* block = store.getBlock(1);
  ASSERT_EQ(block->endLine - block->firstLine, 10);   // a text of 10 lines

  MasterFrame savedFrame = masterFrame;
  masterFrame.x = 100;
  masterFrame.y = 80;
  masterFrame.w = 900;
  masterFrame.h = 600;
  PlainWindow frame(100, 80, 900, 600);
  ASSERT_NE(frame.window, nullptr);
  std::unique_ptr<View> view(new View(testSurroundings()));
  view->load.store = &store;
  view->load.window = frame.window;
  view->hover.mouseLine = block->firstLine + 3;

  struct Case {
    const char* typed;
    int button;
    int expectedResult;
    int32_t expectedInBlock;   // -1: the focus line stays
  } cases[] = {
      {"0", IDC_GOTO_GO, 0, 1},     // the text's second line
      {"100", IDC_GOTO_GO, 0, 8},   // past the end: two lines before it
      {"4", IDC_GOTO_GO, 0, 5},
      {"2", GOTO_CANCEL_ID, 1, -1},
      {"3", IDCANCEL, 1, -1},       // ESCAPE
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(std::string(c.typed) + " pressing " + std::to_string(c.button));
    int32_t before = view->search.focusLine;
    Seen seen;
    int result = runDriven(
        GOTO_TITLE,
        [&](HWND dialog) {
          seen.prompt = itemText(dialog, -1);
          seen.go = itemText(dialog, IDC_GOTO_GO);
          seen.cancel = itemText(dialog, GOTO_CANCEL_ID);
          GetWindowRect(dialog, &seen.rect);
          typeAndPress(dialog, IDC_GOTO_EDIT, c.typed, c.button);
        },
        [&] { return view->showGotoLineDialog(); });
    ASSERT_FALSE(driver().gaveUp) << "the dialog did not close";
    ASSERT_TRUE(driver().done) << "the dialog never showed";
    EXPECT_EQ(result, c.expectedResult);
    EXPECT_EQ(view->search.focusLine, c.expectedInBlock < 0 ? before : block->firstLine + c.expectedInBlock);
    EXPECT_EQ(seen.prompt, "Goto line number:");
    EXPECT_EQ(seen.go, "Goto");
    EXPECT_EQ(seen.cancel, "Cancel");
    EXPECT_NEAR((seen.rect.left + seen.rect.right) / 2, 100 + 900 / 2, 2);
    EXPECT_NEAR((seen.rect.top + seen.rect.bottom) / 2, 80 + 600 / 2, 2);
    EXPECT_EQ(GetFocus(), frame.window) << "the focus returns to the view window";
  }
  view->load.window = nullptr;
  masterFrame = savedFrame;
}
