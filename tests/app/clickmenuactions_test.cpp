// The click menu's actions and a release over the open menu: which codes
// keep the menu open, the opening click's own release, and the global
// search button's answer on an empty path mask.
#include <gtest/gtest.h>

#include <cstring>

#include "app/clickmenuactions.h"
#include "app/commands.h"
#include "app/mouse.h"
#include "editor/sessions.h"
#include "lib/result.h"
#include "support/fixtures.h"
#include "support/testbookmarks.h"
#include "text/load_fixture.h"
#include "text/textblock.h"
#include "view/lineclasses.h"
#include "view/typingtest.h"
#include "view/view.h"
#include "view/viewhelpers.h"
#include "view/viewset.h"

using namespace typingtest;

namespace {

class ClickMenuActions : public testing::Test {
 protected:
  void SetUp() override {
    load(store, Stream().file("a.txt", {"alpha", "beta"}).file("b.txt", {"gamma"}));
    view = viewOver(store);
    savedCount = viewCount;
    savedFirst = views[0];
    viewCount = 1;
    views[0] = view.get();
    clearGesture(view->gesture);
  }
  void TearDown() override {
    viewCount = savedCount;
    views[0] = savedFirst;
  }
  const ClickMenuButton& button(int32_t i) { return view->clickMenu.buttons[i]; }
  TextStore store{&programLineClassifier()};
  std::unique_ptr<View> view;
  int32_t savedCount = 0;
  View* savedFirst = nullptr;
};

TEST_F(ClickMenuActions, GlobalSearchClearsThePathOrSaysItIsEmpty) {
  view->search.state.pathMask[0] = '\0';
  EXPECT_EQ(runClickMenuAction(*view, 109, 100), 0);
  EXPECT_STREQ(view->status.statusText, "path is empty already.");
  copyString(view->search.state.pathMask, "a.txt", PATH_MASK_SIZE);
  EXPECT_EQ(runClickMenuAction(*view, 109, 100), 0);
  EXPECT_STREQ(view->search.state.pathMask, "");
}

TEST_F(ClickMenuActions, SteppingButtonsKeepTheMenuOthersCloseIt) {
  (void)view->clickMenu.open(300, 200, 200, false, 0);
  ASSERT_TRUE(view->clickMenu.isOpen());
  EXPECT_TRUE(releaseOverClickMenu(view.get(), button(2).x + 1, button(2).y + 1));   // 102: top of file
  EXPECT_TRUE(view->clickMenu.isOpen());
  EXPECT_TRUE(releaseOverClickMenu(view.get(), button(9).x + 1, button(9).y + 1));   // 109
  EXPECT_FALSE(view->clickMenu.isOpen());
  EXPECT_FALSE(releaseOverClickMenu(view.get(), 5, 5));
}

TEST_F(ClickMenuActions, TheOpeningLeftClicksReleaseIsIgnoredEvenOnAButton) {
  (void)view->clickMenu.open(300, 200, 200, true, 0);
  ASSERT_EQ(view->clickMenu.hitTest(300, 200, true), 109);   // sprite 17 reaches over the click point
  view->search.state.pathMask[0] = '\0';
  view->status.statusText[0] = '\0';
  EXPECT_TRUE(releaseOverClickMenu(view.get(), 300, 200));
  EXPECT_TRUE(view->clickMenu.isOpen());
  EXPECT_EQ(view->clickMenu.openedByLeft, 0);
  EXPECT_STRNE(view->status.statusText, "path is empty already.");
  // The next release on that button picks it.
  EXPECT_TRUE(releaseOverClickMenu(view.get(), 300, 200));
  EXPECT_STREQ(view->status.statusText, "path is empty already.");
  EXPECT_FALSE(view->clickMenu.isOpen());
}

// Button 103 goes to the end of the file the first time, and from then on
// to the start of each next file, as long as the menu stays open.
TEST_F(ClickMenuActions, FileEndGoesOnToTheNextFilesStart) {
  Lines text;
  for (int i = 0; i < 100; i++) text.push_back("line " + std::to_string(i));
  store.clear();
  load(store, Stream().file("a.txt", text).file("b.txt", text).file("c.txt", text));
  std::unique_ptr<View> reference = viewOver(store);
  (void)view->clickMenu.open(300, 200, 200, false, 0);
  ASSERT_TRUE(view->clickMenu.isOpen());
  struct Step {
    const char* what;
    void (View::*expected)();
  } steps[] = {{"end of a.txt", &View::gotoFileEnd}, {"start of b.txt", &View::gln}, {"start of c.txt", &View::gln}};
  for (const Step& step : steps) {
    (reference.get()->*step.expected)();
    EXPECT_TRUE(releaseOverClickMenu(view.get(), button(3).x + 1, button(3).y + 1));
    EXPECT_EQ(view->search.state.topLine, reference->search.state.topLine) << step.what;
    EXPECT_TRUE(view->clickMenu.isOpen()) << step.what;
  }
  EXPECT_EQ(view->clickMenu.fileEndCount, 3);
  EXPECT_NE(view->search.state.topLine, 0);
}

}  // namespace

namespace {

// A file on disk loaded into a view that edits it.
struct ClickMenuWhileEditing : LoadTest {
  TestBookmarkStore bookmarks;
  RecordingCalls calls;
  void SetUp() override {
    LoadTest::SetUp();
    standAloneOnScreen();
    bookmarks.giveTo(*view);
    dir.write("tree/a.txt", "alpha beta gamma\n");
    ASSERT_EQ(view->loadTexts(path("tree").c_str(), 0, nullptr), 0);
  }
  void TearDown() override {
    if (view->suspendedEditor) (void)resumeEditor(view.get());
    if (view->isEditing()) (void)toggleEditor(view.get(), 0, nullptr);
    giveBackViewTable();
    LoadTest::TearDown();
  }
};

// "search now" on a word selected in the edited text makes it the find
// mask, commits the edits so that the search can run over them, and
// schedules it; the selection is gone.
TEST_F(ClickMenuWhileEditing, SearchNowTakesTheSelectedWordOfTheEditedText) {
  int32_t line = lineOf(store, "alpha beta gamma");
  ASSERT_GE(line, 0);
  TextBlock* block = store.getBlock(1);
  ASSERT_EQ(toggleEditor(view.get(), 0, block), RESULT_DONE);
  ASSERT_TRUE(view->isEditing());
  view->search.state.topLine = 0;
  ASSERT_EQ(selectWordAtCell(*view, line, 7, 0), WORD_FOUND);
  (void)view->clickMenu.open(300, 200, 200, false, 0);
  ASSERT_EQ(view->clickMenu.mode, CLICK_MENU_SELECTION);
  const ClickMenuButton& searchNow = view->clickMenu.buttons[0];
  EXPECT_TRUE(releaseOverClickMenu(view.get(), searchNow.x + 1, searchNow.y + 1));
  EXPECT_STREQ(view->search.state.findExpr.maskText, "beta");
  EXPECT_FALSE(view->isEditing());
  EXPECT_NE(view->suspendedEditor, nullptr);
  EXPECT_EQ(calls.rec.timers.count(VIEW_TIMER_SEARCH), 1u);
  EXPECT_LT(view->gesture.firstLine, 0);
  EXPECT_FALSE(view->clickMenu.isOpen());
}

}  // namespace
