// The mouse of a view: the click and double-click rules, the CONTROL tap
// with its clock, what the modifier releases do with a selection, line,
// page and wheel scrolling, and the choice of the view a phrase or a
// position is sent to.
#include <gtest/gtest.h>

#include <functional>
#include <string>
#include <vector>

#include "app/commands.h"
#include "app/keys.h"
#include "app/mouse.h"
#include "app/usercommand.h"
#include "app/viewproc.h"
#include "bookmarks/bookmarkstore.h"
#include "bookmarks/viewbookmarks.h"
#include "lib/result.h"
#include "support/testsurroundings.h"
#include "settings/config.h"
#include "settings/messagelog.h"
#include "support/fixtures.h"
#include "text/filtermode.h"
#include "text/viewtimers.h"
#include "support/testbookmarks.h"
#include "view/lineclasses.h"
#include "view/masterframe.h"
#include "view/inputstate.h"
#include "view/typingtest.h"
#include "view/viewset.h"

using namespace typingtest;

namespace {

// The state is cleared first, so a release is judged on these four press fields alone, with no tap
// or wheel residue left in it.
MouseState pressedAt(int32_t x, int32_t y, int64_t tick, int32_t top) {
  MouseState m;
  clearMouseState(m);
  m.pressX = x;
  m.pressY = y;
  m.pressTick = tick;
  m.topAtPress = top;
  return m;
}

// The distance limit is inclusive and the time limit exclusive: 3 pixels pass and 4 fail, 499 ms
// pass and 500 fail. The top line may have moved by one in either direction but not by two, since
// a text that scrolled further under a still mouse has another line at the press position.
TEST(Clicks, AReleaseNearAndSoonAfterThePressIsAClick) {
  const ClickRules rules = {3, 3, 500, 250};
  struct Case {
    int32_t dx, dy;
    int64_t ms;
    int32_t topMoved;
    bool click;
  } cases[] = {{3, 3, 499, 0, true},  {-3, 0, 0, 1, true}, {4, 0, 100, 0, false}, {0, -4, 100, 0, false},
               {0, 0, 500, 0, false}, {1, 1, 100, 2, false}, {0, 0, 100, -2, false}};
  for (const Case& c : cases) {
    MouseState m = pressedAt(100, 50, 1000, 20);
    EXPECT_EQ(isClick(m, rules, 100 + c.dx, 50 + c.dy, 1000 + c.ms, 20 + c.topMoved), c.click)
        << c.dx << "," << c.dy << " " << c.ms << " ms, top moved " << c.topMoved;
  }
  // After a click-menu release the press is gone: no release is a click.
  MouseState spent = pressedAt(100, 50, -1, 20);
  // A press tick of -1 means there is no press. The release at tick 10 is at the same place and
  // only 11 ms after -1, so the distance and time limits alone would accept it; the negative tick
  // has to be tested by itself.
  EXPECT_FALSE(isClick(spent, rules, 100, 50, 10, 20));
}

TEST(Clicks, TheDoubleClickTimeIsTheSystemsSetting) {
  ClickRules rules = {3, 3, 500, 250};
  // Both distances are exactly 3 and the gap is 249 ms, the last values that still pass; the next
  // two checks go one step over, first in time and then in distance.
  EXPECT_TRUE(isDoubleClick(rules, 10, 10, 1000, 13, 7, 1249));
  EXPECT_FALSE(isDoubleClick(rules, 10, 10, 1000, 10, 10, 1250));
  EXPECT_FALSE(isDoubleClick(rules, 10, 10, 1000, 14, 10, 1100));
  EXPECT_FALSE(isDoubleClick(rules, 10, 10, -1, 10, 10, 1100));   // no first button-up
  rules.doubleClickMs = 500;   // a user who set a slower double click
  EXPECT_TRUE(isDoubleClick(rules, 10, 10, 1000, 10, 10, 1400));
}

TEST(ControlTap, ALongPressIsNoTapAndAMovedMouseSpoilsTheSecond) {
  MouseState m;
  clearMouseState(m);
  // Held 1001 ms: no tap, so the next quick release is only a first tap.
  noteControlPressed(m, 5000, false);
  // The arguments after the tick are the mouse position, whether the mouse is over this view, and
  // whether ALT took part. The result is true only for the release that completes a double tap; a
  // first tap answers false and is seen in tapTick.
  EXPECT_FALSE(noteControlReleased(m, 6001, 40, 40, true, false));
  EXPECT_EQ(m.tapTick, 0);
  // Two quick taps at one place: the second is the double tap.
  noteControlPressed(m, 7000, false);
  EXPECT_FALSE(noteControlReleased(m, 7080, 40, 40, true, false));
  // Asking does not use up the tap: the release at 7380 below still completes the double tap with
  // the one recorded at 7080.
  EXPECT_TRUE(followsControlTap(m, 7500, 40, 40));
  noteControlPressed(m, 7300, false);
  EXPECT_TRUE(noteControlReleased(m, 7380, 40, 40, true, false));
  EXPECT_EQ(m.tapTick, 0);   // spent
  // One pixel between the taps: no double tap.
  noteControlPressed(m, 9000, false);
  EXPECT_FALSE(noteControlReleased(m, 9050, 40, 40, true, false));
  noteControlPressed(m, 9200, false);
  // Only the position differs from the successful pair above: 200 ms lie between these releases,
  // against 300 ms there.
  EXPECT_FALSE(noteControlReleased(m, 9250, 41, 40, true, false));
  // Too late, over another view, or with ALT: no double tap either.
  EXPECT_FALSE(noteControlReleased(m, 10250, 41, 40, true, false));
  noteControlPressed(m, 11000, false);
  EXPECT_FALSE(noteControlReleased(m, 11050, 41, 40, true, false));
  // No new press comes before this release, and the fifth argument says the mouse is over another
  // view; 50 ms after the previous release, time alone would not rule it out.
  EXPECT_FALSE(noteControlReleased(m, 11100, 41, 40, false, false));
  noteControlPressed(m, 12000, true);
  // With ALT down the press is not recorded at all, so the release that follows has no press to be
  // measured from and leaves no tap behind.
  EXPECT_EQ(m.controlPressTick, 0);
  EXPECT_FALSE(noteControlReleased(m, 12050, 41, 40, true, true));
  EXPECT_EQ(m.tapTick, 0);
}

TEST(Releases, EachModifierActsOnTheSelectionByItsKind) {
  MouseGesture g;
  clearGesture(g);
  // A cleared gesture holds no selection, so releasing a modifier has nothing to act on. Setting
  // firstLine below is what makes it a selection.
  EXPECT_EQ(controlReleaseAction(g, false, false).what, RELEASE_NOTHING);
  EXPECT_EQ(altReleaseAction(g).what, RELEASE_NOTHING);
  g.firstLine = 12;
  // For a send gesture SHIFT decides between search and bookmark, with the same code 'c'. For a
  // plain gesture in the editor modifierStart decides: 1, a selection begun with the modifier
  // held, is copied, while 0 leaves the selection alone.
  struct Case {
    int32_t kind;
    bool shift, editing;
    int32_t modifierStart;
    ReleaseDo what;
    bool search, bookmark;
    char code;
  } control[] = {
      {GESTURE_SEND, true, false, 0, RELEASE_APPLY, true, false, 'c'},
      {GESTURE_TO_EDITOR, false, false, 0, RELEASE_APPLY, false, false, 'y'},
      {GESTURE_WORD_HIGHLIGHT, false, false, 0, RELEASE_APPLY, false, false, 'w'},
      {GESTURE_SEND, false, false, 0, RELEASE_APPLY, false, true, 'c'},
      {GESTURE_PLAIN, false, true, 1, RELEASE_EDITOR_COPY, false, false, 'E'},
      {GESTURE_PLAIN, false, false, 0, RELEASE_APPLY, false, false, 'c'},
      {GESTURE_PLAIN, false, true, 0, RELEASE_NOTHING, false, false, 0},
  };
  for (const Case& c : control) {
    g.kind = c.kind;
    g.modifierStart = c.modifierStart;
    ReleaseAction a = controlReleaseAction(g, c.shift, c.editing);
    EXPECT_EQ(a.what, c.what) << c.kind;
    // A release that does nothing has no meaningful intents or code, so the last three values of
    // such a row are fillers and are not compared.
    if (a.what == RELEASE_NOTHING) continue;
    EXPECT_EQ(a.searchIntent, c.search) << c.kind;
    EXPECT_EQ(a.bookmarkIntent, c.bookmark) << c.kind;
    EXPECT_EQ(a.code, c.code) << c.kind;
  }
  // SHIFT's second argument picks between moving the extract to the find mask and applying code
  // 's'. ALT makes a bookmark even from this kind of gesture, so the kind does not matter to it
  // here.
  g.kind = GESTURE_EXTRACT;
  EXPECT_EQ(shiftReleaseAction(g, true).what, RELEASE_EXTRACT_TO_FIND);
  EXPECT_EQ(shiftReleaseAction(g, false).code, 's');
  ReleaseAction alt = altReleaseAction(g);
  EXPECT_TRUE(alt.bookmarkIntent);
  EXPECT_EQ(alt.code, 'a');
}

// ---- the wheel ---------------------------------------------------------------------------------

// The rule the wheel followed before: a whole step (5 lines) per notch
// collected, and any residue above 0 costing one more step.
int32_t notchRuleLines(int32_t* accumulated, int32_t delta) {
  int32_t lines = 0;
  *accumulated += delta;
  // Below a full notch nothing moves and the delta is only collected, which is why a smooth wheel
  // seems dead at first under this rule.
  if (*accumulated >= WHEEL_NOTCH) {
    // The loop runs until nothing positive is left, not until less than a notch is left. Exactly
    // 120 takes one pass and ends at 0 with 5 lines; 125 takes a second pass for the remaining 5
    // and ends at -115 with 10 lines.
    while (*accumulated > 0) {
      *accumulated -= WHEEL_NOTCH;
      lines += WHEEL_NOTCH_LINES;
    }
  } else if (*accumulated <= -WHEEL_NOTCH) {
    // Mirror of the branch above. An overshoot from the other direction counts towards it: with
    // -110 left by an upward turn, a delta of -10 reaches -120 and scrolls 5 lines back down.
    while (*accumulated < 0) {
      *accumulated += WHEEL_NOTCH;
      lines -= WHEEL_NOTCH_LINES;
    }
  }
  return lines;
}

TEST(Wheel, SmallDeltasScrollAsFarAsNotchesAndKeepTheirResidue) {
  for (int32_t delta : {120, 60, 40, 30, 24, 10, 8, 5, 1, -1, -30, -120}) {
    int32_t accumulated = 0, lines = 0;
    // Each delta in the list divides 1200 without remainder, so every stream adds up to exactly
    // ten notches and must end with no residue. A delta such as 7 could not be added here.
    int32_t messages = 1200 / (delta > 0 ? delta : -delta);
    for (int32_t i = 0; i < messages; i++) lines += wheelLines(&accumulated, delta);
    EXPECT_EQ(lines, delta > 0 ? 50 : -50) << delta;   // ten notches' worth
    EXPECT_EQ(accumulated, 0) << delta;
  }
  // Four deltas of +30 scroll a line each but the last, which brings two.
  int32_t accumulated = 0;
  std::vector<int32_t> steps;
  // A line costs 24 units (120 / 5). The totals run 30, 36, 42 and 48: one line each leaves 6, 12
  // and 18, and the last 48 gives two lines and leaves 0.
  for (int i = 0; i < 4; i++) steps.push_back(wheelLines(&accumulated, 30));
  EXPECT_EQ(steps, (std::vector<int32_t>{1, 1, 1, 2}));
  // +130 in one message: five lines and 10 carried; the next -10 undoes it.
  accumulated = 0;
  // 130 / 24 is 5 with 10 left over; the remainder is carried, not rounded up to a sixth line.
  EXPECT_EQ(wheelLines(&accumulated, 130), 5);
  EXPECT_EQ(accumulated, 10);
  EXPECT_EQ(wheelLines(&accumulated, -10), 0);
  EXPECT_EQ(accumulated, 0);
}

TEST(Wheel, TheNotchRuleMovesLateAndInDoubleStepsOnASmoothWheel) {
  // The examples of the old rule: +130 scrolls 10 lines and leaves -110, the
  // next +10 leaves -100 and scrolls nothing; four +30 scroll 5 at the fourth.
  int32_t accumulated = 0;
  EXPECT_EQ(notchRuleLines(&accumulated, 130), 10);
  EXPECT_EQ(accumulated, -110);
  EXPECT_EQ(notchRuleLines(&accumulated, 10), 0);
  EXPECT_EQ(accumulated, -100);
  // A steady stream of +7 (a high-resolution wheel): nothing moves for 17
  // messages, then 10 lines at once; 171 messages (1,197 units, ten notches
  // less 3) bring 45 lines with 117 still waiting. In proportion: a line
  // every 24 units, never more than one a message, 49 lines with 21 left.
  int32_t oldAccumulated = 0, newAccumulated = 0, oldLines = 0, newLines = 0, firstOld = -1, firstNew = -1;
  int32_t largestOld = 0, largestNew = 0;
  for (int32_t i = 1; i <= 171; i++) {
    // The two rules see the same stream but need an accumulator each, because what one leaves over
    // would change the other's next result.
    int32_t o = notchRuleLines(&oldAccumulated, 7), n = wheelLines(&newAccumulated, 7);
    if (o && firstOld < 0) firstOld = i;
    if (n && firstNew < 0) firstNew = i;
    if (o > largestOld) largestOld = o;
    if (n > largestNew) largestNew = n;
    oldLines += o;
    newLines += n;
  }
  // 17 messages collect 119 units, one short of a notch; the 18th makes 126.
  EXPECT_EQ(firstOld, 18);
  EXPECT_EQ(largestOld, 10);
  // The old rule moves at messages 18, 52, 86, 120 and 138. Four of them overshoot and bring 10
  // lines; at message 120 the residue of -118 plus 238 hits exactly 120, which brings only 5. That
  // makes 45, and the 33 messages after the last jump lift -114 to 117.
  EXPECT_EQ(oldLines, 45);
  EXPECT_EQ(oldAccumulated, 117);
  EXPECT_EQ(firstNew, 4);
  // The residue carried is at most 23, so adding 7 gives at most 30, too little for two lines of
  // 24 units.
  EXPECT_EQ(largestNew, 1);
  EXPECT_EQ(newLines, 49);
  EXPECT_EQ(newAccumulated, 21);
}

TEST(Wheel, DownStopsAtTheAllowanceBelowTheText) {
  // A positive line count scrolls up. 3 - 5 would be -2, so the top stops at 0.
  EXPECT_EQ(wheelScrolledTop(3, 5, 40, 100), 0);
  EXPECT_EQ(wheelScrolledTop(7, 5, 40, 100), 2);
  EXPECT_EQ(wheelScrolledTop(10, -5, 40, 100), 15);
  EXPECT_EQ(wheelScrolledTop(60, -5, 40, 100), 63);   // 63 + 40 rows = 100 lines + 3
  EXPECT_EQ(wheelScrolledTop(63, -5, 40, 100), 63);
  // Here the lower limit itself is negative, 10 + 3 - 40 = -27, so it has to be raised to 0 before
  // it is used; otherwise the view would start above its first line.
  EXPECT_EQ(wheelScrolledTop(0, -5, 40, 10), 0);      // a text shorter than the view
}

// ---- sending -------------------------------------------------------------------------------------

TEST(SendRoutes, TheModeLetterAndTheButtonsChooseTheTarget) {
  // The columns are the mode letter, whether a view lies to the right, the number of views, and
  // the left and right mouse buttons. Without a right neighbour 'r' goes round to the first view,
  // but from a single view it still answers SEND_RIGHT, since a view has to be made there. A held
  // button overrides the letter: 'r' with the left button goes right even at the end of the row,
  // and so does 'l' with the right button.
  struct Case {
    char mode;
    bool hasRight;
    int32_t views;
    bool left, right;
    SendRoute route;
  } cases[] = {
      {'m', true, 3, false, false, SEND_LEFT},    {'y', true, 3, false, false, SEND_EDITOR},
      {'r', true, 3, false, false, SEND_RIGHT},   {'r', false, 3, false, false, SEND_FIRST},
      {'r', false, 1, false, false, SEND_RIGHT},  {'r', false, 3, true, false, SEND_RIGHT},
      {'l', false, 3, false, true, SEND_RIGHT},   {'l', false, 3, true, false, SEND_FIRST},
      {'b', false, 3, false, false, SEND_RIGHT},  {' ', false, 2, false, false, SEND_FIRST},
      {'s', true, 2, false, false, SEND_RIGHT},
  };
  for (const Case& c : cases)
    EXPECT_EQ(chooseSendRoute(c.mode, c.hasRight, c.views, c.left, c.right), c.route)
        << c.mode << " right " << c.hasRight << " of " << c.views;
}

TEST(XButtons, TheirUserKeyNamesCarryTheButton) {
  char name[USER_KEY_NAME_SIZE];
  formatXButtonName(name, sizeof(name), 2, true);
  EXPECT_STREQ(name, "xbutton2down");
  // The buffer is reused for a shorter name, 10 characters over 12, so a missing end mark would
  // show as leftover letters of the first.
  formatXButtonName(name, sizeof(name), 1, false);
  EXPECT_STREQ(name, "xbutton1up");
}

// ---- on a view --------------------------------------------------------------------------------

class MouseOnView : public testing::Test {
 protected:
  TestBookmarkStore bookmarks;   // the program's bookmark store, as start-up makes it
  // The views array, the view count and the button and modifier flags are globals of the program.
  // The test's view is planted in slot 0 as the only one, and the previous entries are kept for
  // TearDown.
  void SetUp() override {
    std::vector<std::string> text;
    for (int i = 0; i < 95; i++) text.push_back("line " + std::to_string(i));
    load(store, Stream().file("long.txt", text));
    view = viewOver(store);
    view->rows = 44;
    // 44 rows of 10 pixels plus the 8 pixels above the first row. The tests turn a y into a row
    // with the same numbers: y 60 is (60 - 8) / 10 = row 5.
    view->clientH = 448;
    savedCount = viewCount;
    viewCount = 1;
    savedView0 = views[0];
    views[0] = view.get();
    // Set afresh for each test, because the click-timing test leaves this global at 500.
    clickRules.doubleClickMs = 250;
    calls.rec.onScrollBar = false;
    leftButtonDown = rightButtonDown = middleButtonDown = 0;
    shiftDown = ctrlDown = altDown = 0;
  }
  // Runs before the fixture's members are destroyed, so neither views[0] nor viewUnderMouse is
  // left pointing at a view that is gone.
  void TearDown() override {
    views[0] = savedView0;
    viewCount = savedCount;
    shiftDown = ctrlDown = altDown = 0;
    leftButtonDown = rightButtonDown = middleButtonDown = 0;
    viewUnderMouse = nullptr;
  }
  // CONTROL comes before SHIFT in these parameters, but SHIFT comes first in MouseInput. They
  // travel only in the message: the globals ctrlDown and shiftDown are not touched, so a test
  // whose code path reads those sets them itself. ALT has no parameter and is given through
  // altDown alone.
  bool send(uint32_t message, int32_t x, int32_t y, bool ctrl = false, bool shift = false) {
    MouseInput in = {message, x, y, shift, ctrl, 0, 1, 0};
    intptr_t result = -7;
    return runMouseInput(view.get(), in, &result);
  }
  // The message always says that SHIFT is up; tests of SHIFT with the wheel set the global
  // shiftDown.
  void wheel(int32_t delta) {
    MouseInput in = {MOUSE_WHEEL, 50, 50, false, false, 0, 1, delta};
    intptr_t result = 0;
    runMouseInput(view.get(), in, &result);
  }
  std::string status() const { return view->status.statusText; }
  RecordingCalls calls;
  TextStore store{&programLineClassifier()};
  // Declared after the store, so it is destroyed first and never outlives the text it was made
  // over.
  std::unique_ptr<View> view;
  int32_t savedCount = 0;
  View* savedView0 = nullptr;
};

TEST_F(MouseOnView, ANotchScrollsFiveLinesAndSmallStepsAddUp) {
  ASSERT_EQ(view->getLineCount(2), 100);
  view->search.state.topLine = 3;
  wheel(120);
  EXPECT_EQ(view->search.state.topLine, 0);
  view->search.state.topLine = 7;
  wheel(120);
  EXPECT_EQ(view->search.state.topLine, 2);
  view->search.state.topLine = 20;
  // -15 alone is less than the 24 units of a line, so some of these messages move nothing; their
  // residues add up to -120, which is 5 lines from 20 to 25.
  for (int i = 0; i < 8; i++) wheel(-15);   // one notch in small steps
  EXPECT_EQ(view->search.state.topLine, 25);
  EXPECT_EQ(view->mouse.wheelDelta, 0);
}

TEST_F(MouseOnView, ShiftAndTheWheelMoveThePartnerViewTheSameWay) {
  std::unique_ptr<View> partner = viewOver(store);
  views[1] = partner.get();
  viewCount = 2;
  // The place index of each view has to agree with its slot in views, as the partner is found by
  // position in the row.
  view->place.index = 0;
  partner->place.index = 1;
  struct Case {
    int32_t delta;
    int32_t top, partnerTop;
  } cases[] = {{-120, 25, 45}, {120, 15, 35}, {-240, 30, 50}};
  shiftDown = 1;
  for (const Case& c : cases) {
    // Both tops are put back before each turn, so every case is measured from 20 and 40 and not
    // from where the last one ended.
    view->search.state.topLine = 20;
    partner->search.state.topLine = 40;
    wheel(c.delta);
    EXPECT_EQ(view->search.state.topLine, c.top) << c.delta;
    EXPECT_EQ(partner->search.state.topLine, c.partnerTop) << c.delta;
  }
  shiftDown = 0;
  // The partner belongs to this test and dies at its end, and TearDown restores only slot 0, so
  // slot 1 has to be emptied here.
  views[1] = nullptr;
  viewCount = 1;
}

TEST_F(MouseOnView, TheWheelJumpsThroughResultsWithShiftWhenTheSettingSaysSo) {
  liveConfig.jumpByShiftWheel = 1;
  setFind(*view, "line 5");
  view->runSearchPass(true);
  ASSERT_GT(view->search.state.hitCount, 0);
  shiftDown = 1;
  view->search.state.topLine = 0;
  // A jump needs a whole notch: -60 is collected, and the second -60 completes -120 and starts the
  // jump mode.
  wheel(-60);
  EXPECT_FALSE(view->mouse.wheelJumpMode);   // half a notch waits
  wheel(-60);
  EXPECT_TRUE(view->mouse.wheelJumpMode);
  // The mode lasts until SHIFT goes up, so releasing the key has to end it or a later plain wheel
  // turn would find it still on.
  onShiftReleased(*view);
  EXPECT_FALSE(view->mouse.wheelJumpMode);
  liveConfig.jumpByShiftWheel = 0;
}

TEST_F(MouseOnView, PageRowsAreAtLeastOneHoweverSmallTheWindow) {
  view->clientH = 30;   // two rows of 10 pixels below the origin: less than the allowance
  // A page of zero rows would leave the page keys standing still, and a negative one would turn
  // them round; hence the floor of one row.
  EXPECT_EQ(pageRowsOf(view.get()), 1);
  view->search.state.topLine = 10;
  scrollPageDown(*view, pageRowsOf(view.get()));
  EXPECT_EQ(view->search.state.topLine, 11);
  scrollLineDown(*view, pageRowsOf(view.get()));
  EXPECT_EQ(view->search.state.topLine, 12);
  scrollPageUp(*view, pageRowsOf(view.get()));
  EXPECT_EQ(view->search.state.topLine, 11);
}

TEST_F(MouseOnView, LineScrollingStepsFiveWithShiftWhereThereIsRoom) {
  shiftDown = 1;
  // Four lines above the top are too few for a step of five, so only one line is taken and the top
  // does not jump to 0. With exactly five, next, the full step is made.
  view->search.state.topLine = 4;
  scrollLineUp(*view);
  EXPECT_EQ(view->search.state.topLine, 3);
  view->search.state.topLine = 5;
  scrollLineUp(*view);
  EXPECT_EQ(view->search.state.topLine, 0);
  view->search.state.topLine = 57;
  scrollLineDown(*view, 40);   // 57 + 40 + 5 < 103
  EXPECT_EQ(view->search.state.topLine, 62);
  // 62 + 40 + 5 = 107 is past the limit of 103, so the step falls back to one line. At 63 + 40 =
  // 103 the limit is reached and a further step does nothing.
  scrollLineDown(*view, 40);   // no room for five: one
  EXPECT_EQ(view->search.state.topLine, 63);
  scrollLineDown(*view, 40);
  EXPECT_EQ(view->search.state.topLine, 63);
  shiftDown = 0;
}

TEST_F(MouseOnView, TwoQuickControlTapsToggleTheWordUnderTheMouse) {
  // No mouse message is sent in this test, so the view under the mouse and the last mouse
  // position, which the taps read, are set by hand.
  viewUnderMouse = view.get();
  view->hover.lastMouseX = view->hover.lastMouseY = 60;
  calls.rec.clock = 1000;
  onControlPressed(*view);
  calls.rec.clock = 1080;
  onControlReleased(*view);
  EXPECT_EQ(status(), "");
  calls.rec.clock = 1300;
  onControlPressed(*view);
  calls.rec.clock = 1380;
  onControlReleased(*view);
  EXPECT_EQ(status(), "word added to highlights.");
}

TEST_F(MouseOnView, AControlKeyBetweenTheTapsSpoilsTheDoubleTap) {
  viewUnderMouse = view.get();
  view->hover.lastMouseX = view->hover.lastMouseY = 60;
  calls.rec.clock = 1000;
  onControlPressed(*view);
  calls.rec.clock = 1080;
  onControlReleased(*view);
  // Makes sure that a tap is pending; without it the zero checked after the key would prove
  // nothing.
  ASSERT_NE(view->mouse.tapTick, 0);
  ctrlDown = 1;
  // CONTROL+A arrives as character code 1, the letter's place in the alphabet.
  KeyInput ctrlA = {KEY_MESSAGE_CHAR, KEY_NAME_OTHER, 1, false, true, false};
  intptr_t result = 0;
  runKeyInput(view.get(), ctrlA, &result);
  ctrlDown = 0;
  EXPECT_EQ(view->mouse.tapTick, 0);
  // Removes whatever the key itself reported, so that the empty status at the end speaks only for
  // the second tap.
  view->status.statusText[0] = '\0';
  calls.rec.clock = 1300;
  onControlPressed(*view);
  calls.rec.clock = 1380;
  onControlReleased(*view);
  EXPECT_EQ(status(), "");
}

TEST_F(MouseOnView, AControlClickAfterATapSelectsForAWordHighlight) {
  view->hover.lastMouseX = view->hover.lastMouseY = 60;
  calls.rec.clock = 1000;
  onControlPressed(*view);
  calls.rec.clock = 1050;
  onControlReleased(*view);
  // 450 ms after the tap and at the same place, so the press still counts as following it.
  calls.rec.clock = 1500;
  send(MOUSE_LEFT_DOWN, 60, 60, true);
  EXPECT_EQ(view->gesture.kind, GESTURE_WORD_HIGHLIGHT);
  EXPECT_EQ(view->gesture.firstLine, 5);   // (60 - 8) / 10
  // Drops the selection before the button goes up, so the release has nothing to act on and the
  // second half starts clean.
  resetGesture(*view);
  send(MOUSE_LEFT_UP, 60, 60, true);
  // After a move, a CONTROL+click only starts a plain selection.
  view->hover.lastMouseX = 61;
  onControlPressed(*view);
  onControlReleased(*view);
  // Only 100 ms after the latest tap, so time does not rule it out; the press at x 70 is simply
  // not where the tap at 61 was.
  calls.rec.clock = 1600;
  send(MOUSE_LEFT_DOWN, 70, 60, true);
  EXPECT_EQ(view->gesture.kind, GESTURE_PLAIN);
  EXPECT_EQ(view->gesture.modifierStart, 1);
}

TEST_F(MouseOnView, AnAltDragIsABookmarkWhenAltGoesUpNotTheButton) {
  altDown = 1;
  send(MOUSE_LEFT_DOWN, 20, 60);   // on the word "line"
  EXPECT_EQ(view->gesture.kind, GESTURE_SEND);
  send(MOUSE_LEFT_UP, 20, 60);
  // With ALT held the selection waits for the key: the button's release keeps it, and
  // onAltReleased below turns it into the bookmark and clears it.
  EXPECT_TRUE(hasSelection(view->gesture));   // the button's release did nothing
  EXPECT_EQ(status(), "");
  altDown = 0;
  KeptSurroundings kept;
  testSurroundings().on.openBookmarkSet = []() -> int32_t { return 1; };
  testBookmarks().clearSlots();
  onAltReleased(*view);
  EXPECT_EQ(status(), "bookmark created.");
  EXPECT_EQ(testBookmarks().count(), 1);
  EXPECT_EQ(testBookmarks().slots[0].spotLine, 5);   // (60 - 8) / 10
  testBookmarks().clearSlots();
  EXPECT_FALSE(hasSelection(view->gesture));
  // In a filtered view there is no bookmark to make.
  view->filter.filterMode = FILTER_MODE_FILTERED;
  altDown = 1;
  send(MOUSE_LEFT_DOWN, 60, 60);
  // The refusal comes already at the press, before any selection exists, so releasing ALT later
  // finds nothing to make a bookmark from.
  EXPECT_EQ(status(), "cannot create bookmark in filtered view.");
  EXPECT_FALSE(hasSelection(view->gesture));
  view->filter.filterMode = FILTER_MODE_NONE;
}

TEST_F(MouseOnView, AWordTakenWithShiftIsSearchedNotOnlyShown) {
  // After a search for "line 5", a SHIFT drag over another word makes it the
  // find mask: the hits on screen must then follow it, so a search is due.
  setFind(*view, "line 5");
  view->runSearchPass(true);
  ASSERT_GT(view->search.state.hitCount, 0);
  // The timer must be idle beforehand, so that finding it armed at the end can only come from the
  // release of SHIFT.
  ASSERT_EQ(view->search.searchTimerArmed, 0);
  shiftDown = 1;
  send(MOUSE_LEFT_DOWN, 20, 60, false, true);   // on the word "line" of row 5
  send(MOUSE_LEFT_UP, 20, 60, false, true);
  shiftDown = 0;
  onShiftReleased(*view);
  EXPECT_STREQ(view->search.state.findExpr.maskText, "line");
  EXPECT_EQ(view->search.searchTimerArmed, 1) << "the new mask is searched";
  EXPECT_FALSE(hasSelection(view->gesture));
}

TEST_F(MouseOnView, APressThatClosesOrLandsOnAPopupNeverReachesTheTextBelow) {
  ASSERT_EQ(vlConfig.setFlag(250, 1), 0);   // assist: a press on the text opens the click menu
  view->clientW = 800;
  struct Case {
    const char* name;
    bool right;
    bool panel;   // else the info box, pressed inside
  } cases[] = {{"left press away from the option panel", false, true},
               {"right press away from the option panel", true, true},
               {"left press on the info box", false, false},
               {"right press on the info box", true, false}};
  for (const Case& c : cases) {
    if (c.panel) {
      view->optionPanel.shown = 1;
      // The rectangles are set by hand to fix where the popup lies. The press at (300, 60) is left
      // of both panel areas, which begin at x 500 and 610, but inside the info box, which spans x
      // 250 to 400 and y 40 to 120.
      view->optionPanel.items[0].rect.setFromRect(500, 200, 600, 214);
      view->optionPanel.items[OPTION_PANEL_ROWS].rect.setFromRect(610, 200, 700, 214);
    } else {
      view->showInfoBox("clipboard:", 2);
      view->painter.infoBox.rect.setFromRect(250, 40, 400, 120);
    }
    send(c.right ? MOUSE_RIGHT_DOWN : MOUSE_LEFT_DOWN, 300, 60);
    send(c.right ? MOUSE_RIGHT_UP : MOUSE_LEFT_UP, 300, 60);
    EXPECT_FALSE(view->clickMenu.isOpen()) << c.name;
    EXPECT_FALSE(hasSelection(view->gesture)) << c.name;
    if (c.panel) {
      EXPECT_EQ(view->optionPanel.shown, 0) << c.name;
    }
    // The checks above do not stop the loop when they fail, so menu, selection and info box are
    // cleared here to keep one case from spoiling the next.
    view->closeClickMenu();
    resetGesture(*view);
    view->showInfoBox(nullptr, 0);
  }
  // Without a popup the same press opens the click menu.
  send(MOUSE_LEFT_DOWN, 300, 60);
  // The counterpart to the four cases: at this very point a press does open the menu, so their
  // silence is owed to the popup and not to the place.
  EXPECT_TRUE(view->clickMenu.isOpen());
  send(MOUSE_LEFT_UP, 300, 60);
  view->closeClickMenu();
  resetGesture(*view);
  // The setting outlives the fixture, and left on it would make presses in later tests open the
  // click menu.
  ASSERT_EQ(vlConfig.setFlag(250, 0), 0);
}

TEST_F(MouseOnView, EveryUserKeyOfferWithControlHeldForgetsTheControlTap) {
  struct Case {
    const char* name;
    bool ctrl;
    std::function<void()> offer;
    bool kept;
  } cases[] = {
      {"middle button with CONTROL", true, [&] { send(MOUSE_MIDDLE_DOWN, 20, 60, true); }, false},
      {"extra button with CONTROL", true, [&] {
         MouseInput in = {MOUSE_X_DOWN, 20, 60, false, true, 0, 1, 0};
         intptr_t result = 0;
         runMouseInput(view.get(), in, &result);
       }, false},
      {"an offer by name with CONTROL", true, [&] { (void)tryUserKey(view.get(), "f5"); }, false},
      {"an offer by name without CONTROL", false, [&] { (void)tryUserKey(view.get(), "f5"); }, true},
  };
  for (const Case& c : cases) {
    // A tap is planted with three non-zero values, so that forgetting it shows in the position as
    // well as in the tick.
    view->mouse.tapX = 40;
    view->mouse.tapY = 50;
    view->mouse.tapTick = 1234;
    ctrlDown = c.ctrl ? 1 : 0;
    c.offer();
    ctrlDown = 0;
    // The middle button is pressed without a release, so its flag has to be lowered by hand before
    // the next case.
    middleButtonDown = 0;
    EXPECT_EQ(view->mouse.tapTick != 0, c.kept) << c.name;
    EXPECT_EQ(view->mouse.tapX != 0 && view->mouse.tapY != 0, c.kept) << c.name;
  }
}

TEST_F(MouseOnView, TheViewTimesItsOwnClicksAndDoubleClicks) {
  traceMode = 1;
  calls.rec.clock = 1000;
  send(MOUSE_LEFT_DOWN, 100, 100);
  calls.rec.clock = 1100;
  send(MOUSE_LEFT_UP, 101, 100);
  // The release is stamped with the view's own clock; this tick is what the next release is
  // measured against, not the time of a press.
  EXPECT_EQ(view->mouse.lastLeftUpTick, 1100);
  EXPECT_EQ(view->hover.lastMouseX, 101);
  EXPECT_FALSE(logHas("ldub", 3));
  // A release without its press is ignored.
  EXPECT_TRUE(send(MOUSE_LEFT_UP, 101, 100));
  EXPECT_EQ(view->mouse.lastLeftUpTick, 1100);
  // The second release 249 ms after the first is a double click; 250 ms is not.
  calls.rec.clock = 1200;
  send(MOUSE_LEFT_DOWN, 101, 100);
  calls.rec.clock = 1349;
  send(MOUSE_LEFT_UP, 101, 100);
  EXPECT_TRUE(logHas("ldub x=101 y=100", 3));
  calls.rec.clock = 1500;
  send(MOUSE_LEFT_DOWN, 101, 100);
  calls.rec.clock = 1599;
  send(MOUSE_LEFT_UP, 101, 100);
  EXPECT_FALSE(logHas("ldub x=101 y=100", 1));
  // With the system's double-click time at 500 ms, 400 ms is still one.
  clickRules.doubleClickMs = 500;
  calls.rec.clock = 1900;
  send(MOUSE_LEFT_DOWN, 101, 100);
  calls.rec.clock = 1999;
  send(MOUSE_LEFT_UP, 101, 100);
  EXPECT_TRUE(logHas("ldub x=101 y=100", 3));
  traceMode = 0;
}

// A click on a name in the list of files (F6, the find mask empty) shows
// that text, whether its record names it on the prefix line or on the line after.
TEST(MouseOnFileList, AClickOnANameShowsThatText) {
  struct Case {
    const char* what;
    std::vector<std::string> lines;
    bool shortPrefix;
    const char* nameLine;   // the line of b.txt's record the list shows
  } cases[] = {
      {"long prefix",
       {":snapfile kft,1.0.7,lprefix=:file:,memory", "", ":file:", "a.txt", "a1", "", ":file:", "b.txt", "b1", ""},
       false, "b.txt"},
      {"short prefix",
       {":snapfile kft,1.0.7,prefix=:file:,memory", "", ":file:a.txt", "a1", "", ":file:b.txt", "b1", ""},
       true, ":file:b.txt"},
  };
  // Each record format needs its own store and view, so they are built inside the loop and the
  // globals are saved and restored here, without the fixture.
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    RecordingCalls calls;
    TestBookmarkStore bookmarks;
    TextStore store{&programLineClassifier()};
    Stream stream;
    stream.lines = c.lines;
    load(store, stream);
    std::unique_ptr<View> view = viewOver(store);
    view->setSubfileFlags(true, c.shortPrefix);
    int32_t savedCount = viewCount;
    View* savedView0 = views[0];
    viewCount = 1;
    views[0] = view.get();
    leftButtonDown = rightButtonDown = middleButtonDown = 0;
    shiftDown = ctrlDown = altDown = 0;

    KeyInput f6 = {KEY_MESSAGE_DOWN, KEY_NAME_F6, 0, false, false, false};
    intptr_t answer = 0;
    (void)runKeyInput(view.get(), f6, &answer);
    ASSERT_TRUE(view->isFileList());
    // The rows are read from view->screen, which holds the list only once it has been composed
    // after F6.
    view->composeScreen();
    int32_t row = -1;
    for (int32_t r = 0; r < view->rows && row < 0; r++)
      if (trimmed(view->screen.text[r]).find("b.txt") != std::string::npos) row = r;
    ASSERT_GE(row, 0);
    // Searched in the untrimmed row, because the column has to be the one on the screen, leading
    // blanks included.
    int32_t column = (int32_t)std::string(view->screen.text[row]).find("b.txt");
    // The extra pixel here, and the two in y, put the point inside the character cell and not on
    // its edge, where rounding could pick the neighbour.
    int32_t x = view->textLeft + column * view->charWidth + 1;
    int32_t y = view->textTop + row * view->lineHeight + 2;
    for (uint32_t message : {MOUSE_LEFT_DOWN, MOUSE_LEFT_UP}) {
      MouseInput in = {message, x, y, false, false, 0, 1, 0};
      intptr_t result = 0;
      (void)runMouseInput(view.get(), in, &result);
    }
    EXPECT_STRNE(view->status.statusText, "no selectable line.");
    EXPECT_FALSE(view->isFileList());
    int32_t source = lineOf(store, c.nameLine);
    EXPECT_EQ(view->search.focusLine, source);
    EXPECT_EQ(view->search.state.topLine, source < row ? 0 : source - row);

    views[0] = savedView0;
    viewCount = savedCount;
  }
}

