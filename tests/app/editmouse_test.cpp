// The mouse over a view that edits, or that a click starts editing: a
// double click selects the word under the mouse (also behind a TAB), a
// CONTROL drag copies and with autoinsert pastes the copy at the cursor, a
// press on the option panel is the panel's and not the editor's, a single click
// edits with oneclickedit, CONTROL+SHIFT+right click sends only what it
// copied, and in linux mode a press brings back the minimized views.
#include <gtest/gtest.h>

#include <cstdlib>
#include <cstring>
#include <string>

#include "app/buttonbar.h"
#include "app/editorinput.h"
#include "app/keys.h"
#include "app/modetoggles.h"
#include "app/mouse.h"
#include "app/viewproc.h"
#include "editor/edit_fixture.h"
#include "editor/editor.h"
#include "editor/sessions.h"
#include "lib/result.h"
#include "settings/config.h"
#include "settings/optiontable.h"
#include "support/fixtures.h"
#include "support/testbookmarks.h"
#include "support/testport.h"
#include "text/clipboard.h"
#include "view/viewset.h"
#include "view/inputstate.h"
#include "view/masterframe.h"
#include "view/recordingpaint.h"

namespace {

uint64_t clockNow = 100000;

struct EditingMouse : EditTest {
  TestPort ownPort;
  TestBookmarkStore bookmarks;
  KeptSurroundings kept;
  MasterFrame savedFrame = masterFrame;
  View* view = nullptr;

  void SetUp() override {
    EditTest::SetUp();
    clockNow = 100000;
    port.getTicks = [] { return clockNow; };
    static bool optionRowsReady = vlConfig.init() == 0;
    (void)optionRowsReady;
    EXPECT_EQ(vlConfig.setFlag(OPT_ASSIST, 0), 0);
    clickRules.doubleClickMs = 250;
    shiftDown = ctrlDown = altDown = 0;
    leftButtonDown = rightButtonDown = middleButtonDown = 0;
  }
  void TearDown() override {
    for (std::unique_ptr<View>& each : shown) {
      delete each->suspendedEditor;
      each->suspendedEditor = nullptr;
    }
    shiftDown = ctrlDown = altDown = 0;
    leftButtonDown = rightButtonDown = middleButtonDown = 0;
    viewUnderMouse = nullptr;
    liveConfig.linuxMode = 0;
    masterFrame = savedFrame;
    (void)vlConfig.resetToDefaults();
    EditTest::TearDown();
  }
  // The file loaded and a view 1000 x 600 over it, its text composed.
  void open(const std::string& content) {
    load({{"notes.txt", content}});
    view = newView();
    view->bookmarkStore = bookmarks.store.get();
    view->place.active = 1;
    view->place.windowW = view->clientW = 1000;
    view->place.windowH = view->clientH = 600;
    view->rows = (600 - 18) / 16;
    view->charWidth = 8;
    view->lineHeight = 16;
    view->composeScreen();
  }
  intptr_t mouse(uint32_t message, int32_t x, int32_t y, bool ctrl = false, bool shift = false) {
    ctrlDown = ctrl ? 1 : 0;   // the modifiers as the handler samples them
    shiftDown = shift ? 1 : 0;
    int32_t buttons = (leftButtonDown ? 0x0001 : 0) | (ctrl ? 0x0008 : 0) | (shift ? 0x0004 : 0);
    MouseInput in = {message, x, y, shift, ctrl, buttons, 1, 0};
    intptr_t result = -7;
    if (!runMouseInput(view, in, &result)) result = -1;   // the default window procedure
    return result;
  }
  void click(int32_t x, int32_t y, bool ctrl = false) {
    mouse(MOUSE_MOVE, x, y, ctrl);
    mouse(MOUSE_LEFT_DOWN, x, y, ctrl);
    clockNow += 20;
    mouse(MOUSE_LEFT_UP, x, y, ctrl);
    clockNow += 80;
  }
  void doubleClick(int32_t x, int32_t y) {
    click(x, y);
    click(x, y);
    clockNow += 1000;   // the next click is a new one
  }
  void pressF12() {
    intptr_t answer = 0;
    for (KeyMessageKind kind : {KEY_MESSAGE_DOWN, KEY_MESSAGE_UP}) {
      KeyInput f12 = {kind, KEY_NAME_F12, 0, false, false, false};
      (void)runKeyInput(view, f12, &answer);
    }
  }
  void releaseControl() {
    KeyInput up = {KEY_MESSAGE_UP, KEY_NAME_CONTROL, 0, false, false, false};
    intptr_t answer = 0;
    ctrlDown = 0;
    (void)runKeyInput(view, up, &answer);
  }
  void type(char c) {
    int32_t flags = 0;
    (void)handleEditorMessage(view, EDITOR_WM_CHAR, (uintptr_t)(unsigned char)c, 0, &flags);
  }
  // The screen row that shows the text, -1 none.
  int32_t rowShowing(const char* text) const {
    for (int32_t r = 0; r < view->rows && r < SCREEN_ROWS; r++)
      if (strstr(view->screen.text[r], text)) return r;
    return -1;
  }
  // The client point of the first character of a word where the screen shows it.
  int32_t xOn(const char* word) const {
    int32_t row = rowShowing(word);
    return view->textLeft + (int32_t)(strstr(view->screen.text[row], word) - view->screen.text[row]) * view->charWidth + 2;
  }
  int32_t yOn(const char* word) const { return view->textTop + rowShowing(word) * view->lineHeight + 4; }
  std::string editedText() const { return std::string(view->editor->buffer->text, (size_t)view->editor->buffer->length); }
};

}  // namespace

