// The editor's input: keys and characters typed into an editing view, the
// Edit-menu commands on lines, and the hand-over results of Repeat Edit and
// F3 when the text holds nothing further.
#include <gtest/gtest.h>

#include <string>

#include "support/testsurroundings.h"
#include "app/editorinput.h"
#include "editor/edit_fixture.h"
#include "editor/editor.h"
#include "editor/recentedit.h"
#include "lib/result.h"
#include "res/commandids.h"
#include "settings/config.h"
#include "view/inputstate.h"
#include "view/typing.h"

namespace {

std::string clipboardWrites;

struct EditorInputTest : EditTest {
  View* view = nullptr;
  Editor* editor = nullptr;
  KeptSurroundings kept;

  void open(const std::string& content) {
    recentEdit = RecentEdit();
    load({{"in.txt", content}});
    view = newView();
    view->rows = 40;
    editor = edit(view, 0);
    ASSERT_FALSE(editor->errorFlag);
    shiftDown = ctrlDown = altDown = 0;
    clipboardWrites.clear();
    testSurroundings().on.putClipboardText = [](const char* text) {
      clipboardWrites += text;
      return true;
    };
  }
  void TearDown() override {
    for (std::unique_ptr<View>& each : shown) {   // an editor the hand-over to the next text committed
      delete each->suspendedEditor;
      each->suspendedEditor = nullptr;
    }
    shiftDown = ctrlDown = altDown = 0;
    liveConfig.linuxMode = 0;
    recentEdit = RecentEdit();   // the record is program-wide: other tests start without one
    EditTest::TearDown();
  }
  std::string text() const { return std::string(editor->buffer->text, (size_t)editor->buffer->length); }
  void put(int32_t line, int32_t column) {
    editor->line = line;
    editor->setColumn(column, 0);
  }
  int send(uint32_t message, uintptr_t code, int32_t* outFlags = nullptr) {
    int32_t flags = 0;
    int result = handleEditorMessage(view, message, code, 0, &flags);
    if (outFlags) *outFlags = flags;
    return result;
  }
  void typeText(const char* characters) {
    for (const char* c = characters; *c; c++) send(EDITOR_WM_CHAR, (unsigned char)*c);
  }
  void control(uintptr_t character) {
    ctrlDown = 1;
    send(EDITOR_WM_CHAR, character);
    ctrlDown = 0;
  }
};

}  // namespace

TEST_F(EditorInputTest, CharactersReturnTabBackspaceAndUndoChangeTheText) {
  open("ab\n");
  put(2, 2);
  typeText("cd");
  send(EDITOR_WM_KEYDOWN, 13);   // Return
  send(EDITOR_WM_KEYDOWN, 9);    // Tab: the file has none, so blanks to the next stop
  typeText("x");
  EXPECT_EQ(text(), "abcd\n    x\n");
  send(EDITOR_WM_KEYDOWN, 8);    // Backspace
  EXPECT_EQ(text(), "abcd\n    \n");
  control(26);                   // CONTROL+Z
  EXPECT_EQ(text(), "abcd\n    x\n");
  // CONTROL+Space inserts a blank also in overwrite mode, where typing overwrites.
  put(2, 0);
  send(EDITOR_WM_KEYDOWN, 45);   // Insert: overwrite mode
  EXPECT_TRUE(editor->isOverwriteMode());
  typeText("Z");
  control(32);
  EXPECT_EQ(text(), "Z bcd\n    x\n");
  // A cursor key marks itself held until its release.
  send(EDITOR_WM_KEYDOWN, 40);
  EXPECT_EQ(editor->line, 3);
  EXPECT_NE(view->typing.heldCursorKeys, 0);
  send(EDITOR_WM_KEYUP, 40);
  EXPECT_EQ(view->typing.heldCursorKeys, 0);
}

TEST_F(EditorInputTest, InLinuxModeACharacterRightAfterAHeldCursorKeyIsDropped) {
  open("ab\n");
  liveConfig.linuxMode = 1;
  put(2, 0);
  send(EDITOR_WM_KEYDOWN, 39);   // Right, still held
  EXPECT_EQ(send(EDITOR_WM_CHAR, 'q'), EDITOR_INPUT_DROPPED);
  EXPECT_EQ(text(), "ab\n");
  view->typing.heldCursorKeysStamp -= 2000;   // the key state is stale
  EXPECT_EQ(send(EDITOR_WM_CHAR, 'q'), EDITOR_INPUT_DEFAULT);
  EXPECT_EQ(text(), "aqb\n");
  EXPECT_EQ(view->typing.heldCursorKeys, 0);
}