TEST_F(MouseOnView, AClickOnAMaskRowPutsItsCursorThereOrAtTheEnd) {
  setFind(*view, "alphabet");
  (void)view->setPathMask("docs", true);
  view->display.pathRowShown = 1;
  struct Case {
    const char* name;
    bool pathRow;
    int32_t column;   // of the mask text, which starts at screen column 7
    int32_t cursor;
  } cases[] = {{"find row, inside", false, 3, 3},  {"find row, on the end", false, 8, 8},
               {"find row, past the end", false, 20, 8}, {"path row, inside", true, 1, 1},
               {"path row, past the end", true, 12, 4}};
  for (const Case& c : cases) {
    view->search.state.findCursor = view->search.state.pathCursor = 0;
    // The other field is made active first, so the click has to switch fields and cannot pass by
    // leaving things as they are.
    view->search.state.pathFieldActive = c.pathRow ? 0 : 1;
    // The find row is the row before last, the path row the last.
    int32_t y = view->textTop + 6 + (view->rows - (c.pathRow ? 1 : 2)) * view->lineHeight + 2;
    // The text of a mask begins at screen column 7. A column past the end is cut to the mask's
    // length: 20 becomes 8 for "alphabet", and 12 becomes 4 for "docs".
    int32_t x = view->textLeft + (7 + c.column) * view->charWidth + 1;
    send(MOUSE_LEFT_DOWN, x, y);
    send(MOUSE_LEFT_UP, x, y);
    EXPECT_EQ(view->search.state.pathFieldActive, c.pathRow ? 1 : 0) << c.name;
    EXPECT_EQ(c.pathRow ? view->search.state.pathCursor : view->search.state.findCursor, c.cursor) << c.name;
  }
}

