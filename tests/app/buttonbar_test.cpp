// The button bar: the hit rules of the buttons and their groups, what the
// buttons do, the mode switches and the paste into the masks, and the
// button tips with the statistics popup.
#include <gtest/gtest.h>

#include <cstring>
#include <string>

#include "app/buttonbar.h"
#include "app/commands.h"
#include "app/modetoggles.h"
#include "app/timers.h"
#include "app/tooltips.h"
#include "app/mouse.h"
#include "app/viewinput.h"
#include "app/viewswitches.h"
#include "lib/basic.h"
#include "lib/output.h"
#include "lib/port.h"
#include "lib/result.h"
#include "settings/config.h"
#include "settings/messagelog.h"
#include "settings/optiontable.h"
#include "settings/startupenv.h"
#include "support/fixtures.h"
#include "text/clipauto.h"
#include "text/clipboard.h"
#include "text/filtermode.h"
#include "text/viewtimers.h"
#include "view/lineclasses.h"
#include "view/paintlayers.h"
#include "view/painting.h"
#include "view/inputstate.h"
#include "view/typingtest.h"
#include "view/viewset.h"

using namespace typingtest;

namespace {

// Drives the button bar of one view over a two-line text store, with the fixture's view standing
// as the only entry in the view table. A test places a button rectangle as painting would, sends a
// press, a release or a hover to a point in it, and reads the outcome from the view's fields, the
// status text, the message log and the recorded system calls. Buttons differ in which half of a
// click they act on, so there are separate helpers for both halves. Time is the recorded clock:
// tests move it forward or date a hover stamp back to make a tip due.
class ButtonBar : public testing::Test {
 protected:
  void SetUp() override {
    load(store, Stream().file("a.txt", {"alpha", "beta"}));
    view = viewOver(store);
    // Count and first entry of the view table are saved before they are overwritten, because
    // TearDown can only put back what was kept here.
    savedCount = viewCount;
    savedFirst = views[0];
    viewCount = 1;
    views[0] = view.get();
    // Tips are shown only in an active view, so without this the tip tests would see empty
    // tooltips.
    view->place.active = 1;
    shiftDown = ctrlDown = altDown = 0;
    leftButtonDown = rightButtonDown = 0;
    messageLog.displayMode = 0;
    messageLog.visible = 0;
    traceMode = 0;
  }
  // The table gets its old first entry back here, while the fixture still lives. views[0] is a raw
  // pointer to the view that the unique_ptr frees afterwards, so leaving it would give the next
  // test a dangling entry.
  void TearDown() override {
    viewCount = savedCount;
    views[0] = savedFirst;
    shiftDown = ctrlDown = 0;
    traceMode = 0;
    // CTRL on the log button raises this flag, so it is lowered here for tests that end while
    // tracing is on.
    outputState.tracing = 0;
    messageLog.displayMode = 0;
    messageLog.visible = 0;
  }
  // Places a button as the painter does and clicks into its middle.
  void place(ButtonRect& button) {
    // All rectangles are cleared first, so the button placed next is the only one a click can
    // meet.
    view->resetButtonRects();
    // Left, top, width and height: the button covers x 100 to 120 and y 50 to 66, which makes
    // 110,58 its exact middle. press(), release() and most tip tests rely on that point, so change
    // them together.
    view->setButtonRect(button, 100, 50, 20, 16);
  }
  int press(ButtonRect& button, bool right = false) {
    place(button);
    // The handler's answer is passed on: 1 when the button took the press, 0 when nothing was hit.
    return onButtonPress(*view, 110, 58, right);
  }
  int release(ButtonRect& button, bool right = false) {
    place(button);
    return onButtonRelease(*view, 110, 58, right);
  }
  std::string status() const { return view->status.statusText; }

