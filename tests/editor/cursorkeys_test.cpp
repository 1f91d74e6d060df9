// The editor's key table, the scroll arithmetic that keeps the cursor in
// view, and the cursor moves with and without the free cursor.
#include <gtest/gtest.h>

#include <string>

#include "edit_fixture.h"
#include "editor/cursorkeys.h"
#include "editor/editor.h"
#include "settings/optiontable.h"

TEST(EditorKeys, EachEditingKeyHasItsActionAndCursorKeysTheirHeldBit) {
  struct Case {
    int32_t key;
    EditorKeyAction action;
    int32_t bit;
  } cases[] = {{8, EDITOR_KEY_BACKSPACE, 0}, {9, EDITOR_KEY_TAB, 0},       {13, EDITOR_KEY_RETURN, 0},
               {33, EDITOR_KEY_PAGE_UP, 3},  {34, EDITOR_KEY_PAGE_DOWN, 4}, {35, EDITOR_KEY_END, 6},
               {36, EDITOR_KEY_HOME, 5},     {37, EDITOR_KEY_LEFT, 1},      {38, EDITOR_KEY_UP, 3},
               {39, EDITOR_KEY_RIGHT, 2},    {40, EDITOR_KEY_DOWN, 4},      {45, EDITOR_KEY_INSERT, 0},
               {46, EDITOR_KEY_DELETE, 0},   {114, EDITOR_KEY_FIND_NEXT, 0}};
  for (const Case& c : cases) {
    const EditorKeyEntry* entry = findEditorKey(c.key);
    ASSERT_NE(entry, nullptr) << c.key;
    EXPECT_EQ(entry->action, c.action) << c.key;
    EXPECT_EQ(entry->cursorBit, c.bit) << c.key;
  }
  EXPECT_EQ(findEditorKey('A'), nullptr);
  EXPECT_EQ(findEditorKey(115), nullptr);   // F4 is the view's
}

TEST(EditorScroll, TheCursorKeepsFourRowsBelowItOrTwentyAfterAWideScroll) {
  struct Case {
    const char* what;
    int32_t top, cursor, lineCount;
    bool wide;
    int32_t expectedTop;
  } cases[] = {
      {"inside the view: no scroll", 0, 20, 1000, false, 0},
      {"onto the last 5 rows", 0, 36, 1000, false, 1},
      {"onto the last row", 0, 39, 1000, false, 4},
      {"a wide scroll to a hit below the view", 0, 100, 1000, true, 81},
      {"near the top: 4 rows above", 50, 52, 1000, false, 48},
      {"above the view, wide", 50, 10, 1000, true, 0},
      {"never past the last line", 0, 35, 10, true, 9},
      {"a short view keeps margins of 4", 0, 8, 1000, true, 0},
  };
  for (const Case& c : cases) {
    int32_t top = scrollTopForCursor(c.top, c.cursor, 40, c.lineCount, c.wide);
    EXPECT_EQ(top, c.expectedTop) << c.what;
  }
  // The rows below the cursor after the two scrolls of the examples.
  EXPECT_EQ(scrollTopForCursor(0, 36, 40, 1000, false) + 39 - 36, 4);
  EXPECT_EQ(scrollTopForCursor(0, 100, 40, 1000, true) + 39 - 100, 20);
}

namespace {

struct CursorKeysTest : EditTest {
  View* view = nullptr;
  Editor* editor = nullptr;
  void open(const std::string& content) {
    load({{"keys.txt", content}});
    view = newView();
    editor = edit(view, 0);
    ASSERT_FALSE(editor->errorFlag);
  }
  void put(int32_t line, int32_t column) {
    editor->line = line;
    editor->setColumn(column, 0);
  }
};

}  // namespace

TEST_F(CursorKeysTest, DownToAShortLineStopsAtItsEndAndTheFreeCursorComesBack) {
  for (int freeCursor = 0; freeCursor <= 1; freeCursor++) {
    ASSERT_EQ(vlConfig.setFlag(OPT_FREE_CURSOR, freeCursor), 0);
    if (!editor) open("abcdefgh\nab\nabcdefgh\n");
    put(2, 6);
    moveCursorVertically(editor, 1);
    EXPECT_EQ(editor->line, 3);
    EXPECT_EQ(editor->column, 2) << "the shorter line's end";
    EXPECT_EQ(editor->freeColumn, freeCursor ? 6 : 2);
    moveCursorVertically(editor, 1);
    EXPECT_EQ(editor->line, 4);
    EXPECT_EQ(editor->column, freeCursor ? 6 : 2) << "freecursor " << freeCursor;
    // Up and Down stay within the text lines.
    moveCursorVertically(editor, 40);
    EXPECT_EQ(editor->line, editor->buffer->lineCount - 2);
    moveCursorVertically(editor, -40);
    EXPECT_EQ(editor->line, 2);
  }
}

TEST_F(CursorKeysTest, LeftAndRightCrossLineEndsAndTheLastLineOnlyMovesTheFreeCursor) {
  open("ab\ncd");
  put(2, 2);
  moveCursorRight(editor, false, false);
  EXPECT_EQ(editor->line, 3);
  EXPECT_EQ(editor->column, 0);
  moveCursorLeft(editor, false);
  EXPECT_EQ(editor->line, 2);
  EXPECT_EQ(editor->column, 2);
  // The end of the last text line: only the free cursor moves, the text stays.
  put(3, 2);
  moveCursorRight(editor, false, false);
  EXPECT_EQ(editor->line, 3);
  EXPECT_EQ(editor->column, 2);
  EXPECT_EQ(editor->freeColumn, 3);
  EXPECT_EQ(std::string(editor->buffer->text, (size_t)editor->buffer->length), "ab\ncd");
  // Left first brings the free cursor back, CONTROL at once.
  moveCursorLeft(editor, false);
  EXPECT_EQ(editor->freeColumn, 2);
  // With freecursor the cursor goes on beyond the end of any line.
  ASSERT_EQ(vlConfig.setFlag(OPT_FREE_CURSOR, 1), 0);
  put(2, 2);
  moveCursorRight(editor, false, false);
  moveCursorRight(editor, false, false);
  EXPECT_EQ(editor->line, 2);
  EXPECT_EQ(editor->freeColumn, 4);
  moveCursorLeft(editor, true);
  EXPECT_EQ(editor->freeColumn, 2);
  // CONTROL or a selection still go to the next line.
  moveCursorRight(editor, true, false);
  EXPECT_EQ(editor->line, 3);
  // Home and End, with CONTROL over the whole text.
  moveCursorHome(editor, true);
  EXPECT_EQ(editor->line, 2);
  EXPECT_EQ(editor->column, 0);
  moveCursorEnd(editor, true);
  EXPECT_EQ(editor->line, 3);
  EXPECT_EQ(editor->column, 2);
}