TEST_F(MouseOnView, ThePositionHighlightMarksTheLineUnderTheMouse) {
  const KeyInput controlI = {KEY_MESSAGE_CHAR, KEY_NAME_OTHER, 'I' - 'A' + 1, false, true, false};
  intptr_t result = 0;
  auto moveToRow = [&](int32_t row) { send(MOUSE_MOVE, 60, view->textTop + row * view->lineHeight + 2); };
  view->search.state.topLine = 10;
  moveToRow(3);
  EXPECT_EQ(view->search.focusLine, -1);   // off: the mouse marks nothing
  runKeyInput(view.get(), controlI, &result);
  EXPECT_EQ(status(), "position highlight on");
  for (int32_t row : {5, 7}) {
    moveToRow(row);
    EXPECT_EQ(view->search.focusLine, 10 + row) << row;
    EXPECT_EQ(view->screen.attrs[row][0], 'x') << row;   // the composed row carries the highlight
  }
  runKeyInput(view.get(), controlI, &result);
  EXPECT_EQ(status(), "position highlight off");
  // Switching the highlight off clears the marked line at once, without waiting for the next mouse
  // move.
  EXPECT_EQ(view->search.focusLine, -1);
  moveToRow(9);
  EXPECT_EQ(view->search.focusLine, -1);
}

