// The command dispatcher: the refusals that need a second view, ids without
// an action, the TAB size cycles, the highlight switches, the spacer line
// that keeps the find mask and the per-view switches of the setup dialog.
#include <gtest/gtest.h>

#include <string>

#include "app/commands.h"
#include "bookmarks/bookmarkstore.h"
#include "bookmarks/viewbookmarks.h"
#include "support/testsurroundings.h"
#include "settings/messagelog.h"
#include "support/fixtures.h"
#include "text/viewtimers.h"
#include "support/testbookmarks.h"
#include "view/lineclasses.h"
#include "view/masterframe.h"
#include "view/typingtest.h"
#include "view/viewset.h"

using namespace typingtest;

namespace {

// The narrow cycle runs 2, 3, 4, 8 and back to 2, the wide one 20 to 60 in tens and back to 20. A
// size outside the cycle enters it at a fixed place: 5 or 0 goes to 3 in the narrow cycle, and 5
// goes to 20 in the wide one.
TEST(TabSizeCycles, StepThroughTheirSizes) {
  struct Case {
    int32_t from;
    bool wide;
    int32_t to;
  } cases[] = {{3, false, 4}, {4, false, 8}, {8, false, 2}, {2, false, 3}, {5, false, 3}, {0, false, 3},
               {20, true, 30}, {30, true, 40}, {40, true, 50}, {50, true, 60}, {60, true, 20}, {5, true, 20}};
  for (const Case& c : cases) EXPECT_EQ(nextTabSize(c.from, c.wide), c.to) << c.from << (c.wide ? " wide" : "");
}

// Gives each test a view over two small files and tells the program that it is the only view.
// viewCount and masterFrame are globals, so their values are saved here and put back in TearDown.
class Commands : public testing::Test {
 protected:
  TestBookmarkStore bookmarks;   // the program's bookmark store, as start-up makes it
  void SetUp() override {
    load(store, Stream().file("a.txt", {"alpha", "beta"}).file("b.txt", {"gamma"}));
    view = viewOver(store);
    savedCount = viewCount;
    savedStacked = masterFrame.stacked;
    viewCount = 1;   // the one view of the program
  }
  // The layout command turns the frame's layout even with one view: the
  // tests after these find it as it was.
  void TearDown() override {
    viewCount = savedCount;
    masterFrame.stacked = savedStacked;
  }
  // Copies the status text into a string, so that the checks compare content and not pointers.
  std::string status() const { return view->status.statusText; }
  // Holds the timers the view asks for in rec.timers, keyed by timer id. The tests look there to
  // see whether a search is waiting, and can also plant a timer of their own.
  RecordingCalls calls;
  // Declared before the view because members are destroyed in reverse order: the view goes first,
  // and the store it was built over outlives it.
  TextStore store{&programLineClassifier()};
  std::unique_ptr<View> view;
  int32_t savedCount = 0;
  uint8_t savedStacked = 0;
};

// A refused command still returns 0, so the status text is the only sign of the refusal. Enlarging
// to the left asks for the second view and enlarging to the right for the first.
TEST_F(Commands, CommandsThatNeedASecondViewSaySo) {
  EXPECT_EQ(view->executeCommand(CMD_ENLARGE_LEFT, 0, 0), 0);
  EXPECT_EQ(status(), "create another view first, then use this in second view.");
  EXPECT_EQ(view->executeCommand(CMD_ENLARGE_RIGHT, 0, 0), 0);
  EXPECT_EQ(status(), "create another view first, then use this in first view.");
  EXPECT_EQ(view->executeCommand(CMD_HORIZONTAL_LAYOUT, 0, 0), 0);
  EXPECT_EQ(status(), "please create another view first.");
}

TEST_F(Commands, IdsWithoutAnActionDoNothing) {
  // The status is emptied first, so that any text one of these ids wrote would show up.
  view->status.statusText[0] = '\0';
  for (int32_t id : {2300, 2079, 2153, 2053}) {
    EXPECT_EQ(view->executeCommand(id, 0, 0), 0) << id;
    EXPECT_EQ(status(), "") << id;
  }
  // Unlike the ids above, this command does answer when it can't act: it says what is needed
  // first.
  EXPECT_EQ(view->executeCommand(CMD_MOVE_TO_NEARBY_EDITOR, 0, 0), 0);
  EXPECT_EQ(status(), "to move text: start editing in two views");
}

TEST_F(Commands, TabSizeCommandsWriteTheStatusLine) {
  // Size 5 belongs to neither cycle, so both commands show their entry value: 3 for the narrow
  // cycle here and 20 for the wide one below.
  view->search.state.tabSize = 5;
  EXPECT_EQ(view->executeCommand(CMD_TAB_SIZE_CYCLE, 0, 0), 0);
  EXPECT_EQ(view->search.state.tabSize, 3);
  EXPECT_EQ(status(), "TAB size 3");
  view->search.state.tabSize = 5;
  EXPECT_EQ(view->executeCommand(CMD_WIDE_TAB_SIZE_CYCLE, 0, 0), 0);
  EXPECT_EQ(status(), "TAB size 20");
}

TEST_F(Commands, TheWordHitHighlightSwitchesWithItsTexts) {
  // Starting from 0, the first call switches the highlight on and the second switches it off
  // again, which the last check confirms on the field itself.
  view->display.filterWordHits = 0;
  EXPECT_EQ(view->executeCommand(CMD_WORD_HIT_HIGHLIGHT, 0, 0), 0);
  EXPECT_EQ(status(), "word hits are higlighted in filter view.");
  EXPECT_EQ(view->executeCommand(CMD_WORD_HIT_HIGHLIGHT, 0, 0), 0);
  EXPECT_EQ(status(), "no higlight of word hits in filter view.");
  EXPECT_EQ(view->display.filterWordHits, 0);
}

TEST_F(Commands, TheResultLineHighlightMarksAPendingHit) {
  // With no hit line the command is a plain switch that reports its new state: on at the first
  // call, off at the second.
  view->search.state.currentHitLine = 0;
  EXPECT_EQ(view->executeCommand(CMD_RESULT_LINE_HIGHLIGHT, 0, 0), 0);
  EXPECT_EQ(status(), "search result lines will be highlighted.");
  EXPECT_EQ(view->executeCommand(CMD_RESULT_LINE_HIGHLIGHT, 0, 0), 0);
  EXPECT_EQ(status(), "search result highlighting switched off.");
  view->search.state.topLine = 0;
  view->search.state.currentHitLine = 4;
  view->status.statusText[0] = '\0';
  EXPECT_EQ(view->executeCommand(CMD_RESULT_LINE_HIGHLIGHT, 0, 0), 0);
  EXPECT_EQ(view->search.focusLine, 4);
  EXPECT_EQ(status(), "");
}

TEST_F(Commands, ASpacerLineKeepsTheFindMask) {
  setFind(*view, "beta");
  // Plants a search timer as if a search were already due. The command has to remove it while the
  // mask "beta" stays as it was.
  calls.rec.timers[VIEW_TIMER_SEARCH] = 500;
  EXPECT_EQ(view->executeCommand(CMD_SPACER_LINE, 0, 0), 0);
  EXPECT_STREQ(view->search.state.findExpr.maskText, "beta");
  EXPECT_EQ(calls.rec.timers.count(VIEW_TIMER_SEARCH), 0u);
}

TEST_F(Commands, ASpacerLineIsAnEmptyRemarkWhileAListShows) {
  KeptSurroundings kept;
  // Answering 1 here makes the command see an open bookmark set, the case in which the spacer goes
  // into the list as a remark.
  testSurroundings().on.openBookmarkSet = []() -> int32_t { return 1; };
  // With the slots empty, the new remark lands in slot 0, where the checks look for it.
  testBookmarks().clearSlots();
  setFind(*view, "beta");
  EXPECT_EQ(view->executeCommand(CMD_SPACER_LINE, 0, 0), 0);
  EXPECT_EQ(testBookmarks().slots[0].valid, 1);
  EXPECT_EQ(testBookmarks().slots[0].isRemark, 1);
  // The remark's text is empty, so only valid and isRemark tell the spacer from an unused slot.
  EXPECT_STREQ(testBookmarks().slots[0].remarkText, "");
  EXPECT_STREQ(view->search.state.findExpr.maskText, "beta");
  // No search waits to run over the view's state put back.
  EXPECT_EQ(calls.rec.timers.count(VIEW_TIMER_SEARCH), 0u);
  EXPECT_EQ(view->search.searchPhase, 0);
  testBookmarks().clearSlots();
}

// The counterpart of the spacer tests: emptying the mask changes what is searched for, so a search
// timer must be set. The command also leaves KEY_MASK_CLEARED as the first key code.
TEST_F(Commands, ClearingAMaskSchedulesASearch) {
  setFind(*view, "alpha");
  EXPECT_EQ(view->executeCommand(CMD_CLEAR_FIND_MASK, 0, 0), 0);
  EXPECT_STREQ(view->search.state.findExpr.maskText, "");
  EXPECT_EQ(view->typing.keyCodes[0], KEY_MASK_CLEARED);
  EXPECT_EQ(calls.rec.timers.count(VIEW_TIMER_SEARCH), 1u);
}

TEST_F(Commands, TheSetupDialogSetsOneSwitchOfTheView) {
  struct Case {
    int32_t control;
    // Returns a reference to the switch, so the loop can clear and read it through the same entry.
    // The lambdas capture nothing, which lets them convert to plain function pointers.
    uint8_t& (*field)(View&);
  } cases[] = {
      {222, [](View& v) -> uint8_t& { return v.filter.autoFilter; }},
      {224, [](View& v) -> uint8_t& { return v.search.searchSequence; }},
      {225, [](View& v) -> uint8_t& { return v.display.caseSensitiveHighlights; }},
      {226, [](View& v) -> uint8_t& { return v.search.accentSensitive; }},
      {227, [](View& v) -> uint8_t& { return v.search.allowOperators; }},
      {228, [](View& v) -> uint8_t& { return v.search.punctSensitive; }},
      {229, [](View& v) -> uint8_t& { return v.display.oneClickSearch; }},
      {230, [](View& v) -> uint8_t& { return v.display.highlightResultLine; }},
      {231, [](View& v) -> uint8_t& { return v.display.markExcluded; }},
  };
  for (const Case& c : cases) {
    // Clearing the field first makes sure that the 1 read afterwards comes from the command and
    // not from a default.
    c.field(*view) = 0;
    EXPECT_EQ(view->executeCommand(CMD_SET_SEARCH_SWITCH, c.control, 1), 0);
    EXPECT_EQ(c.field(*view), 1) << c.control;
  }
  // Control 223 is checked apart from the table because its switch sits in the find expression.
  EXPECT_EQ(view->executeCommand(CMD_SET_SEARCH_SWITCH, 223, 1), 0);
  EXPECT_EQ(view->search.state.findExpr.caseSensitive, 1);
  // Other controls change nothing.
  view->filter.autoFilter = 0;
  // Control 232 comes right after the last one in the table. Sending it the value 1 must leave
  // autoFilter at 0.
  EXPECT_EQ(view->executeCommand(CMD_SET_SEARCH_SWITCH, 232, 1), 0);
  EXPECT_EQ(view->filter.autoFilter, 0);
}

TEST_F(Commands, WithoutTheSetupDialogItsCommandSaysSo) {
  EXPECT_EQ(view->executeCommand(CMD_SETUP_DIALOG, 0, 0), 0);
  EXPECT_EQ(status(), "the setup dialog is not part of this program.");
}

TEST_F(Commands, TheUpdatePageGetsTheProgramVersion) {
  // These are static so that the lambda can reach them without a capture.
  static std::string opened;
  static HandOffKind kind;
  port.startProgram = [](HandOffKind how, const char* target) {
    kind = how;
    opened = target;
    return true;
  };
  EXPECT_EQ(view->executeCommand(CMD_CHECK_FOR_UPDATES, 0, 0), 0);
  EXPECT_EQ(kind, HAND_OFF_ASSOCIATED);
  EXPECT_EQ(opened, "https://www.tessaly.example/velmora-view/update?version=1.5.5");
  // When the program can't be started, the command returns 9 instead of 0 and names the address in
  // the status line, so the user can still open it by hand.
  port.startProgram = [](HandOffKind, const char*) { return false; };
  EXPECT_EQ(view->executeCommand(CMD_CHECK_FOR_UPDATES, 0, 0), 9);
  EXPECT_EQ(status(), "cannot open https://www.tessaly.example/velmora-view/update?version=1.5.5");
}

}  // namespace
