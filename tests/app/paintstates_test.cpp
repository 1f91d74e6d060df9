// What the painter shows of the program's states, each reached the way a
// user reaches it: the editing cursor after a double click on a word and its
// blink, the edit button bar that the cursor keeps out of, the stop-monitor
// icon of a monitor started by a user command, the postponed and the
// skipped-by-size reloads, the history arrows after a step back, the
// position block with the mouse line, the window title that follows the
// file under the mouse and the quick option panel's tips.
#include <gtest/gtest.h>

#include <cstring>
#include <string>

#include "app/editorinput.h"
#include "app/keys.h"
#include "app/mouse.h"
#include "app/tooltips.h"
#include "app/usercommand.h"
#include "app/viewproc.h"
#include "bookmarks/viewbookmarks.h"
#include "editor/edit_fixture.h"
#include "editor/editor.h"
#include "editor/sessions.h"
#include "lib/result.h"
#include "settings/config.h"
#include "settings/messagelog.h"
#include "support/fixtures.h"
#include "support/testbookmarks.h"
#include "support/testport.h"
#include "text/clipauto.h"
#include "text/reload.h"
#include "view/inputstate.h"
#include "view/masterframe.h"
#include "view/recordingpaint.h"

namespace {

uint64_t paintClockNow = 100000;
int32_t heldKey = 0;

const uint32_t CURSOR_COLOUR = 0x0090FF;

// The calls of one drawn row.
struct RowRecord : RowSurface {
  std::vector<std::vector<int32_t>> fills;
  void setMode(int32_t) override {}
  void setTextColour(uint32_t) override {}
  void setBackColour(uint32_t) override {}
  void fill(int32_t l, int32_t t, int32_t r, int32_t b, uint32_t c) override { fills.push_back({l, t, r, b, (int32_t)c}); }
  void text(const char*, int32_t, int32_t, int32_t, int32_t, int32_t) override {}
  // The cursor bars drawn: their widths.
  std::vector<int32_t> cursorWidths() const {
    std::vector<int32_t> widths;
    for (const std::vector<int32_t>& f : fills)
      if ((uint32_t)f[4] == CURSOR_COLOUR) widths.push_back(f[2] - f[0]);
    return widths;
  }
};

struct PaintStates : EditTest {
  TestPort ownPort;
  TestBookmarkStore bookmarks;
  MasterFrame savedFrame = masterFrame;
  View* view = nullptr;