TEST_F(EditingMouse, ADoubleClickSelectsTheWordAlsoBehindATabAndTypingReplacesIt) {
  open("alpha\n\tepsilon four\n");
  ASSERT_GE(rowShowing("epsilon"), 0);
  doubleClick(xOn("alpha"), yOn("alpha"));
  ASSERT_TRUE(view->isEditing()) << "a double click on a word edits its text";
  view->composeScreen();
  int32_t x = xOn("epsilon") + 2 * view->charWidth, y = yOn("epsilon");
  doubleClick(x, y);
  EXPECT_EQ(view->gesture.editorMode, 1);
  EXPECT_EQ(view->gesture.firstColumn, 1) << "the character after the TAB";
  EXPECT_EQ(view->gesture.lastColumn, 7);
  type('Q');
  EXPECT_EQ(editedText(), "alpha\n\tQ four\n");
}

TEST_F(EditingMouse, AControlDragCopiesAndWithAutoinsertPastesAtTheCursor) {
  for (bool autoInsert : {false, true}) {
    SCOPED_TRACE(autoInsert ? "autoinsert" : "plain");
    TearDown();
    store.clear();
    shown.clear();
    SetUp();
    ASSERT_EQ(vlConfig.setFlag(OPT_AUTO_INSERT, autoInsert ? 1 : 0), 0);
    open("one two\nthree four\n");
    ASSERT_EQ(clipboard.putText("old"), 0);
    doubleClick(xOn("one"), yOn("one"));
    ASSERT_TRUE(view->isEditing());
    view->composeScreen();
    click(xOn("four"), yOn("four"));   // the cursor before "four"
    clockNow += 1000;
    int32_t y = yOn("two");
    mouse(MOUSE_LEFT_DOWN, xOn("two"), y, true);
    mouse(MOUSE_MOVE, xOn("two") + 2 * view->charWidth, y, true);
    mouse(MOUSE_LEFT_UP, xOn("two") + 2 * view->charWidth, y, true);
    releaseControl();
    num size = 0;
    int32_t rc = 0;
    char* copied = clipboard.getText(&rc, false, &size, false);
    ASSERT_NE(copied, nullptr);
    EXPECT_STREQ(copied, "two");
    free(copied);
    EXPECT_EQ(editedText(), autoInsert ? "one two\nthree twofour\n" : "one two\nthree four\n");
  }
}

// The panel stands over the text: a press beside its switches is the
// panel's, with or without a modifier, and never moves the editor's cursor.
TEST_F(EditingMouse, APressOnTheOptionPanelIsThePanelsNotTheEditors) {
  std::string lines;
  for (int i = 0; i < 40; i++) lines += "line " + std::to_string(i) + " of the text under the panel\n";
  open(lines);
  doubleClick(xOn("line 0"), yOn("line 0"));
  ASSERT_TRUE(view->isEditing());
  for (bool ctrl : {false, true}) {
    SCOPED_TRACE(ctrl ? "with CONTROL" : "plain");
    view->composeScreen();
    RecordingPaint surface;
    view->paintLayers(surface, view->textLeft, view->textTop, view->clientW, view->clientH);
    const ButtonRect& button = view->painter.buttons.searchSettingsButton;
    ASSERT_GE(button.x0, 0);
    int32_t x = (button.x0 + button.x1) / 2, y = (button.y0 + button.y1) / 2;
    mouse(MOUSE_LEFT_DOWN, x, y);   // the "1click" button shows the panel
    view->paintLayers(surface, view->textLeft, view->textTop, view->clientW, view->clientH);   // lays the panel out
    mouse(MOUSE_LEFT_UP, x, y);
    ASSERT_TRUE(view->optionPanel.shown);
    clockNow += 1000;
    const ButtonRect& first = view->optionPanel.items[0].rect;
    int32_t px = first.x0 - 4, py = first.y0 + 2;   // beside the first switch, over a text row
    ASSERT_TRUE(view->isTextRow((py - view->textTop) / view->lineHeight));
    int32_t line = view->editor->line, column = view->editor->column;
    mouse(MOUSE_LEFT_DOWN, px, py, ctrl);
    mouse(MOUSE_LEFT_UP, px, py, ctrl);
    if (ctrl) releaseControl();
    EXPECT_EQ(view->editor->line, line);
    EXPECT_EQ(view->editor->column, column);
    EXPECT_FALSE(hasSelection(view->gesture));
    mouse(MOUSE_MOVE, 5, 40);   // away: the panel goes
    EXPECT_FALSE(view->optionPanel.shown);
    clockNow += 1000;
  }
}

