// The position history: the slot rule, storing (once per top line, cutting
// off the forward steps), stepping back and forward, and the recent
// bookmark errors with the dump of the slots.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "bookmarks_fixture.h"
#include "support/testsurroundings.h"
#include "lib/result.h"
#include "search/codepage.h"
#include "text/snapstream.h"

using namespace bookmarktest;

namespace {

class History : public testing::Test {
 protected:
  // The store is declared before the view that reads it, so it is destroyed after it.
  TextStore store{&codePageSignatures()};
  std::unique_ptr<View> view;
  std::unique_ptr<BookmarkSetting> setting;

  void SetUp() override {
    std::vector<std::string> lines;
    for (int i = 0; i < 300; i++) lines.push_back("line " + std::to_string(i));
    loadSnapStream(store, SnapStream().file("a.txt", lines));
    view = viewOver(store);
    setting.reset(new BookmarkSetting(view.get()));
  }
  // The setting was made with a pointer to the view, so it goes first, while the view still
  // exists.
  void TearDown() override { setting.reset(); }
  // An ASSERT in a helper ends only the helper: after a refused value the test itself would run
  // on.
  void steps(const char* value) { ASSERT_EQ(vlConfig.setString(OPT_HISTORY_STEPS, value), 0); }
  int32_t line(int i) { return lineOf(store, "line " + std::to_string(i)); }
  // setUndo takes the position from the view, so the top line has to be set before the call.
  void storeAt(int i) {
    view->search.state.topLine = line(i);
    setUndo(*view, "test");
  }
  // Adding up the flags gives a count because valid is 0 or 1.
  int32_t validSlots() {
    int32_t count = 0;
    for (const ViewState& slot : bookmarkPaneState(*view).history.slots) count += slot.valid;
    return count;
  }
};

}  // namespace

// The number of slots is the setting plus one, at least 3 and at most 16, so 15 gives 16 and 1 is
// raised from 2 to 3. Zero and negative settings give no slots at all.
TEST_F(History, TheSettingGivesTheNumberOfSlots) {
  struct Case {
    const char* setting;
    int32_t slots;
  } cases[] = {{"0", 0}, {"-3", 0}, {"1", 3}, {"2", 3}, {"15", 16}, {"16", 16}, {"40", 16}};
  for (const Case& c : cases) {
    steps(c.setting);
    EXPECT_EQ(historySlotCount(), c.slots) << c.setting;
  }
  // One step gives three slots, indexes 0 to 2: index 4 wraps to 4 - 3 = 1, the slot before 0 is 2
  // and the slot after 2 is 0.
  steps("1");
  EXPECT_EQ(wrapHistoryIndex(4), 1);
  EXPECT_EQ(prevHistoryIndex(0), 2);
  EXPECT_EQ(nextHistoryIndex(2), 0);
}

TEST_F(History, WithoutHistoryNothingIsStoredAndNoStepIsMade) {
  steps("0");
  storeAt(10);
  storeAt(20);
  EXPECT_EQ(validSlots(), 0);
  // Emptied first, so that any text found afterwards comes from the two steps. With the history
  // on, a step that cannot be made leaves a message instead.
  view->status.statusText[0] = '\0';
  EXPECT_EQ(useUndo(*view, false), 0);
  EXPECT_EQ(useRedo(*view, false), 0);
  EXPECT_STREQ(view->status.statusText, "") << "without a message";
}

// The positions go to slots 0, 1 and 2 in turn, and each store invalidates the slot after its own.
// Storing 30 in slot 2 therefore clears slot 0, which held 10, so three slots hold at most two
// positions.
TEST_F(History, ThreeSlotsOverwriteTheOldestAndOneTopLineIsStoredOnce) {
  steps("1");
  storeAt(10);
  storeAt(10);
  EXPECT_EQ(validSlots(), 1) << "the same top line twice";
  storeAt(20);
  storeAt(30);   // into the slot that was cut off: the oldest goes
  EXPECT_EQ(validSlots(), 2) << "the slot after the newest is always cut off";
  EXPECT_EQ(bookmarkPaneState(*view).history.slots[0].valid, 0);
  EXPECT_EQ(bookmarkPaneState(*view).history.slots[2].topLine, line(30));
}