  void SetUp() override {
    EditTest::SetUp();
    paintClockNow = 100000;
    port.getTicks = [] { return paintClockNow; };
    port.isKeyHeld = [](int32_t key) { return key != 0 && key == heldKey; };
    static bool optionRowsReady = vlConfig.init() == 0;
    (void)optionRowsReady;
    EXPECT_EQ(vlConfig.setFlag(OPT_ASSIST, 0), 0);
    masterFrame.width = 1200;
    masterFrame.widthHalf = 600;
    masterFrame.widthThird = 400;
    masterFrame.frameMode = 1;
    clickRules.doubleClickMs = 250;
    shiftDown = ctrlDown = altDown = 0;
    leftButtonDown = rightButtonDown = middleButtonDown = 0;
    heldKey = 0;
  }
  void TearDown() override {
    for (std::unique_ptr<View>& each : shown) {
      delete each->suspendedEditor;
      each->suspendedEditor = nullptr;
      each->load.stopMonitor(false);
    }
    masterFrame = savedFrame;
    shiftDown = ctrlDown = altDown = 0;
    leftButtonDown = rightButtonDown = middleButtonDown = 0;
    viewUnderMouse = nullptr;
    heldKey = 0;
    clearMessageLog();
    EditTest::TearDown();
  }
  // The files loaded and a view 1000 x 600 over them, its text composed.
  void open(const std::vector<std::pair<std::string, std::string>>& files) {
    load(files);
    view = newView();
    view->bookmarkStore = bookmarks.store.get();
    view->place.active = 1;
    view->place.windowW = view->clientW = 1000;
    view->place.windowH = view->clientH = 600;
    view->rows = (600 - 18) / 16;
    view->charWidth = 8;
    view->lineHeight = 16;
    view->bookCharWidth = 10;
    view->bookLineHeight = 16;
    view->logLineHeight = 16;
    view->composeScreen();
  }
  RecordingPaint paint() {
    RecordingPaint surface;
    view->paintLayers(surface, view->textLeft, view->textTop, view->clientW, view->clientH);
    return surface;
  }
  void mouse(uint32_t message, int32_t x, int32_t y) {
    MouseInput in = {message, x, y, false, false, 0, 1, 0};
    intptr_t result = 0;
    (void)runMouseInput(view, in, &result);
  }
  void moveMouse(int32_t x, int32_t y) {
    MouseInput in = {MOUSE_MOVE, x, y, false, false, 0, 1, 0};
    intptr_t result = 0;
    (void)runMouseMove(view, in, &result);
  }
  // The screen row that shows the text, -1 none.
  int32_t rowShowing(const char* text) const {
    for (int32_t r = 0; r < view->rows && r < SCREEN_ROWS; r++)
      if (strstr(view->screen.text[r], text)) return r;
    return -1;
  }
  // The client point of a character of a screen row.
  int32_t xOf(int32_t column) const { return view->textLeft + column * view->charWidth + 2; }
  int32_t yOf(int32_t row) const { return view->textTop + row * view->lineHeight + 4; }
  // A double click on the word at the start of the row that shows it.
  void doubleClickOn(const char* word) {
    int32_t row = rowShowing(word);
    ASSERT_GE(row, 0) << word;
    int32_t column = (int32_t)(strstr(view->screen.text[row], word) - view->screen.text[row]) + 1;
    int32_t x = xOf(column), y = yOf(row);
    moveMouse(x, y);
    mouse(MOUSE_LEFT_DOWN, x, y);
    paintClockNow += 20;
    mouse(MOUSE_LEFT_UP, x, y);
    paintClockNow += 80;
    mouse(MOUSE_LEFT_DOWN, x, y);
    paintClockNow += 20;
    mouse(MOUSE_LEFT_UP, x, y);
  }
  // The cursor bars of the editing row as the painter draws it now.
  std::vector<int32_t> cursorBars() {
    view->composeScreen();
    int32_t line = 0, column = 0;
    if (!view->surroundings->getEditorCursor(view, &line, &column)) return {};
    int32_t row = line - view->search.state.topLine;
    if (row < 0 || row >= SCREEN_ROWS) return {};
    RowContext context;
    view->fillRowContext(&context);
    RowRecord record;
    int32_t clip = -1;
    EXPECT_EQ(drawRowRuns(record, context, view->textLeft, yOf(row), (int32_t)strlen(view->screen.text[row]) + 1, clip,
                          view->screen.text[row], view->screen.attrs[row], ROW_KIND_TEXT),
              RESULT_DONE);
    return record.cursorWidths();
  }
  // Time passes for the blink, which the editor measures on the system clock.
  void age(int32_t ms) { view->editor->blinkStamp -= ms; }
  int key(uintptr_t code) {
    int32_t flags = 0;
    return handleEditorMessage(view, EDITOR_WM_KEYDOWN, code, 0, &flags);
  }
};

}  // namespace

TEST_F(PaintStates, TheEditingCursorBlinksInItsVisibleHalfAndShowsAtOnceAfterAKey) {
  open({{"notes.txt", "alpha beta gamma\nsecond line here\n"}});
  doubleClickOn("second");
  ASSERT_TRUE(view->isEditing()) << "a double click on a word edits its text";
  int32_t period = cursorBlinkPeriod;
  // The visible half: a 2-pixel bar in insert mode.
  EXPECT_EQ(cursorBars(), std::vector<int32_t>{2});
  age(period / 2 - 50);
  EXPECT_EQ(cursorBars(), std::vector<int32_t>{2}) << "still the first half";
  age(60);
  EXPECT_TRUE(cursorBars().empty()) << "the hidden half draws no bar";
  // Insert switches to overwrite mode: the key restarts the blink, and the
  // bar covers the whole cell.
  key(45);
  EXPECT_EQ(cursorBars(), std::vector<int32_t>{view->charWidth});
  age(period / 2 + 10);
  EXPECT_TRUE(cursorBars().empty());
  age(period / 2);
  EXPECT_EQ(cursorBars(), std::vector<int32_t>{view->charWidth}) << "the next period shows it again";
  // The editing row is never taken from the display cache, whose rows
  // know nothing of the blink; and the view repaints while it edits.
  RecordingPaint s = paint();
  int32_t line = 0, column = 0;
  ASSERT_TRUE(view->surroundings->getEditorCursor(view, &line, &column));
  bool found = false;
  for (const RowDrawRequest& r : s.rows)
    if (r.lineKey == line) {
      found = true;
      EXPECT_TRUE(r.noCache);
    }
  EXPECT_TRUE(found);
}

