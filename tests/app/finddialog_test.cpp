// What the Find dialog's fields do to its view: typing searches at once,
// the check box alone switches the filtered view, the hints and the caption;
// and what the remark and highlight dialogs' OK writes.
#include <gtest/gtest.h>

#include <string>

#include "app/finddialog.h"
#include "lib/tables.h"
#include "view/lineclasses.h"
#include "view/typingtest.h"
#include "view/viewset.h"

using namespace typingtest;

namespace {

// Checks the Find dialog's functions by calling them directly with field values. Each test gets a
// fresh store of two small texts and a view over it, which SetUp enters in the global views table
// as its sole entry, so that code looking up a view by index finds this one. The tests then read
// the view's search state, filter mode or composed screen rows. TearDown puts the saved entry and
// count back, because these globals outlive the fixture.
class FindDialog : public testing::Test {
 protected:
  void SetUp() override {
    load(store, Stream().file("a.cpp", {"alpha", "beta"}).file("b.txt", {"alpha gamma"}));
    view = viewOver(store);
    savedCount = viewCount;
    savedFirst = views[0];
    viewCount = 1;
    views[0] = view.get();
    view->place.index = 0;
  }
  void TearDown() override {
    viewCount = savedCount;
    views[0] = savedFirst;
    // With -1 no view is bound to the dialog, so a binding made in one test does not reach the
    // next.
    viewSet.findDialogView = -1;
  }
  RecordingCalls calls;
  TextStore store{&programLineClassifier()};
  std::unique_ptr<View> view;
  int32_t savedCount = 0;
  View* savedFirst = nullptr;
};

TEST_F(FindDialog, TypingInAFieldSearchesTheViewAtOnce) {
  applyFindDialogFields(view.get(), "gamma", "", false, true, false);
  EXPECT_STREQ(view->search.state.findExpr.maskText, "gamma");
  EXPECT_EQ(view->typing.keyCodes[0], KEY_FROM_FIND_DIALOG);
  // Only the line of b.txt holds "gamma", so this hit proves that the search ran within the call
  // above.
  EXPECT_EQ(view->search.state.currentHitLine, lineOf(store, "alpha gamma"));
  applyFindDialogFields(view.get(), "alpha", ".cpp", false, true, false);
  EXPECT_STREQ(view->search.state.pathMask, ".cpp");
}

TEST_F(FindDialog, AShortMaskAfterALongOneShowsWhole) {
  // 69 mask characters fit the row; a longer mask scrolls so that its end shows.
  std::string longFind(90, 'x'), longPath(90, 'p');
  for (char c : longFind) view->typeMaskKey(c);
  EXPECT_GT(view->search.state.findScroll, 0);
  applyFindDialogFields(view.get(), longFind.c_str(), longPath.c_str(), false, true, false);
  // The scroll is what does not fit: 90 - 69 = 21 characters are hidden on the left and the last
  // 69 show.
  EXPECT_EQ(view->search.state.pathScroll, 90 - 69);
  view->composeMaskRows();
  EXPECT_EQ(std::string(view->screen.text[view->rows - 1]).substr(0, 10), "path: >ppp");

  applyFindDialogFields(view.get(), "alpha", "a.cpp", false, true, false);
  view->composeMaskRows();
  // A scroll kept from the long mask would push the five letters out of the row. The 13 characters
  // compared are the label (6), the opening mark, "alpha" and the closing mark.
  EXPECT_EQ(std::string(view->screen.text[view->rows - 2]).substr(0, 13), "find: >alpha<");
  EXPECT_EQ(std::string(view->screen.text[view->rows - 1]).substr(0, 13), "path: >a.cpp<");
}

TEST_F(FindDialog, TheBoxAloneSwitchesTheFilteredView) {
  // The mask already equals the text passed below, which leaves the box as the only difference.
  setFind(*view, "alpha");
  applyFindDialogFields(view.get(), "alpha", "", true, false, false);   // nothing changed, no click
  EXPECT_EQ(view->getFilterMode(), 0);
  applyFindDialogFields(view.get(), "alpha", "", true, false, true);
  EXPECT_EQ(view->getFilterMode(), 1);
  applyFindDialogFields(view.get(), "alpha", "", false, false, true);
  EXPECT_EQ(view->getFilterMode(), 0);
}

TEST_F(FindDialog, HintsAndCaptionFollowTheDialogKind) {
  struct Case {
    int32_t control;
    bool editing;
    const char* hint;
  } cases[] = {
      {FIND_CONTROL_NEXT, false, "[F3 in main window]"},
      {FIND_CONTROL_PREVIOUS, true, "Find previous occurrence"},
      {FIND_CONTROL_FILTERED, false, "Results only [F4 in main window]"},
      {FIND_CONTROL_CLOSE, false, "Continue search without this dialog"},
      {FIND_CONTROL_TEXT, false, "Use AND OR NOT to combine words"},
      {FIND_CONTROL_PATH, true, ""},
      {FIND_CONTROL_REPLACE, true, "Replace current, or repeat find/replace"},
      {FIND_CONTROL_REPLACE, false, ""},
      {999, false, ""},
  };
  // An unknown control such as 999 must give an empty string and not null, which EXPECT_STREQ
  // tells apart.
  for (const Case& c : cases) EXPECT_STREQ(findDialogHint(c.control, c.editing), c.hint) << c.control;
  char caption[100];
  formatFindDialogCaption(view.get(), caption, (int32_t)sizeof(caption));
  EXPECT_EQ(std::string(caption), std::string(view->getTitleMarker()) + " Find");
}

TEST_F(FindDialog, TheDialogMovesToTheLastViewAndLeavesWithTheLast) {
  // Index 3 lies beyond the only view, so the binding must move to viewCount - 1 = 0.
  viewSet.findDialogView = 3;
  EXPECT_EQ(boundFindDialogView(), view.get());
  EXPECT_EQ(viewSet.findDialogView, 0);
  viewCount = 0;
  EXPECT_EQ(boundFindDialogView(), nullptr);
  EXPECT_EQ(viewSet.findDialogView, -1);
}

TEST_F(FindDialog, RemarkAndHighlightTexts) {
  setFind(*view, "old");
  acceptRemarkText(view.get(), "a remark");
  EXPECT_STREQ(view->search.state.findExpr.maskText, "a remark");
  StringTable* list = view->getHighlightWords();
  ASSERT_NE(list, nullptr);
  // Emptied first, so that the count below comes from the two calls alone.
  list->reset();
  acceptHighlightWord(view.get(), "word");
  acceptHighlightWord(view.get(), "word");   // no test for an existing entry
  ASSERT_EQ(list->getCount(), 2);
  EXPECT_STREQ(list->getEntry(1, __LINE__), "any word");
}

}  // namespace