  // The order of these members matters. The recording is built before the store and the view and
  // destroyed after them, so it covers the view's whole life, and the store outlives the view that
  // points to it.
  RecordingCalls calls;
  TextStore store{&programLineClassifier()};
  std::unique_ptr<View> view;
  int32_t savedCount = 0;
  View* savedFirst = nullptr;
};

// Corners of -1 mark a button that is not drawn. The point 0,0 is asked because it is a real mouse
// position, the corner of the window, and it must not land on an absent button, however the
// rectangle was initialised.
TEST(ButtonRects, AFreshRectangleIsNotPlacedAndHoldsNoPoint) {
  ButtonRect r;
  EXPECT_EQ(r.x0, -1);
  EXPECT_EQ(r.x1, -1);
  EXPECT_EQ(r.y0, -1);
  EXPECT_EQ(r.y1, -1);
  EXPECT_FALSE(isPointInButtonRect(0, 0, r));
  ButtonRect copy{};
  EXPECT_FALSE(isPointInButtonRect(0, 0, copy));
}

// Two rules meet at the far edges. A hit counts the left and top edge but not the right and bottom
// one, while the group test counts all four. So 19,39 is a hit, 20,35 is only on the group, and
// 21,35 and 9,35 are on neither.
TEST_F(ButtonBar, TheRightAndBottomEdgesAreNoHitButCountForTheGroups) {
  ButtonRect& b = view->painter.buttons.caseButton;
  view->setButtonRect(b, 10, 30, 10, 10);   // x 10..20, y 30..40
  struct Case {
    int32_t x, y;
    bool hit, onGroup;
  } cases[] = {{10, 30, true, true},  {19, 39, true, true},  {20, 35, false, true},
               {15, 40, false, true}, {21, 35, false, false}, {9, 35, false, false}};
  for (const Case& c : cases) {
    EXPECT_EQ(hitButton(*view, b, c.x, c.y, true), c.hit) << c.x << "," << c.y;
    EXPECT_EQ(isOnMaskRowButton(*view, c.x, c.y), c.onGroup) << c.x << "," << c.y;
    EXPECT_FALSE(isOnTopBarButton(*view, c.x, c.y));
  }
  // Only what the last paint drew can be hit.
  view->resetButtonRects();
  // The same point lay inside the button before the reset. Now the hit test, the group test and
  // the release, which answers 0 for not taken, all have to miss it.
  EXPECT_FALSE(hitButton(*view, b, 15, 35, true));
  EXPECT_FALSE(isOnMaskRowButton(*view, 15, 35));
  EXPECT_EQ(onButtonRelease(*view, 15, 35, false), 0);
}

TEST_F(ButtonBar, AClickEndsTheMouseButtonStateAndKeepsTheTipAway) {
  ButtonRect& b = view->painter.buttons.noseqButton;
  place(b);
  leftButtonDown = 1;
  // A hit uses up the mouse button state, so leftButtonDown falls to 0 within the call. It also
  // dates the hover stamp 10000 ms back, whereas the tip tests use 700 ms back for a tip that is
  // due.
  EXPECT_TRUE(hitButton(*view, b, 105, 55, false));
  EXPECT_EQ(leftButtonDown, 0);
  EXPECT_EQ(b.hoverStamp, calls.rec.clock - 10000);
}

// Both clicks send a press and a release through runMouseInput, so each button sees both halves.
// The flags start at 0 and must end at 1: a button that acted on both halves would switch itself
// back to 0.
TEST_F(ButtonBar, TheMouseReachesPressAndReleaseButtonsOfTheMaskRows) {
  // Two mask-row buttons on the find row: one acts on the press, one on the release.
  int32_t rowY = view->textTop + (view->rows - 2) * view->lineHeight + 8;
  view->resetButtonRects();
  // The two buttons cover x 500 to 533 and 540 to 573 on the same row, so the clicks at 510 and
  // 550 each fall into exactly one of them.
  view->setButtonRect(view->painter.buttons.showtabButton, 500, rowY - 4, 33, 15);
  view->setButtonRect(view->painter.buttons.noseqButton, 540, rowY - 4, 33, 15);
  view->display.highlightTabs = 0;
  view->search.searchSequence = 0;
  intptr_t result = 0;
  auto click = [&](int32_t x) {
    MouseInput in = {};
    in.x = x;
    in.y = rowY;
    in.message = MOUSE_LEFT_DOWN;
    (void)runMouseInput(view.get(), in, &result);
    in.message = MOUSE_LEFT_UP;
    (void)runMouseInput(view.get(), in, &result);
  };
  click(510);
  EXPECT_EQ(view->display.highlightTabs, 1);
  click(550);
  EXPECT_EQ(view->search.searchSequence, 1);
}

TEST_F(ButtonBar, TheLogButtonPinsHidesTracesAndCopiesTheLog) {
  // Mode 1 is what a mouse resting on the log button leaves behind. The first press turns it into
  // 2, the pinned log, and the second into 0, which hides it. The visible flag has to follow in
  // step.
  messageLog.displayMode = 1;
  EXPECT_EQ(press(view->painter.buttons.logButton), 1);
  EXPECT_EQ(messageLog.displayMode, 2);
  EXPECT_EQ(messageLog.visible, 1);
  EXPECT_EQ(press(view->painter.buttons.logButton), 1);
  EXPECT_EQ(messageLog.displayMode, 0);
  EXPECT_EQ(messageLog.visible, 0);

  // With CTRL held, the same press switches tracing instead. The status text and
  // outputState.tracing are checked together, so that the message cannot claim a state the output
  // does not have.
  ctrlDown = 1;
  EXPECT_EQ(press(view->painter.buttons.logButton), 1);
  EXPECT_EQ(status(), "Trace mode on");
  EXPECT_EQ(outputState.tracing, 1);
  EXPECT_EQ(press(view->painter.buttons.logButton), 1);
  EXPECT_EQ(status(), "Trace mode off");
  EXPECT_EQ(outputState.tracing, 0);
  ctrlDown = 0;

  logMessage("something to copy");
  EXPECT_EQ(press(view->painter.buttons.logButton, true), 1);
  EXPECT_NE(status().find("log copied to clipboard."), std::string::npos) << status();
  EXPECT_NE(calls.rec.clipboard.find("something to copy"), std::string::npos);
  // The log lines are joined into one text for the copy. After the press that text must be gone
  // from the log, while the clipboard holds its own copy.
  EXPECT_EQ(messageLog.joinedText, nullptr);
}

// One button carries four switches: CTRL turns to accents, SHIFT to punctuation, a plain release
// to the case of the search, and a right release to the case of the highlights. Each starting
// value is set just before its release, so the expected message names the opposite state.
TEST_F(ButtonBar, TheCaseButtonSwitchesCaseAccentsAndPunctuation) {
  view->search.accentSensitive = 0;
  ctrlDown = 1;
  EXPECT_EQ(release(view->painter.buttons.caseButton), 1);
  EXPECT_NE(status().find("accent sensitive search."), std::string::npos) << status();
  EXPECT_EQ(view->search.state.selectedFiles, -1);
  ctrlDown = 0;
  shiftDown = 1;
  view->search.punctSensitive = 1;
  EXPECT_EQ(release(view->painter.buttons.caseButton), 1);
  EXPECT_NE(status().find("ignoring some punctuation on search."), std::string::npos) << status();
  shiftDown = 0;
  view->search.state.findExpr.caseSensitive = 0;
  EXPECT_EQ(release(view->painter.buttons.caseButton), 1);
  EXPECT_NE(status().find("case sensitive search."), std::string::npos) << status();
  view->display.caseSensitiveHighlights = 1;
  EXPECT_EQ(release(view->painter.buttons.caseButton, true), 1);
  EXPECT_EQ(view->display.caseSensitiveHighlights, 0);
  // The plain release before switched the search to case sensitive. The right release must change
  // only the highlights, so this value has to survive it.
  EXPECT_EQ(view->search.state.findExpr.caseSensitive, 1);
}

TEST_F(ButtonBar, ShiftReloadOverNoTextReloadsNothing) {
  ASSERT_EQ(vlConfig.setFlag(OPT_AUTO_RELOAD, 0), 0);
  // An empty name means there is no file under the mouse, and SHIFT on the reload button works on
  // that file. The press is still taken and answers 1, but it ends in an error and a hint in the
  // log.
  view->hover.currentFile[0] = '\0';
  shiftDown = 1;
  EXPECT_EQ(press(view->painter.buttons.reloadButton), 1);
  EXPECT_TRUE(logHas("[error] no file selected for reload."));
  EXPECT_TRUE(logHas("[note] move the mouse over some text."));
}

// Scroll-all follows the assistance only in two cases. Switching on by a left press brings it
// along (0,0 becomes 1,1), switching off by a left press leaves it on (1,1 becomes 0,1), and
// switching off by a right press clears both.
TEST_F(ButtonBar, AssistanceTakesScrollAllAlongOnlyWhereAsked) {
  struct Case {
    int32_t assist, scrollAll;
    bool right;
    int32_t assistAfter, scrollAllAfter;
  } cases[] = {{0, 0, false, 1, 1}, {1, 1, false, 0, 1}, {1, 1, true, 0, 0}};
  for (const Case& c : cases) {
    ASSERT_EQ(vlConfig.setFlag(OPT_ASSIST, c.assist), 0);
    ASSERT_EQ(vlConfig.setFlag(OPT_SCROLL_ALL, c.scrollAll), 0);
    EXPECT_EQ(press(view->painter.buttons.assistButton, c.right), 1);
    EXPECT_EQ(vlConfig.getFlag(OPT_ASSIST), c.assistAfter);
    EXPECT_EQ(vlConfig.getFlag(OPT_SCROLL_ALL), c.scrollAllAfter) << c.assist << c.scrollAll << c.right;
  }
}

TEST_F(ButtonBar, TheSwitchesConfirmTheirNewState) {
  view->filter.autoFilter = 0;
  toggleAutoFilter(*view);
  EXPECT_EQ(status(), "autofilter on.");
  // The call before switched the filter on, so this right release switches it off. The order of
  // the two steps decides which message is due.
  EXPECT_EQ(release(view->painter.buttons.filterButton, true), 1);
  EXPECT_EQ(status(), "autofilter off, will jump to first result.");
  // Mode 0 stands for no filtered view. The file name display has nothing to work on then, and the
  // toggle answers with a message to that effect.
  view->filter.filterMode = 0;
  toggleFilenameDisplay(*view);
  EXPECT_EQ(status(), "no filtered view is active.");
  view->search.allowOperators = 1;
  EXPECT_EQ(release(view->painter.buttons.noopsButton), 1);
  EXPECT_EQ(status(), "AND OR NOT * treated as search text.");
  view->search.searchSequence = 0;
  EXPECT_EQ(release(view->painter.buttons.noseqButton), 1);
  EXPECT_EQ(status(), "checking search word sequence.");
}

// The sum of both lengths decides, and 304 characters is the longest result accepted here. So
// 293+10=303 and 303+1=304 go in, while 295+10, 303+2 and 304+1 all make 305 and are refused.
TEST_F(ButtonBar, AnInsertIntoTheFindMaskFitsOrIsRefused) {
  struct Case {
    int32_t maskLength, insertLength;
    bool inserted;
  } cases[] = {{293, 10, true}, {295, 10, false}, {303, 1, true}, {303, 2, false}, {304, 1, false}};
  for (const Case& c : cases) {
    std::string mask(c.maskLength, 'm'), insert(c.insertLength, 'i');
    copyString(view->search.state.findExpr.maskText, mask.c_str(), SEARCH_MASK_SIZE);
    view->search.state.findCursor = 5;
    view->search.state.pathFieldActive = 0;
    // This puts a fresh line at the end of the log. The case 303+1 follows a refused one and must
    // find no refusal, so the message of the round before may not be the newest line any more.
    logMessage("before");
    insertIntoMask(*view, insert.c_str());
    std::string after = view->search.state.findExpr.maskText;
    if (c.inserted) {
      // The cursor stands at 5, so the insert goes between the first five characters and the rest,
      // and the cursor moves behind it: for ten characters from 5 to 15.
      EXPECT_EQ(after, mask.substr(0, 5) + insert + mask.substr(5)) << c.maskLength << "+" << c.insertLength;
      EXPECT_EQ(view->search.state.findCursor, 5 + c.insertLength);
      EXPECT_FALSE(logHas("insert text too long", 1));
    } else {
      // A refused insert leaves the mask as it was; no part of the text that would still fit is
      // taken over.
      EXPECT_EQ(after, mask) << c.maskLength << "+" << c.insertLength;
      EXPECT_TRUE(logHas("insert text too long", 1)) << c.maskLength << "+" << c.insertLength;
    }
  }
}

TEST_F(ButtonBar, APastedLineGoesWholeIntoTheStateTitleNotTheWindowTitle) {
  copyString(view->place.title, "Velmora View", VIEW_TITLE_SIZE);
  struct Case {
    size_t length;
    size_t kept;
  } cases[] = {{199, 199}, {250, 250}, {499, 499}, {600, 499}};
  // Lines of 199, 250 and 499 characters must arrive whole, and 600 are cut to 499. The second
  // line on the clipboard must not show up in the title.
  for (const Case& c : cases) {
    std::string line(c.length, 'p');
    ASSERT_EQ(clipboard.putText((line + "\r\nnext\r\n").c_str()), 0);
    view->mouse.maskPasteMode = 1;   // inserted at the cursor: the mask's own limit does not cut the title
    // Each round starts with an empty mask, because in this mode the paste adds to what is there
    // and an earlier line would count towards the mask's limit.
    view->search.state.findExpr.maskText[0] = '\0';
    EXPECT_EQ(pasteClipboard(*view, false), 0);
    EXPECT_EQ(std::string(view->search.state.remarkText), line.substr(0, c.kept)) << c.length;
    EXPECT_STREQ(view->place.title, "Velmora View") << c.length;
  }
  view->mouse.maskPasteMode = 0;
}

TEST_F(ButtonBar, EasySettingsSwitchTheUserKeyLayoutOffAndKeepTheBindings) {
  // liveConfig is shared by the whole program and outlives the fixture, so the user's value is
  // kept and put back at the end.
  uint8_t savedKeys = liveConfig.userKeys;
  liveConfig.userKeys = 1;
  viewSwitches.userKeysOn = 1;
  view->display.oneClickSearch = 1;
  view->filter.autoFilter = 1;
  // CTRL and SHIFT together turn a press on the statistics button into Easy Settings. All switches
  // involved were set to 1 before, so each one that falls to 0 is the work of this press.
  ctrlDown = shiftDown = 1;
  EXPECT_EQ(press(view->painter.buttons.statisticsButton), 1);
  ctrlDown = shiftDown = 0;
  EXPECT_EQ(viewSwitches.userKeysOn, 0);
  EXPECT_EQ(view->display.oneClickSearch, 0);
  EXPECT_EQ(view->filter.autoFilter, 0);
  EXPECT_EQ(inputOf(*view).rememberedOneClick, 1);   // the layout can come back as it was
  EXPECT_EQ(liveConfig.userKeys, 1);        // the user's key bindings stay on
  EXPECT_EQ(view->easySettingsNotice, 1);
  EXPECT_TRUE(logHas("[blue] Easy Settings Activated."));
  // The notice lasts until its timer fires.
  onTimer(*view, VIEW_TIMER_BUTTON_PRESS);
  EXPECT_EQ(view->easySettingsNotice, 0);
  liveConfig.userKeys = savedKeys;
}

TEST_F(ButtonBar, PastingTwoLinesKeepsTheFirst) {
  // The paste stops at the line break and leaves the break out. pathFieldActive picks the target,
  // 0 for the find mask and 1 for the path mask, and the clipboard keeps its text, so both pastes
  // take the same line.
  ASSERT_EQ(clipboard.putText("first line\r\nsecond line\r\n"), 0);
  view->search.state.pathFieldActive = 0;
  EXPECT_EQ(pasteClipboard(*view, false), 0);
  EXPECT_STREQ(view->search.state.findExpr.maskText, "first line");
  view->search.state.pathFieldActive = 1;
  EXPECT_EQ(pasteClipboard(*view, false), 0);
  EXPECT_STREQ(view->search.state.pathMask, "first line");
}

TEST_F(ButtonBar, AShownTipIsATipAndTheLogKeepsItUnseen) {
  struct Case {
    const char* name;
    ButtonRect* button;
    const char* tip;
    const char* logged;   // null: no line of it in the log
  } cases[] = {
      {"with help lines", &view->painter.buttons.reloadButton, "Reload changed files (F5)",
       "Right click for autoreload (CTRL+SHIFT+L)."},
      {"without help lines", &view->painter.buttons.closeButton, "Close current view. Add SHIFT to close all. (ESC)",
       "Close current view. Add SHIFT to close all. (ESC)"},
      {"not logged itself", &view->painter.buttons.nextResultButton, "Next search result (F3)", nullptr},
  };
  for (const Case& c : cases) {
    // The log is emptied for each button, since a line left by the one before could satisfy a
    // check or break the one that expects no line.
    clearMessageLog();
    place(*c.button);
    (void)updateButtonTips(*view, 110, 58);
    // The first pass only starts the wait. Moving the clock by 800 ms, the period of the hover
    // timer, makes the tip due for the second pass.
    calls.rec.clock += 800;
    // The hover pass and the button's own tracking both answer false on the first showing.
    EXPECT_FALSE(updateButtonTips(*view, view->hover.lastMouseX = 110, view->hover.lastMouseY = 58)) << c.name;
    EXPECT_STREQ(view->painter.tooltip.text, c.tip) << c.name;
    if (c.logged) {
      EXPECT_TRUE(logHas(c.logged)) << c.name;
    } else {
      EXPECT_FALSE(logHas(c.tip)) << c.name;
    }
    LogOverlayLine shown[40];
    int32_t left = 0;
    // The help lines are in the log for later reading, but the overlay must lay out none of them:
    // 0 lines although up to 40 would fit.
    EXPECT_EQ(layoutMessageLog((int64_t)getTicks(), 800, 500, 10, 0, false, shown, 40, &left), 0) << c.name;
    // Clearing the flag and dating the stamp 700 ms back makes the same tip due once more, this
    // time for a direct call of the button's own tracking.
    c.button->flag = 0;
    c.button->hoverStamp = calls.rec.clock - 700;
    EXPECT_FALSE(trackButtonTip(*view, *c.button, 110, 58, c.tip, false, nullptr, 0)) << c.name;
    view->setTooltip(nullptr);
  }
}

TEST_F(ButtonBar, ATipShowsAfterResting) {
  ButtonRect& b = view->painter.buttons.reloadButton;
  place(b);
  EXPECT_FALSE(updateButtonTips(*view, 110, 58));
  // The first pass over the button shows nothing and only starts timer 3 with 800 ms. The two
  // clock steps below, 700 and 100, add up to exactly that.
  EXPECT_EQ(calls.rec.timers[3], 800);
  EXPECT_STREQ(view->painter.tooltip.text, "");
  calls.rec.clock += 700;   // resting without a move ...
  calls.rec.clock += 100;   // ... until timer 3 fires
  (void)updateButtonTips(*view, view->hover.lastMouseX = 110, view->hover.lastMouseY = 58);
  EXPECT_STREQ(view->painter.tooltip.text, "Reload changed files (F5)");
  EXPECT_TRUE(logHas("Right click for autoreload (CTRL+SHIFT+L)."));
  // No tip while a mouse button is held or in an inactive view.
  for (int round = 0; round < 2; round++) {
    // In both rounds the tip is made due again, so an empty tooltip can only come from the
    // obstacle. Round 0 holds the left button in an active view, round 1 has it released in an
    // inactive one.
    b.hoverStamp = calls.rec.clock - 700;
    b.flag = 0;
    view->setTooltip(nullptr);
    leftButtonDown = round == 0;
    view->place.active = round == 1 ? 0 : 1;
    (void)updateButtonTips(*view, 110, 58);
    EXPECT_STREQ(view->painter.tooltip.text, "") << round;
  }
}

TEST_F(ButtonBar, ATipEndingInALinkKeepsTheLinkApart) {
  view->setTooltip("You may also right click on Open.\nor drag. @(10)", 0, false, 40, 60);
  // The closing @(10) is cut from the text and its content becomes the help target. The blank
  // before it stays, which is why the expected text ends in a space.
  EXPECT_STREQ(view->painter.tooltip.text, "You may also right click on Open.\nor drag. ");
  EXPECT_STREQ(view->painter.tooltip.helpTarget, "10");
  EXPECT_EQ(view->painter.tooltip.x, 40);
  EXPECT_GT(view->painter.tooltip.expiry, (int64_t)getTicks() + 9000);
  view->setTooltip("plain");
  // A later tip without a link must empty the target, or it would keep pointing to the help of the
  // tip before.
  EXPECT_STREQ(view->painter.tooltip.helpTarget, "");
}

TEST_F(ButtonBar, TheStatisticsOfAnEmptyStore) {
  TextStore empty{&programLineClassifier()};
  view->load.store = &empty;
  ButtonRect& b = view->painter.buttons.statisticsButton;
  place(b);
  b.hoverStamp = calls.rec.clock - 700;
  // No text and no search time together: the tip must still print its figures, 0 files, 0 lines, 0
  // msec and mach 0.
  view->search.state.searchMillis = 0;
  (void)updateButtonTips(*view, 110, 58);
  std::string tip = view->painter.tooltip.text;
  ASSERT_FALSE(tip.empty());
  EXPECT_NE(tip.find("path selects 0 files,\n0 lines"), std::string::npos) << tip;
  EXPECT_NE(tip.find("searched in 0 msec"), std::string::npos) << tip;
  EXPECT_NE(tip.find("mach 0"), std::string::npos) << tip;

  // The release shows the clipboard figures in the info box.
  ASSERT_EQ(clipboard.putText("one two\nthree\n"), 0);
  EXPECT_EQ(release(b), 1);
  // The count traced by hand: 7 characters and a line break, then 5 and a line break, make 14
  // bytes in 2 lines with 3 words.
  EXPECT_STREQ(view->painter.infoBox.text, "clipboard:\n14 bytes, 2 lines, 3 words");
  EXPECT_EQ(view->painter.infoBox.kind, 2);
  view->setButtonRect(view->painter.buttons.infoBoxClose, 200, 10, 16, 14);
  EXPECT_EQ(onButtonRelease(*view, 205, 15, false), 1);
  EXPECT_FALSE(view->isInfoBoxShown());
  // The empty store ends with this function, while the view lives on until the fixture goes, so it
  // has to point to the fixture's store again.
  view->load.store = &store;
}

TEST_F(ButtonBar, TheRestingMouseShowsTheFadingLogAndLeavingHidesIt) {
  ButtonRect& log = view->painter.buttons.logButton;
  place(log);
  (void)updateButtonTips(*view, 110, 58);
  EXPECT_EQ(messageLog.displayMode, 1);
  EXPECT_EQ(messageLog.visible, 1);
  (void)updateButtonTips(*view, 300, 300);
  EXPECT_EQ(messageLog.displayMode, 0);
  EXPECT_EQ(messageLog.visible, 0);
  // Leaving the button hides only the log that hovering brought up. Once pinned as 2, it must come
  // through both the hover and the leaving unchanged.
  messageLog.displayMode = 2;
  (void)updateButtonTips(*view, 110, 58);
  (void)updateButtonTips(*view, 300, 300);
  EXPECT_EQ(messageLog.displayMode, 2);
}

TEST_F(ButtonBar, TheFilterIconsNoticeSurvivesTheHoverPass) {
  view->filter.autoFilter = 0;
  EXPECT_EQ(release(view->painter.buttons.filterIconButton, true), 1);
  EXPECT_EQ(view->filter.autoFilter, 1);
  EXPECT_STREQ(view->painter.tooltip.text, "!every search will now\nbe filtered immediately.");
  // The notice is placed 30 pixels left of the release point, so at x 80.
  EXPECT_EQ(view->painter.tooltip.x, 110 - 30);
  (void)updateButtonTips(*view, 400, 300);   // the mouse elsewhere
  EXPECT_STREQ(view->painter.tooltip.text, "!every search will now\nbe filtered immediately.");
  // The counter-check: with an ordinary tip, the same hover pass over empty space clears the
  // tooltip.
  view->setTooltip("plain tip");
  (void)updateButtonTips(*view, 400, 300);
  EXPECT_STREQ(view->painter.tooltip.text, "");
}

// Another program puts a text on the clipboard; the change reaches view 0's window.
void copyFromOtherProgram(View& view, const char* text) {
  const ClipboardPort& system = port.clipboard;
  // The extra byte is for the closing zero, which the copy below takes along and which marks the
  // end of a text on the clipboard.
  ClipMemory memory = system.allocate((num)strlen(text) + 1);
  memcpy(system.lock(memory), text, strlen(text) + 1);
  system.unlock(memory);
  ASSERT_TRUE(system.open(nullptr));
  system.empty();
  // After this the memory belongs to the clipboard, as in the Windows protocol, so it is not freed
  // here. Emptying and setting both need the clipboard to be open, hence the order of the calls.
  ASSERT_TRUE(system.setData(CLIP_FORMAT_TEXT, memory));
  system.close();
  clipboardState.ownWriteUntil = 0;   // the program's own last copy lies long behind
  noteClipboardChange(&view.load);
}

// Ten pixels per character keep the menu's layout independent of fonts: "open 3 clip URLs" has 16
// characters and measures 160.
void measureTenPixels(void*, const char* text, int32_t* w, int32_t* h) {
  *w = 10 * (int32_t)strlen(text);
  *h = 10;
}

// Lays the clip-URL menu out below the "clip" button as the painter does and
// clicks the middle of item number (1 .. 4) with the left button.
void clickClipMenuItem(View& view, int32_t number) {
  view.resetButtonRects();
  view.setButtonRect(view.painter.buttons.clipButton, 300, 4, 30, 16);
  const ButtonRect& clip = view.painter.buttons.clipButton;
  // The clip button covers x 300 to 330 and y 4 to 20, so the menu is laid out from x 315 and y
  // 24.
  view.clipUrlMenu.layout((clip.x0 + clip.x1) / 2, clip.y1 + 4, nullptr, measureTenPixels);
  const ButtonRect& item = view.clipUrlMenu.items[number - 1].rect;
  int32_t x = (item.x0 + item.x1) / 2, y = (item.y0 + item.y1) / 2;
  intptr_t result = 0;
  // The menu has to take both halves of the click. A press it let through would reach the text
  // below and open the click menu there.
  for (uint32_t message : {MOUSE_LEFT_DOWN, MOUSE_LEFT_UP}) {
    MouseInput in = {message, x, y, false, false, 0, 1, 0};
    EXPECT_TRUE(runMouseInput(&view, in, &result));
  }
}

TEST_F(ButtonBar, AClipboardOfAbsoluteFileNamesOffersTheClipMenuUntilAskedNoMore) {
  uint8_t savedStartup = startupDone;
  startupDone = 1;
  ASSERT_EQ(liveConfig.parseKeyword("scanclipurl", "1"), 0);
  ASSERT_EQ(liveConfig.parseKeyword("assist", "yes"), 0);   // a press on the text below opens the click menu
  // The menu is offered only when every line that is not blank is an absolute file name. One
  // relative line spoils the whole list, and "C:" and "C:logs" do not count as absolute. Blank
  // lines are skipped, so the fourth text gives 3 names, and a forward slash after the drive is
  // accepted.
  struct Case {
    const char* clip;
    const char* openLabel;   // null: nothing is offered
    const char* appendLabel;
    int32_t clickedItem;     // 3 "close menu", 4 "stop asking"
    // Closing the menu keeps the offer at 1, "stop asking" sets it to 0. The last row depends on
    // the one before it: its name would qualify, but nothing is offered any more.
    int32_t offerAfter;
  } cases[] = {
      {"logs\\a.txt\r\nC:\\logs\\b.txt", nullptr, nullptr, 0, 1},
      {"C:", nullptr, nullptr, 0, 1},
      {"C:logs", nullptr, nullptr, 0, 1},
      {"C:\\logs\\a.txt\r\nC:\\logs\\b.txt\r\n\r\nC:\\logs\\c.txt\r\n", "open 3 clip URLs", "append 3 clip URLs", 3, 1},
      {"d:/one.txt", "open 1 clip URLs", "append 1 clip URLs", 4, 0},
      {"C:\\logs\\d.txt", nullptr, nullptr, 0, 0},   // asked no more
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.clip);
    copyFromOtherProgram(*view, c.clip);
    ASSERT_EQ(view->clipUrlMenu.shown, c.openLabel ? 1 : 0);
    if (c.openLabel) {
      EXPECT_STREQ(view->clipUrlMenu.items[0].text, c.openLabel);
      EXPECT_STREQ(view->clipUrlMenu.items[1].text, c.appendLabel);
      EXPECT_STREQ(view->clipUrlMenu.items[3].text, "stop asking");
      clickClipMenuItem(*view, c.clickedItem);
      EXPECT_EQ(view->clipUrlMenu.shown, 0);
      EXPECT_FALSE(view->clickMenu.isOpen()) << "the press is the menu's, not the text's";
    }
    EXPECT_EQ(liveConfig.offerNames, c.offerAfter);
  }
  ASSERT_EQ(liveConfig.parseKeyword("assist", "no"), 0);
  startupDone = savedStartup;
  clipboard.clear();
  clearClipDigests();
}

}  // namespace

// The bookmark-set filter button hides or shows the sets without a file,
// and its tip says what the next press does.
TEST_F(ButtonBar, TheSetFilterButtonHidesAndShowsSetsWithoutFile) {
  uint8_t saved = bookmarkPane.compactSetRow;
  bookmarkPane.compactSetRow = 1;
  view->setButtonRect(view->painter.buttons.bookmarkSetFilterButton, 300, 40, 18, 12);
  EXPECT_EQ(onButtonPress(*view, 305, 45, false), 1);
  // The button acts on the press, and two presses make a full round from 1 to 0 and back to 1.
  EXPECT_EQ(bookmarkPane.compactSetRow, 0);
  EXPECT_EQ(onButtonPress(*view, 305, 45, false), 1);
  EXPECT_EQ(bookmarkPane.compactSetRow, 1);
  bookmarkPane.compactSetRow = saved;
}