TEST_F(PaintStates, TheCursorKeepsOutOfTheEditButtonsAtTheRightEdge) {
  std::string longLine(200, 'x');
  open({{"wide.txt", "word " + longLine + "\nnext\n"}, {"other.txt", "more\n"}});
  doubleClickOn("word");
  ASSERT_TRUE(view->isEditing());
  ASSERT_EQ(view->editor->typeChar('y'), RESULT_DONE);   // a change: save and revert appear in the corner
  view->composeScreen();
  paint();
  const ButtonRect& stop = view->painter.buttons.stopEditButton;
  ASSERT_GT(stop.x0, 0) << "the stop-editing icon is placed";
  // The cursor walks right along the line until the view shifts.
  int32_t line = 0, column = 0;
  ASSERT_TRUE(view->surroundings->getEditorCursor(view, &line, &column));
  int32_t row = line - view->search.state.topLine;
  int32_t rowTop = row * view->lineHeight;
  for (int32_t i = 0; i < 150; i++) {
    key(39);   // Right
    ASSERT_TRUE(view->surroundings->getEditorCursor(view, &line, &column));
    int32_t x = column * view->charWidth;
    for (const ButtonRect& area : view->painter.editButtons) {
      if (area.x0 > 100 && rowTop >= area.y0 - view->lineHeight && area.y1 >= rowTop + view->lineHeight) {
        ASSERT_LT(x, area.x0) << "step " << i << ": the cursor under an edit button";
      }
    }
  }
  EXPECT_GT(view->search.state.horizontalOffset, 0);
}

TEST_F(PaintStates, AMonitorStartedByAUserCommandShowsItsStopIcon) {
  open({{"app.log", "started\n"}});
  paint();
  EXPECT_EQ(view->painter.buttons.stopMonitorButton.x0, -1);
  std::string path = dir.file("app.log");
  ASSERT_EQ(runUserCommand(view, path.c_str(), USER_ACTION_MONITOR, 0, nullptr, 0, nullptr), RESULT_DONE);
  paint();
  EXPECT_GT(view->painter.buttons.stopMonitorButton.x0, 0) << "the stop-monitor icon";
  // A click on it stops the monitor, and the icon goes.
  const ButtonRect& icon = view->painter.buttons.stopMonitorButton;
  int32_t x = (icon.x0 + icon.x1) / 2, y = (icon.y0 + icon.y1) / 2;
  mouse(MOUSE_LEFT_DOWN, x, y);
  mouse(MOUSE_LEFT_UP, x, y);
  EXPECT_FALSE(view->load.isMonitoring());
  paint();
  EXPECT_EQ(view->painter.buttons.stopMonitorButton.x0, -1);
}

TEST_F(PaintStates, AnAutoReloadSkippedWithShiftLeavesTheBreloadButton) {
  open({{"a.txt", "one\n"}});
  bool savedAutoReload = vlConfig.isAutoReload();
  uint8_t savedStartup = startupDone;
  startupDone = 1;
  vlConfig.setAutoReload(true);
  RecordingPaint before = paint();
  EXPECT_EQ(view->painter.buttons.postponedReloadButton.x0, -1);
  view->onActivateApp(false);
  heldKey = KEY_CODE_SHIFT_HELD;
  view->onActivateApp(true);   // the program comes to the front with SHIFT held
  heldKey = 0;
  RecordingPaint after = paint();
  EXPECT_GE(view->painter.buttons.postponedReloadButton.x0, 0) << "breload";
  EXPECT_EQ(view->painter.buttons.largeReloadButton.x0, -1);
  // Its click runs the reload and the button goes.
  const ButtonRect& b = view->painter.buttons.postponedReloadButton;
  int32_t x = (b.x0 + b.x1) / 2, y = (b.y0 + b.y1) / 2;
  mouse(MOUSE_LEFT_DOWN, x, y);
  mouse(MOUSE_LEFT_UP, x, y);
  paint();
  EXPECT_EQ(view->painter.buttons.postponedReloadButton.x0, -1);
  vlConfig.setAutoReload(savedAutoReload);
  startupDone = savedStartup;
}