TEST_F(EditingMouse, WithOneclickeditASingleClickOnTheTextEditsIt) {
  open("alpha beta\n\nomega\n");
  struct Case {
    const char* name;
    bool option;
    const char* word;   // where the click lands
    int32_t columnsRight;
    bool edits;
  } cases[] = {{"option off", false, "beta", 0, false},
               {"on a character", true, "beta", 1, true},
               {"past the line's end", true, "omega", 8, false}};
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    ASSERT_EQ(vlConfig.setFlag(OPT_ONE_CLICK_EDIT, c.option ? 1 : 0), 0);
    click(xOn(c.word) + c.columnsRight * view->charWidth, yOn(c.word));
    EXPECT_EQ(view->isEditing(), c.edits);
    if (view->isEditing()) {
      EXPECT_EQ(toggleEditor(view, 0, nullptr), RESULT_DONE);
    }
    view->composeScreen();
    clockNow += 1000;
  }
}

TEST_F(EditingMouse, ControlShiftRightClickSendsWhatItCopiedToTheNextEditor) {
  open("alpha\nbeta\n");
  View* editing = newView();
  editing->rows = 30;
  Editor* editor = edit(editing, 0);
  editor->line = 2;   // before "alpha"
  editor->setColumn(0, 0);
  auto editorText = [editor] { return std::string(editor->buffer->text, (size_t)editor->buffer->length); };
  struct Case {
    const char* name;
    int32_t y;   // -1: the row of "alpha"
    const char* edited;
  } cases[] = {{"a text row", -1, "alpha\nalpha\nbeta\n"},
               {"the find row", view->textTop + 6 + (view->rows - 2) * view->lineHeight + 2, "alpha\nalpha\nbeta\n"},
               {"below the text", view->textTop + 20 * view->lineHeight + 4, "alpha\nalpha\nbeta\n"}};
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    int32_t x = xOn("alpha"), y = c.y < 0 ? yOn("alpha") : c.y;
    mouse(MOUSE_RIGHT_DOWN, x, y, true, true);
    mouse(MOUSE_RIGHT_UP, x, y, true, true);
    EXPECT_EQ(editorText(), c.edited);
  }
}

TEST_F(EditingMouse, InLinuxModeAPressIntoAViewBringsBackTheMinimizedViews) {
  open("alpha\n");
  liveConfig.linuxMode = 1;
  masterFrame.frameMode = 0;   // each view in a window of its own
  ASSERT_EQ(viewsMinimized, 0);
  pressF12();
  ASSERT_EQ(viewsMinimized, 1);
  view->handleActivate(false);   // another window came to the front
  click(xOn("alpha"), yOn("alpha"));
  EXPECT_EQ(viewsMinimized, 0);
  EXPECT_TRUE(view->place.active);
  // A press into the active view leaves them as they are.
  pressF12();
  click(xOn("alpha"), yOn("alpha"));
  EXPECT_EQ(viewsMinimized, 1);
  minimizeOrRestoreViews(*view);
}

// Minimized views come back with the next activation of one of them (from
// the task bar, say), and F12 then minimizes them again rather than restoring.
TEST_F(EditingMouse, TheActivationAfterMinimizingBringsTheViewsBackOnce) {
  open("alpha\n");
  masterFrame.frameMode = 0;   // each view in a window of its own
  pressF12();
  ASSERT_EQ(viewsMinimized, 1);
  EXPECT_EQ(viewSet.restoreViewsPending, 1);
  view->handleActivate(false);
  view->handleActivate(true);
  EXPECT_EQ(viewSet.restoreViewsPending, 0);
  view->handleActivate(false);
  view->handleActivate(true);   // once only
  pressF12();
  EXPECT_EQ(viewsMinimized, 1);
  EXPECT_EQ(viewSet.restoreViewsPending, 1);
  pressF12();
  EXPECT_EQ(viewsMinimized, 0);
  EXPECT_EQ(viewSet.restoreViewsPending, 0);
}