TEST_F(MouseOnView, TheWordMarkerBecomesASelectionAndBack) {
  view->wordMarker.line = -1;
  view->gesture.firstLine = 7;
  // A marker line of -1 means there is no word to take. The call then reports so and must leave
  // the existing selection as it was.
  EXPECT_EQ(selectWordMarker(*view), RESULT_REPORTED);
  EXPECT_EQ(view->gesture.firstLine, 7);   // unchanged
  view->wordMarker.line = 12;
  view->wordMarker.firstColumn = 4;
  view->wordMarker.lastColumn = 8;
  copyString(view->wordMarker.text, "alpha", WORD_MARKER_TEXT_SIZE);
  EXPECT_EQ(selectWordMarker(*view), RESULT_DONE);
  EXPECT_EQ(view->gesture.firstLine, 12);
  // A selection within one line has no last line; -1 stands for that, while the columns 4 to 8
  // enclose the five letters of the word.
  EXPECT_EQ(view->gesture.lastLine, -1);
  EXPECT_EQ(view->gesture.firstColumn, 4);
  EXPECT_EQ(view->gesture.lastColumn, 8);
  EXPECT_EQ(view->gesture.editorMode, 1);
  EXPECT_EQ(view->gesture.nonBlanks, 5);
  EXPECT_EQ(view->wordMarker.line, 12);   // the line stays, the columns go
  EXPECT_EQ(view->wordMarker.firstColumn, -1);
  // And back, shown for the word-show time on timer 9.
  int32_t savedShowTime = liveConfig.wordShowTime;
  liveConfig.wordShowTime = 700;
  EXPECT_EQ(markWordFromGesture(*view), RESULT_DONE);
  EXPECT_EQ(view->wordMarker.firstColumn, 4);
  EXPECT_EQ(calls.rec.timers[VIEW_TIMER_WORD_MARKER], 700);
  liveConfig.wordShowTime = savedShowTime;
  // A reset leaves no selection and its lines and columns at -1.
  saveGesture(*view);
  resetGesture(*view);
  EXPECT_FALSE(hasSelection(view->gesture));
  EXPECT_EQ(view->gesture.lastColumn, -1);
  EXPECT_EQ(view->gesture.editorMode, 0);
  restoreGesture(*view);
  EXPECT_EQ(view->gesture.firstLine, 12);
}