TEST_F(PaintStates, TextsSkippedBySizeLeaveTheLreloadButton) {
  std::string big;
  while (big.size() < 2100000) big += "a line of the large text that grows past two megabytes\n";
  open({{"small.txt", "one\n"}, {"big.txt", "short at first\n"}});
  EXPECT_EQ(vlConfig.setFlag(OPT_RELOAD_DELAY_ON_SIZE, 1), 0);
  EXPECT_EQ(vlConfig.setString(OPT_RELOAD_DELAY_SIZE_MB, "1"), 0);
  dir.write("big.txt", big);
  clearMessageLog();
  EXPECT_EQ(view->reloadScan(RELOAD_AUTOMATIC, nullptr, nullptr, 0, false), 0);
  ASSERT_TRUE(logHas("[blue] click on rlarge to load them as well.", 5));
  paint();
  EXPECT_GE(view->painter.buttons.largeReloadButton.x0, 0) << "lreload";
  const ButtonRect& b = view->painter.buttons.largeReloadButton;
  int32_t x = (b.x0 + b.x1) / 2, y = (b.y0 + b.y1) / 2;
  mouse(MOUSE_LEFT_DOWN, x, y);
  mouse(MOUSE_LEFT_UP, x, y);
  EXPECT_GT(text(1)->lineCount, 10000u) << "the click loads the large text";
  paint();
  EXPECT_EQ(view->painter.buttons.largeReloadButton.x0, -1);
}

TEST_F(PaintStates, TheForwardArrowIsLitAfterAStepBack) {
  std::string lines;
  for (int i = 0; i < 200; i++) lines += "line " + std::to_string(i) + "\n";
  open({{"long.txt", lines}});
  EXPECT_EQ(vlConfig.setString(OPT_HISTORY_STEPS, "15"), 0);
  view->clientW = view->place.windowW = 440;   // not wide: the history arrows stand in the top row
  setUndo(*view, "before jump");   // what a jump does before it moves the view
  view->search.state.topLine = 120;
  RecordingPaint first = paint();
  EXPECT_EQ(first.from(getSkinSprite(44)->left, getSkinSprite(44)->top).size(), 1u) << "back is lit";
  EXPECT_EQ(first.from(getSkinSprite(39)->left, getSkinSprite(39)->top).size(), 1u) << "forward is not";
  KeyInput back = {KEY_MESSAGE_CHAR, KEY_NAME_OTHER, 26, false, true, false};   // CONTROL+Z
  ctrlDown = 1;
  intptr_t result = 0;
  (void)runKeyInput(view, back, &result);
  ctrlDown = 0;
  EXPECT_NE(view->search.state.topLine, 120) << "stepped back";
  RecordingPaint second = paint();
  EXPECT_EQ(second.from(getSkinSprite(45)->left, getSkinSprite(45)->top).size(), 1u) << "forward is lit";
}

