// The bookmark store: adding with and without a selection, a full list, the
// hidden pane, deleting, moving and indenting (also in slots 95 to 99),
// spacers and remarks, and what a jump restores.
#include <gtest/gtest.h>

#include <string>

#include "bookmarks_fixture.h"
#include "lib/result.h"
#include "search/codepage.h"
#include "text/snapstream.h"
#include "support/testsurroundings.h"

using namespace bookmarktest;

// These tests drive the bookmark list through its editing and jump calls and then read the result
// from the shared testBookmarks() store, the view's search state and its status line. Each test
// starts with 150 numbered lines in one file, a view over them and an empty list. The calls depend
// on each other through the selection: adding inserts after it, moving acts on it, and deleting
// sets it anew. The pointer defined here is what the message box callback writes through, so it is
// set only while a BookmarkSetting lives.
Questions* bookmarktest::questions = nullptr;

namespace {

// The members are declared in the order they depend on each other: the view points into the store,
// and the setting puts the view into the global table of views.
class TheBookmarkStore : public testing::Test {
 protected:
  TextStore store{&codePageSignatures()};
  std::unique_ptr<View> view;
  std::unique_ptr<BookmarkSetting> setting;

  void SetUp() override {
    SnapStream stream;
    std::vector<std::string> lines;
    for (int i = 0; i < 150; i++) lines.push_back("line " + std::to_string(i));
    stream.file("a.txt", lines);
    loadSnapStream(store, stream);
    view = viewOver(store);
    view->setSubfileFlags(true, false);
    // The setting needs the finished view, because its constructor stores the raw pointer in
    // views[0] and hands the view its bookmark store.
    setting.reset(new BookmarkSetting(view.get()));
  }
  // Dropping the setting first puts the old views[0] back while the view it replaced it with still
  // exists.
  void TearDown() override { setting.reset(); }

  int32_t line(int i) { return lineOf(store, "line " + std::to_string(i)); }
  // Fills slots 0..count-1 with bookmarks of lines 0..count-1, nothing selected.
  void fill(int32_t count) {
    // Writing straight into the slots goes round addBookmark and its limit of 95 without a
    // selection, which is why a test can fill all 100. Slots from count on keep what they held.
    for (int32_t i = 0; i < count; i++) {
      testBookmarks().selected = -1;
      testBookmarks().slots[i].valid = 0;
      fillBookmarkSlot(*view, i, line(i), 0);
    }
    testBookmarks().selected = -1;
  }
  std::string spotTexts(int32_t from, int32_t to) {
    std::string out;
    for (int32_t i = from; i < to; i++) out += trimmedLine(store, testBookmarks().slots[i].spotLine) + "|";
    return out;
  }
};

}  // namespace

TEST_F(TheBookmarkStore, ANewBookmarkTakesTheFirstFreeSlotAmongTheFirst95) {
  ASSERT_EQ(addBookmark(*view, line(7), 0), RESULT_DONE);
  EXPECT_EQ(testBookmarks().selected, 0);
  EXPECT_EQ(testBookmarks().slots[0].spotLine, line(7));
  // The blank at the end belongs to the stored line; lineText keeps it, while the helpers here
  // trim it.
  EXPECT_STREQ(testBookmarks().slots[0].lineText, "line 7 ");
  EXPECT_TRUE(testBookmarks().changed);
  EXPECT_EQ(testBookmarks().slots[0].ignoreSearchContext, 1) << "a new bookmark ignores its search context";

  fill(95);
  EXPECT_EQ(addBookmark(*view, line(100), 0), RESULT_NOTHING_DONE) << "slots 0..94 full, nothing selected";
  EXPECT_EQ(testBookmarks().count(), 95);
  // With a selection the bookmark goes right after it, and the list grows to 96.
  testBookmarks().selected = 10;
  ASSERT_EQ(addBookmark(*view, line(100), 0), RESULT_DONE);
  EXPECT_EQ(testBookmarks().count(), 96);
  EXPECT_EQ(testBookmarks().selected, 11);
  EXPECT_EQ(spotTexts(9, 13), "line 9|line 10|line 100|line 11|");
  EXPECT_EQ(testBookmarks().slots[95].spotLine, line(94));
}