TEST_F(MouseOnView, ControlClicksCopyAMaskOrWithShiftALine) {
  setFind(*view, "gamma");
  // The mask rows lie 6 pixels below the grid of the text rows. With 44 rows the find row is
  // number 42, and the last 2 pixels put the point inside it.
  int32_t findRowY = view->textTop + 6 + (view->rows - 2) * view->lineHeight + 2;
  send(MOUSE_LEFT_DOWN, 100, findRowY, true);
  EXPECT_EQ(calls.rec.clipboard, "gamma");
  send(MOUSE_LEFT_UP, 100, findRowY, true);
  // Row 6 shows line 6 of the store, copied without its trailing blank.
  ASSERT_EQ(lineOf(store, "line 2"), 6);
  int32_t rowY = view->textTop + 6 * view->lineHeight + 2;
  send(MOUSE_LEFT_DOWN, 100, rowY, true, true);
  EXPECT_EQ(calls.rec.clipboard, "line 2");
  EXPECT_STREQ(view->search.state.remarkText, calls.rec.clipboard.c_str());   // the title text
  EXPECT_FALSE(hasSelection(view->gesture));
}

TEST_F(MouseOnView, YWithoutAnEditorSaysSoAndSendsNothing) {
  // With 'y' only an editor will do: the send neither falls back to another view nor makes a new
  // one, and it returns null.
  EXPECT_EQ(sendToOtherView(*view, "alpha", 'y', 0), nullptr);
  EXPECT_EQ(status(), "no nearby editor found.");
}

}  // namespace

