// The mouse selection and its actions, the moves and drags, text surfing,
// the word highlights and the jumps from a filtered line.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "support/testsurroundings.h"
#include "app/commands.h"
#include "app/mouse.h"
#include "app/background.h"
#include "app/timers.h"
#include "app/viewproc.h"
#include "lib/result.h"
#include "settings/config.h"
#include "settings/messagelog.h"
#include "support/fixtures.h"
#include "text/filtermode.h"
#include "view/inputstate.h"
#include "view/lineclasses.h"
#include "view/typingtest.h"
#include "view/viewhelpers.h"
#include "view/viewset.h"

using namespace typingtest;

namespace {

class SelectionOnView : public testing::Test {
 protected:
  void SetUp() override {
    savedCount = viewCount;
    savedView0 = views[0];
    use({"foo_bar(1)", "foo bar", "a  ", "b", "c ", "", "x"});
  }
  void use(const Lines& text) {
    view.reset();
    store.clear();
    load(store, Stream().file("t.txt", text));
    view = viewOver(store);
    view->textTop = 8;
    view->textLeft = 10;
    viewCount = 1;
    views[0] = view.get();
    leftButtonDown = rightButtonDown = middleButtonDown = 0;
    shiftDown = ctrlDown = altDown = 0;
  }
  void TearDown() override {
    views[0] = savedView0;
    viewCount = savedCount;
    shiftDown = ctrlDown = altDown = 0;
    leftButtonDown = rightButtonDown = middleButtonDown = 0;
    viewUnderMouse = nullptr;
  }
  int32_t row(const std::string& text) { return lineOf(store, text) - view->search.state.topLine; }
  std::string selected() const { return view->search.state.selectionText; }
  // A move with the given buttons of the key flags (1 left, 2 right, 0x10 middle).
  void move(int32_t x, int32_t y, int32_t keyFlags) {
    MouseInput in = {MOUSE_MOVE, x, y, false, false, keyFlags, 0, 0};
    intptr_t result = 0;
    runMouseInput(view.get(), in, &result);
  }
  int32_t yOf(int32_t r) { return view->textTop + r * view->lineHeight + 2; }
  int32_t xOf(int32_t column) { return view->textLeft + column * view->charWidth + 1; }
  // Whether the view asked to be repainted since the last call.
  bool repainted() {
    bool asked = calls.rec.timers.count(VIEW_TIMER_REFRESH) != 0;
    calls.rec.timers.erase(VIEW_TIMER_REFRESH);
    view->typing.refreshRequested = 1;
    view->typing.refreshArmTick = 0;
    return asked;
  }
  RecordingCalls calls;
  TextStore store{&programLineClassifier()};
  std::unique_ptr<View> view;
  int32_t savedCount = 0;
  View* savedView0 = nullptr;
};

// ---- words at a cell --------------------------------------------------------------------------

TEST_F(SelectionOnView, AWordGrowsOverWordCharactersAndABlankTakesInBothNeighbours) {
  int32_t r = row("foo_bar(1)");
  EXPECT_EQ(selectWordAtCell(*view, r, 4, 0), 0);   // the b
  EXPECT_EQ(selected(), "foo_bar");
  EXPECT_EQ(view->gesture.firstColumn, 0);
  EXPECT_EQ(view->gesture.lastColumn, 6);
  EXPECT_EQ(view->gesture.lastLine, -1);
  EXPECT_EQ(selectWordAtCell(*view, row("foo bar"), 3, 0), 0);   // the blank
  EXPECT_EQ(selected(), "foo bar");
  EXPECT_EQ(selectWordAtCell(*view, row("foo bar"), 30, 0), 1);
  EXPECT_EQ(selectWordAtCell(*view, row("x") + 5, 0, 0), 1);   // past the text

  struct Case {
    const char* text;
    int32_t column;
    int32_t answer;
  } cases[] = {{"foo_bar(1)", 7, 0}, {"foo bar", 3, 0}, {"foo bar", 40, 2}, {"a", 2, 1}, {"a", 1, 0}};
  for (const Case& c : cases) EXPECT_EQ(view->checkWordAtCell(row(c.text), c.column), c.answer) << c.text;
  EXPECT_EQ(view->checkWordAtCell(view->getLineCount(2) + 1, 0), 3);
}

// ---- widening and copying -------------------------------------------------------------------------

TEST_F(SelectionOnView, ADragOverThreeLinesCopiesThemTrimmed) {
  ASSERT_EQ(vlConfig.setFlag(OPT_TRIM_ON_COPY, 1), 0);
  extendSelection(*view, lineOf(store, "a"), 0, GESTURE_PLAIN, 0);
  extendSelection(*view, lineOf(store, "c"), 0, GESTURE_PLAIN, 0);
  EXPECT_EQ(view->gesture.firstLine, lineOf(store, "a"));
  EXPECT_EQ(view->gesture.lastLine, lineOf(store, "c"));
  EXPECT_EQ(view->gesture.firstColumn, -1);
  EXPECT_EQ(applySelection(*view, false, false, 'c', 0), RESULT_DONE);
  EXPECT_EQ(calls.rec.clipboard, "a\r\nb\r\nc\r\n");
  EXPECT_FALSE(hasSelection(view->gesture));
  // A line that holds one blank (an empty line with the blank loading adds) copies as an empty line.
  extendSelection(*view, lineOf(store, "x"), 0, GESTURE_PLAIN, 0);
  extendSelection(*view, lineOf(store, "x") - 1, 0, GESTURE_PLAIN, 0);
  EXPECT_EQ(applySelection(*view, false, false, 'c', 0), RESULT_DONE);
  EXPECT_EQ(calls.rec.clipboard, "\r\nx\r\n");
}

TEST_F(SelectionOnView, AnEditorSelectionDraggedBackIsStoredForwardWithItsDirection) {
  // The editor is only tested for being there: the lines come from the store.
  KeptSurroundings kept;
  testSurroundings().answerWithoutEditor();
  view->editor = (Editor*)view.get();
  int32_t line = lineOf(store, "foo_bar(1)");
  extendSelection(*view, line, 10, GESTURE_PLAIN, 0);
  extendSelection(*view, line, 5, GESTURE_PLAIN, 2);
  view->editor = nullptr;
  EXPECT_EQ(view->gesture.editorMode, 1);
  EXPECT_EQ(view->gesture.firstColumn, 5);
  EXPECT_EQ(view->gesture.lastColumn, 10);
  EXPECT_EQ(view->gesture.direction, -1);
}

TEST_F(SelectionOnView, ABlankOnlyControlDragSetsNothingUnlessShiftIsHeld) {
  int32_t line = lineOf(store, "a");
  extendSelection(*view, line, 1, GESTURE_PLAIN, 0);
  EXPECT_EQ(view->gesture.firstColumn, -1);
  resetGesture(*view);
  shiftDown = 1;
  extendSelection(*view, line, 1, GESTURE_PLAIN, 0);
  EXPECT_EQ(view->gesture.firstColumn, 1);
  // Mode 'x' leaves the text in the title and the selection in place.
  resetGesture(*view);
  shiftDown = 0;
  extendSelection(*view, lineOf(store, "foo bar"), 1, GESTURE_PLAIN, 0);
  EXPECT_EQ(applySelection(*view, false, false, 'x', 0), 3);
  EXPECT_STREQ(view->search.state.remarkText, "foo");
  EXPECT_TRUE(hasSelection(view->gesture));
}

// ---- moves -----------------------------------------------------------------------------------------

TEST_F(SelectionOnView, OnlyTheLeftButtonWaitsForTheDragThreshold) {
  int32_t r = row("foo bar");
  struct Case {
    int32_t dx, keyFlags;
    bool extends;
  } cases[] = {{3, 1, false}, {4, 1, true}, {1, 2, true}, {1, 0x10, true}};
  for (const Case& c : cases) {
    resetGesture(*view);
    extendSelection(*view, lineOf(store, "foo bar"), 0, GESTURE_PLAIN, 0);
    leftButtonDown = (c.keyFlags & 1) ? 1 : 0;
    rightButtonDown = (c.keyFlags & 2) ? 1 : 0;
    middleButtonDown = (c.keyFlags & 0x10) ? 1 : 0;
    view->mouse.pressX = xOf(5) - c.dx;   // pressed c.dx pixels left of the "a" of "bar"
    view->mouse.pressY = yOf(r);
    move(xOf(5), yOf(r), c.keyFlags);
    EXPECT_EQ(view->gesture.lastColumn == 6, c.extends) << c.dx << " flags " << c.keyFlags;
  }
  EXPECT_TRUE(isBeyondDragThreshold(0, 0, 0, 5));
  EXPECT_FALSE(isBeyondDragThreshold(0, 0, -3, 4));
}

TEST_F(SelectionOnView, PalenessFollowsThePixelsMovedNotTheMessages) {
  int32_t pendingOne = 0, pendingMany = 0;
  int32_t one = paleAfterDrag(5, &pendingOne, -40);
  int32_t many = 5;
  for (int i = 0; i < 40; i++) many = paleAfterDrag(many, &pendingMany, -1);
  EXPECT_EQ(one, many);
  EXPECT_EQ(one, 5 + 40 / PALE_STEP_PX);
  int32_t pending = 0;
  EXPECT_EQ(paleAfterDrag(29, &pending, -400), BACKPALE_MAX);
  EXPECT_EQ(paleAfterDrag(2, &pending, 400), BACKPALE_MIN);
  // On the view: an ALT drag changes the picture only when one is loaded.
  uint8_t savedLoaded = backgroundLoaded;
  int32_t savedPale = liveConfig.backPale;
  liveConfig.backPale = 5;
  altDown = 1;
  leftButtonDown = 1;
  backgroundLoaded = 0;
  view->hover.lastMouseY = 200;
  move(100, 100, 1);
  EXPECT_EQ(liveConfig.backPale, 5);
  backgroundLoaded = 1;
  view->hover.lastMouseY = 200;
  move(100, 100, 1);
  EXPECT_EQ(liveConfig.backPale, 5 + 100 / PALE_STEP_PX);
  EXPECT_TRUE(view->mouse.backpaleChanged);
  backgroundLoaded = savedLoaded;
  liveConfig.backPale = savedPale;
}

TEST_F(SelectionOnView, AHoverMoveRepaintsOnlyWhenWhatItShowsChanged) {
  ASSERT_EQ(vlConfig.setFlag(OPT_ASSIST, 1), 0);
  liveConfig.wordShowDelay = 300;
  int32_t r = row("foo bar");
  move(xOf(0), yOf(r), 0);
  (void)repainted();
  for (int i = 1; i < 20; i++) move(xOf(0) + i % 3, yOf(r) + i % 2, 0);   // a steady move on one place
  EXPECT_FALSE(repainted());
  // With ALT the word under the mouse becomes the hover word; a new word re-arms the timer.
  altDown = 1;
  move(xOf(0), yOf(r), 0);
  EXPECT_STREQ(composerState.hoverWord, "foo");
  EXPECT_EQ(calls.rec.timers[VIEW_TIMER_HOVER_WORD], 300);
  calls.rec.timers.erase(VIEW_TIMER_HOVER_WORD);
  move(xOf(1), yOf(r), 0);
  EXPECT_EQ(calls.rec.timers.count(VIEW_TIMER_HOVER_WORD), 0u);   // the same word
  move(xOf(5), yOf(r), 0);
  EXPECT_STREQ(composerState.hoverWord, "bar");
  EXPECT_EQ(calls.rec.timers.count(VIEW_TIMER_HOVER_WORD), 1u);
  // The timer shows the highlight; moving off the word takes it away with a repaint.
  onTimer(*view, VIEW_TIMER_HOVER_WORD);
  EXPECT_EQ(composerState.hoverHighlightActive, 1);
  (void)repainted();
  move(xOf(1), yOf(r), 0);
  EXPECT_TRUE(repainted());
  altDown = 0;
  liveConfig.wordShowDelay = 0;
  composerState.hoverWord[0] = '\0';
  composerState.hoverHighlightActive = 0;
}

// ---- text surfing ---------------------------------------------------------------------------------

struct SurfFixture {
  TextSurf surf;
  int32_t top = 100, offset = 0, partnerMoved = 0;
  SurfStep step;
  SurfFixture(bool horizontal, int32_t sensitivity) {
    step.now = 1000;
    step.horizontalSurf = horizontal;
    step.sensitivity = sensitivity;
    step.visibleRows = 40;
    step.lineCount = 1000;
    step.reservedRows = 2;
    step.topLine = &top;
    step.horizontalOffset = &offset;
    step.shift = false;
    step.followPartner = [](void* context, int32_t delta) { *(int32_t*)context += delta; };
    step.context = &partnerMoved;
  }
  int32_t x = 200, y = 200;
  int32_t to(int32_t nx, int32_t ny, int64_t ms = 10) {
    step.now += ms;
    int32_t r = moveSurf(surf, step, nx, ny, x, y);
    x = nx;
    y = ny;
    return r;
  }
};

TEST(Surf, ATrembleOfOnePixelDoesNotScroll) {
  SurfFixture f(false, 3);
  f.to(200, 201);
  int32_t top = f.top;
  for (int i = 0; i < 10; i++) EXPECT_EQ(f.to(200, i % 2 ? 201 : 200, 20), 0);
  EXPECT_EQ(f.top, top + 0);
  EXPECT_NE(f.surf.lastJitterTick, 0);
}

TEST(Surf, TheSensitivityDecidesTheDirectionAtItsPixel) {
  SurfFixture f(true, 10);
  f.to(200, 200);   // armed, anchored here
  EXPECT_EQ(f.surf.state, SURF_ARMED);
  f.to(202, 209);   // 9 down, 2 right
  EXPECT_EQ(f.surf.state, SURF_ARMED);
  f.to(202, 210);   // the 10th pixel down
  EXPECT_EQ(f.surf.state, SURF_VERTICAL);
}

TEST(Surf, TheSpeedGrowsInStepsAndStopsAtTheTop) {
  SurfFixture f(false, 3);
  f.top = 10000;
  f.step.lineCount = 20000;
  std::vector<int32_t> moved;
  for (int i = 0; i < 62; i++) {
    int32_t before = f.top;
    f.to(200, f.y - 2);
    moved.push_back(before - f.top);
  }
  EXPECT_EQ(moved[0], 1);
  EXPECT_EQ(moved[29], 1);
  EXPECT_EQ(moved[30], 2);
  EXPECT_EQ(moved[46], 2);
  EXPECT_EQ(moved[47], 3);
  EXPECT_EQ(moved[61], 4);
  // At the top with a top line of 0 nothing changes.
  f.top = 0;
  EXPECT_EQ(f.to(200, f.y - 2), 0);
  EXPECT_EQ(f.top, 0);
  // With SHIFT the partner follows line for line.
  f.top = 50;
  f.step.shift = true;
  f.to(200, f.y + 2);
  EXPECT_EQ(f.partnerMoved, f.top - 50);
  EXPECT_GT(f.partnerMoved, 0);
}

TEST(Surf, TheHorizontalOffsetNeverPassesItsLimit) {
  SurfFixture f(true, 3);
  f.to(200, 200);
  f.to(210, 200);
  ASSERT_EQ(f.surf.state, SURF_HORIZONTAL);
  f.offset = 4090;
  f.surf.horizontalSpeed = 20.0;   // fast: a step would go 21 columns
  EXPECT_EQ(f.to(f.x + 2, 200), 2);
  EXPECT_EQ(f.offset, SURF_OFFSET_LIMIT);
  EXPECT_EQ(f.to(f.x + 2, 200), 0);
  EXPECT_EQ(f.offset, SURF_OFFSET_LIMIT);
}

TEST_F(SelectionOnView, APartnerWithFewerLinesGetsItsLastLine) {
  TextStore small{&programLineClassifier()};
  load(small, Stream().file("s.txt", Lines{"one", "two"}));
  std::unique_ptr<View> partner = viewOver(small);
  views[1] = partner.get();
  viewCount = 2;
  view->place.index = 0;
  partner->place.index = 1;
  scrollPartnerView(*view, 500, false);
  EXPECT_EQ(partner->search.state.topLine, partner->getLineCount(0) - 1);
  views[1] = nullptr;
  viewCount = 1;
}

// Line match from the middle of three views pairs it with its right
// neighbour: SHIFT and the wheel there move that one, never the left view,
// and the view outside the pair moves no partner.
TEST_F(SelectionOnView, LineMatchMovesTheMatchedPairOnly) {
  Lines text;
  for (int i = 0; i < 60; i++) text.push_back("line " + std::to_string(i));
  use(text);
  std::unique_ptr<View> left = viewOver(store), right = viewOver(store);
  View* all[3] = {left.get(), view.get(), right.get()};
  for (int32_t i = 0; i < 3; i++) {
    views[i] = all[i];
    all[i]->place.index = i;
    all[i]->search.state.topLine = 20;
  }
  viewCount = 3;
  ASSERT_EQ(view->executeCommand(CMD_TOGGLE_LINE_MATCH, 0, 0), 0);
  ASSERT_EQ(lineMatchOn, 1);
  shiftDown = 1;
  struct Case {
    View* wheeled;
    int32_t leftTop, middleTop, rightTop;
  } cases[] = {
      {view.get(), 20, 15, 15},   // the pair's left view leads its right neighbour
      {right.get(), 20, 10, 10},  // and the right one its left
      {left.get(), 15, 10, 10},   // outside the pair: no partner moves
  };
  for (const Case& c : cases) {
    MouseInput wheel = {MOUSE_WHEEL, 50, 50, true, false, 0, 0, WHEEL_NOTCH};
    intptr_t result = 0;
    runMouseInput(c.wheeled, wheel, &result);
    EXPECT_EQ(left->search.state.topLine, c.leftTop) << c.wheeled->place.index;
    EXPECT_EQ(view->search.state.topLine, c.middleTop) << c.wheeled->place.index;
    EXPECT_EQ(right->search.state.topLine, c.rightTop) << c.wheeled->place.index;
  }
  lineMatchOn = 0;
  views[1] = views[2] = nullptr;
  viewCount = 1;
}

// ---- links ---------------------------------------------------------------------------------------------

TEST(Links, OnlyWebAndFtpAddressesGoToTheSystem) {
  struct Case {
    const char* target;
    bool opens;
  } cases[] = {{"http://example.org/a", true}, {"https://example.org", true}, {"ftp://files.example.org", true},
               {"file:///c:/windows/system32/calc.exe", false}, {"cmd.exe /c del", false},
               {"javascript:alert(1)", false}, {"\\\\server\\share\\x.exe", false}, {"HTTP:/x", false}};
  for (const Case& c : cases) EXPECT_EQ(isOpenableLink(c.target), c.opens) << c.target;
}

TEST_F(SelectionOnView, AHelpLinkOpensOnlyWebAddressesAndAsOneTarget) {
  use({"see <<file://c:/tools/run.exe>> here", "web <<http://example.org/a b>> here", "plain <<x>>", "x"});
  for (const char* text : {"see", "web"}) {
    int32_t line = lineOf(store, std::string(text) + (text[0] == 's' ? " <<file://c:/tools/run.exe>> here"
                                                                       : " <<http://example.org/a b>> here"));
    ASSERT_GE(line, 0);
    uint32_t* flags = view->getLineFlagsForUpdate(line, true);
    *flags = (*flags & ~(uint32_t)KIND_LANGUAGE_MASK) | LANGUAGE_HELP;
  }
  clearMessageLog();
  bool onLink = false;
  int32_t see = lineOf(store, "see <<file://c:/tools/run.exe>> here");
  EXPECT_NE(followHelpLink(*view, see, 7, false, &onLink, false), RESULT_DONE);
  EXPECT_FALSE(logHas("cannot open"));   // never handed to the system
  int32_t web = lineOf(store, "web <<http://example.org/a b>> here");
  EXPECT_EQ(followHelpLink(*view, web, 30, false, &onLink, false), 3);   // beside the link
  EXPECT_FALSE(onLink);
  EXPECT_EQ(followHelpLink(*view, web, 6, false, &onLink, true), RESULT_DONE);
  EXPECT_TRUE(onLink);
  EXPECT_FALSE(logHas("cannot open"));   // test only
#ifndef _WIN32
  // The platform body here only reports what it would open: the whole address as one target.
  EXPECT_EQ(followHelpLink(*view, web, 6, false, &onLink, false), RESULT_DONE);
  EXPECT_TRUE(logHas("cannot open http://example.org/a b here."));
#endif
  // A line that is no help text has no links.
  EXPECT_EQ(followHelpLink(*view, lineOf(store, "plain <<x>>"), 8, false, &onLink, false), 2);
}

TEST_F(SelectionOnView, AHelpAnchorLinkShowsItsTargetLine) {
  view->openHelp(nullptr);
  int32_t line = lineOf(store, "   <<1: What the program does/Chapter 1: What the program does>>");
  ASSERT_GE(line, 0);
  bool onLink = false;
  view->focusOffsets[0] = 2;
  view->focusOffsets[1] = 12;
  EXPECT_EQ(followHelpLink(*view, line, 5, false, &onLink, false), RESULT_DONE);
  EXPECT_TRUE(onLink);
  int32_t target = view->search.focusLine;
  ASSERT_GT(target, line);
  EXPECT_EQ(std::string(view->getLineText(target, 2)).find("Chapter 1"), 0u);
  EXPECT_EQ(view->search.state.topLine, target - 2);   // a chapter start shows near the top
}

// ---- word highlights ------------------------------------------------------------------------------------

TEST_F(SelectionOnView, TogglingAWordComparesWithOrWithoutCase) {
  StringTable* list = view->getHighlightWords();
  ASSERT_NE(list, nullptr);
  list->reset();
  ASSERT_EQ(list->addEntry("any foo"), 0);
  view->display.caseSensitiveHighlights = 0;
  toggleHighlightWord(*view, "Foo", "any", true, true);
  EXPECT_EQ(list->count, 0);
  EXPECT_EQ(std::string(view->status.statusText), "word removed from highlights.");
  ASSERT_EQ(list->addEntry("any foo"), 0);
  view->display.caseSensitiveHighlights = 1;
  toggleHighlightWord(*view, "Foo", "any", true, true);
  ASSERT_EQ(list->count, 2);
  EXPECT_STREQ(list->entries[1], "any Foo");
  EXPECT_EQ(std::string(view->status.statusText), "word added to highlights.");
  toggleHighlightWord(*view, "Foo", "any", false, true);
  EXPECT_EQ(std::string(view->status.statusText), "word already highlighted.");
  EXPECT_EQ(view->countAnyHighlights(), 2);
  addHighlightEntry(*view, "red bar", true);   // a ready entry of another kind
  EXPECT_EQ(list->count, 3);
  EXPECT_EQ(view->countAnyHighlights(), 2);
  // A toggle on empty space removes them all.
  toggleWordHighlight(*view, row("x") + 3, 0, false);
  EXPECT_EQ(list->count, 0);
  EXPECT_EQ(std::string(view->status.statusText), "highlights reset.");
  list->reset();
}

// ---- filtered-line jumps ----------------------------------------------------------------------------------

TEST_F(SelectionOnView, AJumpNeedsAFilteredViewAndALineOfTheTexts) {
  EXPECT_EQ(jumpFromFilteredLine(*view, 0, 0, true), RESULT_REPORTED);
  EXPECT_EQ(std::string(view->status.statusText), "int. error #901");
  sendFilteredLine(*view, 0, 0, ' ', true);
  EXPECT_EQ(std::string(view->status.statusText), "int. error #903");
  // A filtered row whose text lies in no loaded text.
  static char stray[] = "stray";
  char* rowsText[] = {stray};
  uint16_t flags[] = {0x100};
  view->filter.filterMode = FILTER_MODE_FILTERED;
  view->filter.filteredLines = rowsText;
  view->filter.filteredFlags = flags;
  view->filter.filteredCount = 1;
  view->search.state.topLine = 0;
  EXPECT_EQ(jumpFromFilteredLine(*view, 0, 0, true), 5);
  EXPECT_EQ(std::string(view->status.statusText), "no selectable line.");
  EXPECT_EQ(jumpFromFilteredLine(*view, SCREEN_ROWS, 0, true), 1);
  view->filter.filterMode = 0;
  view->filter.filteredLines = nullptr;
  view->filter.filteredFlags = nullptr;
  view->filter.filteredCount = 0;
}

TEST_F(SelectionOnView, AClickOnTheFifthFilteredRowShowsItsLineOnTheFifthRow) {
  Lines text;
  for (int i = 0; i < 60; i++) text.push_back("row " + std::to_string(i));
  use(text);
  // A filtered view of every tenth line.
  const int32_t count = 6;
  view->filter.filteredLines = (char**)malloc(sizeof(char*) * count);
  view->filter.filteredFlags = (uint16_t*)malloc(sizeof(uint16_t) * count);
  for (int32_t i = 0; i < count; i++) {
    view->filter.filteredLines[i] = (char*)store.getLine(lineOf(store, "row " + std::to_string(i * 10)));
    view->filter.filteredFlags[i] = 0x100;
  }
  view->filter.filteredCount = count;
  view->filter.filterMode = FILTER_MODE_FILTERED;
  view->search.state.topLine = 0;
  int32_t source = lineOf(store, "row 40");
  EXPECT_EQ(view->getSourceLine(4), source);
  EXPECT_EQ(view->getSourceLine(count), -1);
  // Beside a short row's text nothing happens unless any column counts.
  copyString(view->screen.text[4], "row 40", SCREEN_ROW_SIZE);
  EXPECT_EQ(jumpFromFilteredLine(*view, 4, 20, false), 2);
  EXPECT_EQ(jumpFromFilteredLine(*view, 4, 3, false), 3);
  EXPECT_EQ(jumpFromFilteredLine(*view, 4, 1, false), RESULT_DONE);
  EXPECT_EQ(view->getFilterMode(false), 0);
  EXPECT_EQ(view->search.state.topLine, source - 4);
  EXPECT_EQ(view->search.focusLine, source);
  EXPECT_EQ(view->getSourceLine(7), 7);   // the normal view's lines are the texts' own
}

}  // namespace

// The open menu stays while the mouse moves over it and closes when the mouse
// moves away from it, with a repaint.
TEST_F(SelectionOnView, TheOpenMenuClosesWhenTheMouseMovesAway) {
  view->painter.buttons.openButton.y0 = 10;
  OpenMenu& menu = view->openMenu;
  menu.items[0].rect.x0 = 100;
  menu.items[5].rect.x1 = 200;
  menu.items[10].rect.y1 = 150;
  menu.shown = 1;
  (void)repainted();
  move(150, 100, 0);
  EXPECT_EQ(menu.shown, 1);
  move(600, 400, 0);
  EXPECT_EQ(menu.shown, 0);
  EXPECT_TRUE(repainted());
}