TEST_F(TheBookmarkStore, InsertingIntoAFullListIsRefusedAndLosesNothing) {
  fill(95);
  for (int32_t i = 95; i < BOOKMARK_LIST_SLOTS; i++) {
    // Selecting the last used slot makes each insert land at the end, in slot i, with nothing to
    // shift.
    testBookmarks().selected = i - 1;
    ASSERT_EQ(addBookmark(*view, line(i), 0), RESULT_DONE) << "a selection in 95..99 inserts too: " << i;
  }
  ASSERT_EQ(testBookmarks().count(), 100);
  EXPECT_EQ(spotTexts(95, 100), "line 95|line 96|line 97|line 98|line 99|");
  testBookmarks().selected = 10;
  EXPECT_EQ(addBookmark(*view, line(120), 0), RESULT_NOTHING_DONE);
  EXPECT_STREQ(view->status.statusText, "the bookmark list is full (100 bookmarks).");
  EXPECT_EQ(spotTexts(98, 100), "line 98|line 99|") << "the last bookmark stays";
  EXPECT_EQ(testBookmarks().selected, 10);
  // The array has an entry behind the 100 list slots. It must stay invalid: a refused insert may
  // not push slot 99 into it.
  EXPECT_FALSE(testBookmarks().slots[100].valid);
}

TEST_F(TheBookmarkStore, AddingWhileThePaneIsHiddenSaysHowToShowIt) {
  bookmarksHidden = 1;
  // Cleared beforehand so that the check below shows that the refused add did not set it.
  testBookmarks().changed = false;
  EXPECT_EQ(addBookmark(*view, line(3), 0), RESULT_NOTHING_DONE);
  EXPECT_STREQ(view->status.statusText, "Press CTRL+Q first to unhide bookmarks.");
  EXPECT_EQ(testBookmarks().count(), 0);
  EXPECT_FALSE(testBookmarks().changed);
  // Without an open set nothing is made, silently.
  bookmarksHidden = 0;
  testSurroundings().on.openBookmarkSet = []() -> int32_t { return -1; };
  // The message of the refusal above would still stand here and hide whether the second one is
  // silent.
  view->status.statusText[0] = '\0';
  EXPECT_EQ(addBookmark(*view, line(3), 0), RESULT_NOTHING_DONE);
  EXPECT_STREQ(view->status.statusText, "");
}

TEST_F(TheBookmarkStore, DeletingMovesTheRestUpAndSelectsTheOneBefore) {
  fill(3);
  // The selection keeps its index as long as a bookmark is left there, otherwise it drops to the
  // new last one: deleting 2 of three gives 1, deleting 0 of two gives 0, and deleting the only
  // one gives -1.
  deleteBookmark(*view, 2, true);
  EXPECT_EQ(testBookmarks().count(), 2);
  EXPECT_EQ(testBookmarks().selected, 1) << "the last one deleted: the one before it";
  deleteBookmark(*view, 0, true);
  EXPECT_EQ(spotTexts(0, 1), "line 1|");
  EXPECT_EQ(testBookmarks().selected, 0);
  deleteBookmark(*view, 0, true);
  EXPECT_EQ(testBookmarks().count(), 0);
  EXPECT_EQ(testBookmarks().selected, -1) << "the only one deleted";
  // A list of 100: deleting slot 97 moves 98 and 99 up.
  fill(100);
  deleteBookmark(*view, 97, true);
  EXPECT_EQ(testBookmarks().count(), 99);
  EXPECT_EQ(spotTexts(96, 99), "line 96|line 98|line 99|");
  EXPECT_EQ(testBookmarks().selected, 97);
}

TEST_F(TheBookmarkStore, MovingWorksOnTheWholeList) {
  fill(100);
  testBookmarks().selected = 98;
  moveBookmark(*view, 'u', false, false);
  EXPECT_EQ(testBookmarks().selected, 97);
  EXPECT_EQ(spotTexts(96, 100), "line 96|line 98|line 97|line 99|");
  moveBookmark(*view, 'd', false, false);
  moveBookmark(*view, 'd', false, false);
  EXPECT_EQ(testBookmarks().selected, 99);
  EXPECT_EQ(spotTexts(96, 100), "line 96|line 97|line 99|line 98|");
  moveBookmark(*view, 'd', false, false);
  EXPECT_EQ(testBookmarks().selected, 99) << "nothing after the last slot";
  // With the third argument set only the selection moves, so the order of the lines stays.
  moveBookmark(*view, 'u', true, false);
  EXPECT_EQ(testBookmarks().selected, 98) << "select only";
  EXPECT_EQ(spotTexts(98, 100), "line 99|line 98|");
}