#ifndef _WIN32
// Sends phrases and positions between views that the master frame really creates, since some
// routes add a view or depend on the order in the row. The frame is replaced first and then given
// its surroundings, bookmarks, layout and client area, because a fresh frame would drop anything
// set earlier. Every view made by addView borrows the one store of the fixture, so TearDown
// destroys the views while that store still exists and only then puts the old view count back.
class MouseSending : public testing::Test {
 protected:
  TestBookmarkStore bookmarks;   // the program's bookmark store, as start-up makes it
  void SetUp() override {
    load(store, Stream().file("a.txt", {"alpha", "beta", "gamma", "delta"}));
    savedCount = viewCount;
    viewCount = 0;
    masterFrame = MasterFrame();
    masterFrame.surroundings = &testSurroundings();   // the frame's views ask the tests' surroundings
    bookmarks.handToFrame();
    masterFrame.setDefaultLayout();
    masterFrame.frameMode = 1;
    masterFrame.clientRect = PixelRect{0, 0, 900, 600};
    leftButtonDown = rightButtonDown = 0;
  }
  void TearDown() override {
    destroyAllViews();
    viewCount = savedCount;
  }
  View* addView() {
    // The current count is the index of the next free slot, so views are appended on the right.
    // The result can be null, which the callers check.
    View* view = masterFrame.createView(viewCount);
    if (view) view->load.store = &store;
    return view;
  }
  RecordingCalls calls;
  TextStore store{&programLineClassifier()};
  int32_t savedCount = 0;
};