TEST_F(PaintStates, ControlShiftIShowsTheMouseLineInThePositionBlock) {
  open({{"a.txt", "alpha\nbeta\ngamma\n"}});
  int32_t row = rowShowing("beta");
  ASSERT_GE(row, 0);
  struct Case {
    bool shift;
    bool withLine;
  } cases[] = {{false, false}, {true, true}};
  for (const Case& c : cases) {
    moveMouse(xOf(2), yOf(row));
    KeyInput in = {KEY_MESSAGE_CHAR, KEY_NAME_OTHER, 9, c.shift, true, false};   // CONTROL+I
    shiftDown = c.shift ? 1 : 0;
    ctrlDown = 1;
    intptr_t result = 0;
    (void)runKeyInput(view, in, &result);
    shiftDown = ctrlDown = 0;
    ASSERT_EQ(view->search.positionHighlight, 1);
    paint();   // the mask-row buttons placed: the row knows its width
    view->composeMaskRows();
    std::string path = view->screen.text[view->rows - 1];
    std::string block = std::to_string(view->hover.mouseLineInFile - 1);
    while (block.size() < 3) block = "0" + block;
    std::string withLine = ":" + std::string(view->hover.mouseColumn < 10 ? "00" : "0") +
                           std::to_string(view->hover.mouseColumn) + " " + std::to_string(view->hover.mouseLine);
    EXPECT_NE(path.find(block + ":"), std::string::npos) << path;
    EXPECT_EQ(path.find(block + withLine) != std::string::npos, c.withLine) << path;
    ctrlDown = 1;
    (void)runKeyInput(view, {KEY_MESSAGE_CHAR, KEY_NAME_OTHER, 9, false, true, false}, &result);   // off again
    ctrlDown = 0;
    ASSERT_EQ(view->search.positionHighlight, 0);
  }
}

TEST_F(PaintStates, TheTitleFollowsTheFileUnderTheMouse) {
  open({{"first.txt", "alpha\n"}, {"second.txt", "beta\n"}, {"ab", "gamma\n"}});
  int window = 0;
  view->load.window = &window;   // a view with a window
  moveMouse(xOf(1), yOf(rowShowing("beta")));
  EXPECT_STREQ(view->place.title, "second.txt");
  moveMouse(xOf(1), yOf(rowShowing("alpha")));
  EXPECT_STREQ(view->place.title, "first.txt");
  moveMouse(xOf(1), yOf(rowShowing("gamma")));
  EXPECT_STREQ(view->place.title, "first.txt") << "a name of two characters leaves the title";
  view->load.window = nullptr;
}

TEST_F(PaintStates, TheOptionPanelsSwitchesHaveTheirTips) {
  open({{"a.txt", "alpha\n"}});
  views[0] = view;
  view->optionPanel.shown = 1;
  paint();   // lays the panel out
  struct Case {
    int32_t item;
    const char* tip;
  } cases[] = {{0, "resize view by click near left or right border"},
               {2, "edit text by a single click on a word\n(cannot be used with assistance mode)"},
               {12, "ignore commas and brackets on search\n"},
               {17, "case sensitive search"}};
  for (const Case& c : cases) {
    const ButtonRect& r = view->optionPanel.items[c.item].rect;
    ASSERT_GE(r.x0, 0) << c.item;
    int32_t x = (r.x0 + r.x1) / 2, y = (r.y0 + r.y1) / 2;
    view->setTooltip(nullptr);
    (void)updateButtonTips(*view, x, y);   // the mouse comes to rest on it
    paintClockNow += 700;
    (void)updateButtonTips(*view, x, y);
    EXPECT_EQ(std::string(view->painter.tooltip.text).rfind(c.tip, 0), 0u) << c.item << ": " << view->painter.tooltip.text;
    paintClockNow += 20000;
    (void)updateButtonTips(*view, 1, 1);   // and leaves
  }
}

TEST_F(PaintStates, TheClipButtonIsLitWhileTheClipboardIsFollowed) {
  open({{"a.txt", "alpha\n"}});
  EXPECT_EQ(paint().from(463, 372).size(), 0u) << "clip off";
  // A configuration that offers the file names found on the clipboard.
  std::string path = dir.file("velm-config.txt");
  ASSERT_EQ(liveConfig.setConfigPath(path.c_str()), RESULT_DONE);
  dir.write("velm-config.txt", "config-version 154\r\nscanclipurl 1\r\n");
  ASSERT_EQ(liveConfig.load(false), CONFIG_LOADED);
  EXPECT_EQ(paint().from(463, 372).size(), 1u) << "clip on";
  clipAutomation.clear();   // what ESCAPE and a right click on Open do
  EXPECT_EQ(paint().from(463, 372).size(), 0u) << "clip off again";
  liveConfig.freeAll();
  liveConfig.setDefaults();
  (void)vlConfig.resetToDefaults();
}