TEST_F(TheBookmarkStore, IndentingTakesTheNestedLinesAlong) {
  // The leading blanks of a title are its depth in the list: " one" and "  deeper" lie under
  // "group".
  const char* titles[] = {"group", " one", "  deeper", "next", "tail"};
  for (int32_t i = 0; i < 5; i++) {
    testBookmarks().selected = -1;
    // The mask has to be filled for each remark, because adding one takes the text out of it.
    copyString(view->search.state.findExpr.maskText, titles[i], SEARCH_MASK_SIZE);
    ASSERT_EQ(addBookmark(*view, 0, 1), RESULT_DONE);
  }
  EXPECT_STREQ(view->status.statusText, "bookmark remark created.");
  EXPECT_STREQ(view->search.state.findExpr.maskText, "") << "the remark took the find mask";
  testBookmarks().selected = 1;
  // One blank is added to slot 1 and to the nested slot 2, which goes from two blanks to three.
  moveBookmark(*view, 'r', false, false);
  EXPECT_STREQ(testBookmarks().slots[1].remarkText, "  one");
  EXPECT_STREQ(testBookmarks().slots[2].remarkText, "   deeper");
  EXPECT_STREQ(testBookmarks().slots[3].remarkText, "next") << "a line without leading blanks ends the group";
  moveBookmark(*view, 'l', false, true);
  EXPECT_STREQ(testBookmarks().slots[1].remarkText, " one") << "with CONTROL only the selected line";
  EXPECT_STREQ(testBookmarks().slots[2].remarkText, "   deeper");
}

TEST_F(TheBookmarkStore, ASpacerIsAnEmptyRemarkAndARemarkNeverMovesTheView) {
  // The find mask of the new view is empty, and so is the remark made from it.
  ASSERT_EQ(addBookmark(*view, 0, 1), RESULT_DONE);
  EXPECT_EQ(testBookmarks().slots[0].isRemark, 1);
  EXPECT_STREQ(testBookmarks().slots[0].remarkText, "");
  copyString(view->search.state.findExpr.maskText, "  chapter two", SEARCH_MASK_SIZE);
  ASSERT_EQ(addBookmark(*view, 0, 1), RESULT_DONE);
  view->search.state.topLine = line(40);
  ASSERT_EQ(gotoBookmark(*view, 1, false, true), RESULT_DONE);
  EXPECT_EQ(view->search.state.topLine, line(40));
  // The status line shows the remark without the blanks that indent it in the list.
  EXPECT_STREQ(view->status.statusText, "chapter two");
  EXPECT_EQ(testBookmarks().selected, 1);
}