TEST_F(MouseSending, FromASingleViewRCreatesACloneSearchingThePhrase) {
  View* first = addView();
  ASSERT_NE(first, nullptr);
  first->search.state.topLine = 2;
  View* target = sendToOtherView(*first, "beta", 'r', 0);
  // Checked before views[1] is used: the only view has no right neighbour, so the send itself must
  // have made the second one.
  ASSERT_EQ(viewCount, 2);
  EXPECT_EQ(target, views[1]);
  EXPECT_STREQ(target->search.state.findExpr.maskText, "beta");
  EXPECT_EQ(target->search.state.topLine, 2);   // the clone shows the same place
}

TEST_F(MouseSending, FromTheLastOfThreeRGoesToViewZeroAndMFromViewZeroToTheLast) {
  for (int i = 0; i < 3; i++) ASSERT_NE(addView(), nullptr);
  // View 2 has no right neighbour and there are three views, so 'r' goes round to the first. 'm'
  // from view 0 goes round the other way, to the last, and neither send adds a view.
  EXPECT_EQ(sendToOtherView(*views[2], "gamma", 'r', 0), views[0]);
  EXPECT_STREQ(views[0]->search.state.findExpr.maskText, "gamma");
  EXPECT_EQ(sendToOtherView(*views[0], "delta", 'm', 0), views[2]);
  EXPECT_STREQ(views[2]->search.state.findExpr.maskText, "delta");
  EXPECT_EQ(viewCount, 3);
}