// The first step back stores the position shown, 30, behind 10 and 20 before it moves to 20.
// Without that store the second step forward would have nowhere to go, since 30 was never stored
// by the test.
TEST_F(History, BackBackForwardForwardReturnsToThePositionShown) {
  steps("5");
  storeAt(10);
  storeAt(20);
  view->search.state.topLine = line(30);   // shown, not stored
  ASSERT_EQ(useUndo(*view, false), 1);
  EXPECT_EQ(view->search.state.topLine, line(20));
  ASSERT_EQ(useUndo(*view, false), 1);
  EXPECT_EQ(view->search.state.topLine, line(10));
  EXPECT_EQ(useUndo(*view, false), 0);
  EXPECT_STREQ(view->status.statusText, "no further history steps.");
  ASSERT_EQ(useRedo(*view, false), 1);
  EXPECT_EQ(view->search.state.topLine, line(20));
  ASSERT_EQ(useRedo(*view, false), 1);
  EXPECT_EQ(view->search.state.topLine, line(30)) << "stored as \"before step back\"";
  EXPECT_EQ(view->getLastMoveKind(), 2);
  EXPECT_FALSE(canUseRedo(*view));
  EXPECT_TRUE(canUseUndo(*view));
}

// After the step back to 20, position 30 lies ahead as a forward step. Storing 40 starts a new
// path from there, so 30 must no longer be reachable.
TEST_F(History, AStoreAfterAStepBackCutsOffTheForwardSteps) {
  steps("5");
  storeAt(10);
  storeAt(20);
  view->search.state.topLine = line(30);
  ASSERT_EQ(useUndo(*view, false), 1);
  storeAt(40);
  view->status.statusText[0] = '\0';
  EXPECT_EQ(useRedo(*view, false), 0);
  EXPECT_STREQ(view->status.statusText, "no further history steps.");
}

TEST_F(History, ANewNumberOfStepsEmptiesTheRing) {
  steps("5");
  storeAt(10);
  storeAt(20);
  // The argument is a number of slots, not of steps: 5 steps give 6 slots, so nothing has changed.
  // With 7 steps there are 8, which differs from 6, and the positions are dropped.
  clearHistoryIfStepsChanged(6);
  EXPECT_EQ(validSlots(), 2) << "the same number: the ring stays";
  steps("7");
  clearHistoryIfStepsChanged(6);
  EXPECT_EQ(validSlots(), 0);
}

TEST_F(History, ABookmarkJumpIsAStepBack) {
  steps("5");
  // Answers that set 1 is open, in place of the bookmark store's own answer.
  testSurroundings().on.openBookmarkSet = []() -> int32_t { return 1; };
  ASSERT_EQ(addBookmark(*view, line(200), 0), RESULT_DONE);
  // The view stands at 50, away from the bookmark at 200, so the step back can tell the place
  // before the jump from its target.
  view->search.state.topLine = line(50);
  ASSERT_EQ(gotoBookmark(*view, 0, false, true), RESULT_DONE);
  ASSERT_EQ(useUndo(*view, false), 1);
  EXPECT_EQ(view->search.state.topLine, line(50)) << "stored as \"before BM select\"";
}

// ---- the recent errors and the dump ---------------------------------------------------------------