TEST_F(TheBookmarkStore, AJumpRestoresThePositionAndTheTabSizeAsTheOptionSays) {
  view->search.state.topLine = line(20);
  view->search.state.tabSize = 8;
  ASSERT_EQ(addBookmark(*view, line(25), 0), RESULT_DONE);
  // The slot is given values that differ from the view's, so that each check below can tell
  // whether the bookmark or the view supplied the result.
  testBookmarks().slots[0].topLine = line(20);
  testBookmarks().slots[0].tabSize = 3;
  copyString(testBookmarks().slots[0].findExpr.maskText, "needle", SEARCH_MASK_SIZE);   // switched off: ignored
  view->search.state.topLine = line(100);
  copyString(view->search.state.findExpr.maskText, "mine", SEARCH_MASK_SIZE);

  // A pending hint is shown by one jump and then cleared, which leaves the status line of the next
  // jump free for the tab size message.
  testBookmarks().hintPending = true;
  ASSERT_EQ(vlConfig.setFlag(OPT_BOOKMARK_TAB_SIZE, 0), 0);
  ASSERT_EQ(gotoBookmark(*view, 0, false, false), RESULT_DONE);
  EXPECT_EQ(view->search.state.topLine, line(20));
  EXPECT_EQ(view->search.state.spotLine, line(25));
  EXPECT_STREQ(view->search.state.findExpr.maskText, "mine") << "position only";
  EXPECT_EQ(view->search.state.tabSize, 8) << "bookmarktabsize off: the view's own tab size";
  EXPECT_STREQ(view->status.statusText, "bookmark. ctrl+q to hide list.");
  EXPECT_FALSE(testBookmarks().hintPending);
  EXPECT_EQ(view->getLastMoveKind(), 2);

  ASSERT_EQ(vlConfig.setFlag(OPT_BOOKMARK_TAB_SIZE, 1), 0);
  ASSERT_EQ(gotoBookmark(*view, 0, false, false), RESULT_DONE);
  EXPECT_EQ(view->search.state.tabSize, 3);
  EXPECT_STREQ(view->status.statusText, "Tab size 3 set by bookmark.");

  // With its search context switched on, the whole state comes back.
  testBookmarks().slots[0].ignoreSearchContext = 0;
  // The same slot now also brings back its find mask, which the two jumps before left alone.
  ASSERT_EQ(gotoBookmark(*view, 0, false, false), RESULT_DONE);
  EXPECT_STREQ(view->search.state.findExpr.maskText, "needle");
  EXPECT_EQ(gotoBookmark(*view, 1, false, false), RESULT_NOTHING_DONE) << "an empty slot";
  // Index 100 lies just past the list and is refused, though the array has an entry there.
  EXPECT_EQ(gotoBookmark(*view, 100, false, false), RESULT_NOTHING_DONE);
}

TEST_F(TheBookmarkStore, ShiftOnAJumpMakesTheFileThePathMask) {
  ASSERT_EQ(addBookmark(*view, line(30), 0), RESULT_DONE);
  ASSERT_EQ(gotoBookmark(*view, 0, true, false), RESULT_DONE);
  EXPECT_STREQ(view->search.state.pathMask, "a.txt");
  // The cursor stands at the end of the five characters of "a.txt".
  EXPECT_EQ(view->search.state.pathCursor, 5);
  EXPECT_EQ(view->search.state.selectedFiles, 1);
}

TEST_F(TheBookmarkStore, ASecondClickOnTheSelectedRemarkEditsItsText) {
  copyString(view->search.state.findExpr.maskText, "old heading", SEARCH_MASK_SIZE);
  ASSERT_EQ(addBookmark(*view, 0, 1), RESULT_DONE);
  ASSERT_EQ(testBookmarks().selected, 0);
  copyString(view->search.state.findExpr.maskText, "mine", SEARCH_MASK_SIZE);
  KeptSurroundings kept;
  // Static because the callback captures nothing and must still reach it.
  static std::string shownText;
  testSurroundings().on.openRemarkDialog = [](View* v, bool editMode) {
    shownText = std::string(editMode ? "edit:" : "new:") + v->search.state.findExpr.maskText;
    // The dialog shares the find mask with the view: the old remark arrives in it, and the edited
    // text is handed back through it.
    copyString(v->search.state.findExpr.maskText, "new heading", SEARCH_MASK_SIZE);
    return 0;
  };
  port.getTicks = [] { return (uint64_t)100000; };
  // With the clock held at 100000, a last click 500 ticks ago only shows the text, while one 100
  // ticks ago opens the dialog.
  view->mouse.lastLeftUpTick = 100000 - 500;   // too long ago: the text is only shown
  ASSERT_EQ(gotoBookmark(*view, 0, false, false), RESULT_DONE);
  EXPECT_EQ(shownText, "");
  EXPECT_STREQ(view->status.statusText, "old heading");
  view->mouse.lastLeftUpTick = 100000 - 100;
  ASSERT_EQ(gotoBookmark(*view, 0, false, false), RESULT_DONE);
  EXPECT_EQ(shownText, "edit:old heading");
  EXPECT_STREQ(testBookmarks().slots[0].remarkText, "new heading");
  EXPECT_EQ(testBookmarks().count(), 1) << "rewritten in place";
  EXPECT_STREQ(view->search.state.findExpr.maskText, "mine") << "the view keeps its own mask";
}