TEST_F(MouseSending, APositionReturnsAFilteredTargetToItsText) {
  View* first = addView();
  View* second = addView();
  ASSERT_NE(second, nullptr);
  second->filter.filterMode = 1;
  EXPECT_EQ(sendToRightView(*first, "", 1, 3, 'r', 0, 0), second);
  EXPECT_EQ(second->getFilterMode(), 0);
  EXPECT_EQ(second->search.state.topLine, 1);
  EXPECT_EQ(second->search.focusLine, 3);
}

// A pure state send from a filtered view into a filtered view: the target
// takes the search and builds its list for it, so its hit count is the
// source's, not the zero the copy leaves.
TEST_F(MouseSending, AStateSentIntoAFilteredViewBuildsItsListAndCountsItsHits) {
  View* first = addView();
  View* second = addView();
  ASSERT_NE(second, nullptr);
  setFind(*second, "delta");
  second->toggleFilterView();
  setFind(*first, "a");
  first->toggleFilterView();
  ASSERT_EQ(first->getFilterMode(), 1);
  ASSERT_EQ(second->getFilterMode(), 1);
  // The two counts must differ beforehand, or the equality below could hold without anything
  // having been sent: "a" occurs in all four words of the text, "delta" in one.
  ASSERT_GT(first->search.state.hitCount, second->search.state.hitCount);
  // An empty phrase together with -1 for both lines carries neither a search text nor a position,
  // which leaves the source's search state as the thing to send.
  EXPECT_EQ(sendToRightView(*first, "", -1, -1, 'r', 0, 0), second);
  EXPECT_EQ(second->getFilterMode(), 1);
  EXPECT_STREQ(second->search.state.findExpr.maskText, "a");
  EXPECT_EQ(second->search.state.hitCount, first->search.state.hitCount);
  EXPECT_EQ(second->filter.filteredCount, first->filter.filteredCount);
}

TEST_F(MouseSending, TheCloneCommandAlwaysMakesANewView) {
  View* first = addView();
  ASSERT_NE(addView(), nullptr);
  setFind(*first, "alpha");
  EXPECT_EQ(first->executeCommand(CMD_CLONE_VIEW, 0, 0), 0);
  ASSERT_EQ(viewCount, 3);
  // The right neighbour that already exists is not reused. It never had this mask, so finding it
  // in slot 1 shows that the clone was put directly beside its source.
  EXPECT_STREQ(views[1]->search.state.findExpr.maskText, "alpha");
}
#endif