TEST_F(EditorInputTest, DeleteLineTakesTheCursorLineAlsoAtTheEndOfATextWithoutFinalLineEnd) {
  struct Case {
    const char* content;
    int32_t line;
    const char* expected;
    int32_t cursorLine;
  } cases[] = {
      {"a\nb\nc", 3, "a\nc", 3},
      {"a\nb\nc", 4, "a\nb", 3},    // the last line, no line end after it
      {"a\nb\n", 4, "a\nb", 3},     // the empty last line after the final line end
      {"only", 2, "", 2},
  };
  for (const Case& c : cases) {
    EditTest::TearDown();
    store.clear();
    open(c.content);
    put(c.line, 0);
    control(4);   // CONTROL+D
    EXPECT_EQ(text(), c.expected) << c.content << " line " << c.line;
    EXPECT_EQ(editor->line, c.cursorLine) << c.content << " line " << c.line;
    EXPECT_GE(editor->column, 0);
  }
}

TEST_F(EditorInputTest, DuplicateLineAndDeleteToLineEndLeaveTheClipboardAlone) {
  open("one two\nthree\n");
  put(2, 4);
  ctrlDown = shiftDown = 1;
  send(EDITOR_WM_CHAR, 3);   // CONTROL+SHIFT+C
  ctrlDown = shiftDown = 0;
  EXPECT_EQ(text(), "one two\none two\nthree\n");
  EXPECT_EQ(editor->line, 3);
  EXPECT_EQ(editor->column, 4);
  EXPECT_EQ(runEditorMenuCommand(view, CMD_EDIT_DELETE_TO_LINE_END), false);
  EXPECT_EQ(text(), "one two\none \nthree\n");
  EXPECT_EQ(clipboardWrites, "");
  // Copying is what CONTROL+C is for.
  MouseGesture& g = view->gesture;
  clearGesture(g);
  g.firstLine = editor->getFirstLine() + 4;
  g.lastLine = -1;
  g.firstColumn = 0;
  g.lastColumn = 3;
  g.endOpen = 1;
  g.editorMode = 1;
  control(3);
  EXPECT_EQ(clipboardWrites, "thr");
}

TEST_F(EditorInputTest, RepeatEditAndFindWithoutAFurtherMatchHandOverToTheNextText) {
  open("foo\nbar\n");
  put(2, 0);
  ASSERT_EQ(recentEdit.setSource("foo", -1), RESULT_DONE);
  ASSERT_EQ(recentEdit.setReplacement("baz", -1), RESULT_DONE);
  put(3, 0);
  int32_t flags = 0;
  ctrlDown = 1;
  EXPECT_EQ(send(EDITOR_WM_CHAR, 18, &flags), EDITOR_INPUT_CONSUMED);   // CONTROL+R
  ctrlDown = 0;
  EXPECT_EQ(flags, REPEAT_EDIT_NEXT_TEXT);
  EXPECT_EQ(text(), "foo\nbar\n");
  // F3 with a find mask that has no further hit.
  copyString(view->search.state.findExpr.maskText, "nothing", SEARCH_MASK_SIZE);
  EXPECT_EQ(send(EDITOR_WM_KEYDOWN, 114, &flags), EDITOR_INPUT_CONSUMED);
  EXPECT_EQ(flags, FIND_NEXT_TEXT);
  // The search goes on in the later texts, which hold none either.
  goOnInNextText(view, flags);
  EXPECT_STREQ(view->status.statusText, "no further hits.");
}

TEST_F(EditorInputTest, MovingTextToTheNearbyEditorLeavesTheClipboardAlone) {
  recentEdit = RecentEdit();
  load({{"one.txt", "move me\n"}, {"two.txt", "here: \n"}});
  view = newView();
  view->rows = 40;
  editor = edit(view, 0);
  View* other = newView();
  Editor* target = edit(other, 1);
  clipboardWrites.clear();
  testSurroundings().on.putClipboardText = [](const char* text) {
    clipboardWrites += text;
    return true;
  };
  target->line = 2;
  target->setColumn(6, 0);
  MouseGesture& g = view->gesture;
  clearGesture(g);
  g.firstLine = editor->getFirstLine() + 2;
  g.lastLine = -1;
  g.firstColumn = 0;
  g.lastColumn = 5;
  g.endOpen = 1;
  g.editorMode = 1;
  EXPECT_FALSE(runEditorMenuCommand(view, CMD_MOVE_TO_NEARBY_EDITOR));
  EXPECT_EQ(text(), "me\n");
  EXPECT_EQ(std::string(target->buffer->text, (size_t)target->buffer->length), "here: move \n");
  EXPECT_EQ(clipboardWrites, "");
  // Without a selection there is nothing to move.
  EXPECT_FALSE(runEditorMenuCommand(view, CMD_MOVE_TO_NEARBY_EDITOR));
  EXPECT_STREQ(view->status.statusText, "no text selected.");
}