TEST(RecentErrors, TheBoxShowsEachMessageOnOneLine) {
  // One character more than the limit, for the terminating NUL.
  std::vector<char> text(RECENT_ERRORS_TEXT_CHARS + 1);
  struct Case {
    std::vector<const char*> messages;   // null: the list as start-up leaves it
    const char* shown;
  } cases[] = {
      {{""}, "\n\n"},   // start-up's one empty message: an empty box
      {{}, "there are no messages."},
      {{"bookmark adjustment failed: subfile not found:\nC:\\a.txt", "second"},
       "bookmark adjustment failed: subfile not found: C:\\a.txt\n\nsecond\n\n"},
  };
  // Each message is followed by an empty line, and a line break inside a message becomes a space.
  // An empty list gives a sentence of its own, whereas one empty message gives just its two line
  // ends.
  for (const Case& c : cases) {
    clearRecentErrors();
    for (const char* message : c.messages) ASSERT_EQ(addRecentErrorSilently("%s", message), RESULT_DONE);
    formatRecentErrors(text.data(), (int32_t)text.size());
    EXPECT_STREQ(text.data(), c.shown);
  }
  // The log is emptied so that the line found can only come from addRecentError, which also writes
  // to the log, in blue.
  clearMessageLog();
  ASSERT_EQ(addRecentError("%ld bookmarks lost", 3L), RESULT_DONE);
  EXPECT_TRUE(logHas("[blue] 3 bookmarks lost"));
  clearRecentErrors();
  EXPECT_FALSE(hasRecentErrors());
}

TEST(RecentErrors, TheBoxLeavesOutWhatWouldRunPastItsLimit) {
  clearRecentErrors();
  std::string long1(60000, 'a'), long2(60000, 'b');
  ASSERT_EQ(addRecentErrorSilently("%s", long1.c_str()), RESULT_DONE);
  ASSERT_EQ(addRecentErrorSilently("%s", long2.c_str()), RESULT_DONE);
  ASSERT_EQ(addRecentErrorSilently("%s", "short"), RESULT_DONE);
  std::vector<char> text(RECENT_ERRORS_TEXT_CHARS + 1);
  // The text comes to 4,096 + 2 + 4,096 + 2 + 5 + 2 = 8,203 characters, although 120,005 were
  // handed in.
  formatRecentErrors(text.data(), (int32_t)text.size());
  // Each message is cut at 4,096 characters, so all three fit.
  EXPECT_EQ(std::string(text.data()), std::string(RECENT_ERROR_CHARS, 'a') + "\n\n" +
                                          std::string(RECENT_ERROR_CHARS, 'b') + "\n\nshort\n\n");
  clearRecentErrors();
}

TEST_F(History, TheDumpOfAFullListWithLongTextsStaysInItsBuffer) {
  std::string longText(STATE_TEXT_CHARS, 'x');
  // The slots are filled directly, each with two texts of the greatest length, so that the whole
  // list is too long for the dump's buffer.
  for (int32_t i = 0; i < BOOKMARK_LIST_SLOTS; i++) {
    testBookmarks().slots[i].valid = 1;
    copyString(testBookmarks().slots[i].remarkText, longText.c_str(), STATE_TEXT_CHARS + 1);
    copyString(testBookmarks().slots[i].lineText, longText.c_str(), STATE_TEXT_CHARS + 1);
    testBookmarks().slots[i].spotLine = i;
  }
  uint32_t textsBefore = store.getTextCount();
  dumpBookmarks(*view);
  ASSERT_EQ(store.getTextCount(), textsBefore + 1);
  // The dump is added as a new text at the end of the store, so the old count is its index.
  TextBlock* dump = store.getBlock((int32_t)textsBefore);
  ASSERT_TRUE(dump->getFileName());
  // Searching backwards from position 0 can match only at the start, which makes this a test of
  // the prefix.
  EXPECT_EQ(std::string(dump->getFileName()).rfind("vlbm.", 0), 0u) << dump->getFileName();
  EXPECT_STREQ(view->status.statusText, "Bookmarks dumped.");
  // As many slots as fit while 1,000 bytes are left.
  int32_t headers = 0;
  for (uint32_t i = 0; i < dump->lineCount; i++)
    if (std::string(dump->getLine(i)).rfind("===== ", 0) == 0) headers++;
  // The lower bound catches a dump that gives up early, the upper one proves that the limit was
  // really reached.
  EXPECT_GT(headers, 50);
  EXPECT_LT(headers, BOOKMARK_LIST_SLOTS);
}
