// The editing operations and undo: deleting and joining lines, TAB with and
// without blanks, Return with auto-indent, the bounds of the undo ring, and
// undo steps that do not fit the text being refused unapplied.
#include <gtest/gtest.h>

#include <functional>
#include <string>

#include "edit_fixture.h"
#include "editor/editor.h"
#include "lib/result.h"
#include "settings/messagelog.h"
#include "settings/optiontable.h"

namespace {

// The length decides where the text ends, so the NUL and the sentinel behind it stay out of the
// comparison.
std::string textOf(const Editor* editor) { return std::string(editor->buffer->text, (size_t)editor->buffer->length); }

// Lines count from the block's header, so the first text line is 2. Columns count characters from
// 0.
void put(Editor* editor, int32_t line, int32_t column) {
  editor->line = line;
  editor->setColumn(column, 0);
}

struct EditOpsTest : EditTest {
  View* view = nullptr;
  Editor* editor = nullptr;
  // Loads one file and leaves its view and editor in the members. A failed ASSERT in here ends
  // only open(), not the test that called it.
  void open(const std::string& content) {
    load({{"a.txt", content}});
    view = newView();
    editor = edit(view, 0);
    ASSERT_FALSE(editor->errorFlag);
  }
};

}  // namespace

TEST_F(EditOpsTest, BackspaceAtColumnZeroJoinsTheLinesAndUndoSplitsThemAgain) {
  open("one\ntwo\n");
  put(editor, 3, 0);
  ASSERT_EQ(editor->deleteChar('b'), RESULT_DONE);
  EXPECT_EQ(textOf(editor), "onetwo\n");
  EXPECT_EQ(editor->line, 2);
  EXPECT_EQ(editor->column, 3);
  EXPECT_TRUE(editor->isModified());
  ASSERT_EQ(editor->undo(), RESULT_DONE);
  EXPECT_EQ(textOf(editor), "one\ntwo\n");
  EXPECT_EQ(editor->line, 3);
  EXPECT_EQ(editor->column, 0);
}

TEST_F(EditOpsTest, UndoLogsItsStepsOnlyInTraceMode) {
  struct Case {
    const char* what;
    // Starting at column 1 of "abc", the edits give "axbc", "ac" and "axc". One undo must restore
    // the text each time, even for the overwrite, which replaces a character.
    std::function<int(Editor*)> edit;
    const char* traceLine;
  } cases[] = {
      {"typed character", [](Editor* e) { return e->insertChar('x', 0); }, "unins by delete len=1"},
      {"deleted character", [](Editor* e) { return e->deleteChar('d'); }, "undel by insert len=1"},
      {"overwritten character", [](Editor* e) { return e->overwriteChar('x'); }, "unwrite by insert len=1"},
  };
  open("abc\n");
  for (uint8_t trace : {0, 1}) {
    for (const Case& c : cases) {
      put(editor, 2, 1);
      ASSERT_EQ(c.edit(editor), RESULT_DONE) << c.what;
      // Tracing is switched on and the log cleared only after the edit, so a line found there
      // comes from the undo itself.
      traceMode = trace;
      clearMessageLog();
      EXPECT_EQ(editor->undo(), RESULT_DONE) << c.what;
      traceMode = 0;
      EXPECT_EQ(textOf(editor), "abc\n") << c.what;
      EXPECT_EQ(logHas(c.traceLine), trace != 0) << c.what << " trace=" << (int)trace;
    }
  }
}

// The text has no final LF, so column 2 is the very end of the buffer. Both calls count as done
// although nothing is removed.
TEST_F(EditOpsTest, DeletingBeforeTheStartOrAfterTheEndChangesNothingAndLogsNoError) {
  open("ab");
  struct Case {
    const char* what;
    char kind;
    int32_t line, column;
  } cases[] = {{"backspace at the start", 'b', 2, 0}, {"delete at the end", 'd', 2, 2}};
  for (const Case& c : cases) {
    clearMessageLog();
    put(editor, c.line, c.column);
    EXPECT_EQ(editor->deleteChar(c.kind), RESULT_DONE) << c.what;
    EXPECT_EQ(textOf(editor), "ab") << c.what;
    EXPECT_FALSE(editor->isModified()) << c.what;
    EXPECT_FALSE(logHas("invalid delete pos.")) << c.what << ": " << newestLogLine();
    // An undo with nothing to do shows that the refused deletion left no step behind.
    EXPECT_EQ(editor->undo(), RESULT_NOTHING_DONE) << c.what;
  }
}

TEST_F(EditOpsTest, TabInsertsBlanksToTheNextStopOneUndoStepEach) {
  ASSERT_EQ(vlConfig.setFlag(OPT_BLANK_TABS, 1), 0);
  open("x\tz\n");   // a file with a TAB: blanks only because blanktabs is on
  put(editor, 2, 1);
  // Tab stops are four columns apart: from column 1 the next is column 4, so three blanks go in.
  // Each is a step of its own, hence three undos.
  ASSERT_EQ(editor->typeChar('\t'), RESULT_DONE);
  EXPECT_EQ(textOf(editor), "x   \tz\n");
  for (int step = 0; step < 3; step++) EXPECT_EQ(editor->undo(), RESULT_DONE) << step;
  EXPECT_EQ(textOf(editor), "x\tz\n");
  EXPECT_EQ(editor->undo(), RESULT_NOTHING_DONE);

  // With the option off the same key inserts one real TAB at the same place.
  ASSERT_EQ(vlConfig.setFlag(OPT_BLANK_TABS, 0), 0);
  put(editor, 2, 1);
  ASSERT_EQ(editor->typeChar('\t'), RESULT_DONE);
  EXPECT_EQ(textOf(editor), "x\t\tz\n");
}

TEST_F(EditOpsTest, ReturnWithAutoIndentTakesTheBlanksBeforeTheCursor) {
  ASSERT_EQ(vlConfig.setFlag(OPT_AUTO_INDENT, 1), 0);
  // The new line gets the blanks left of the cursor. At column 2 of four blanks, two are copied
  // and two move down with the text, so "ab" keeps its indent of four. A line holding only blanks
  // passes none on.
  struct Case {
    const char* what;
    std::string content;
    int32_t column;
    std::string after;
  } cases[] = {
      {"after the statement's first character", "    ab\n", 5, "    a\n    b\n"},
      {"inside the blanks", "    ab\n", 2, "  \n    ab\n"},
      {"a line of blanks only", "    \n", 4, "    \n\n"},
  };
  // Each case has its own text and editor, so no cursor or undo step carries over.
  load({{"a.txt", cases[0].content}, {"b.txt", cases[1].content}, {"c.txt", cases[2].content}});
  for (int i = 0; i < 3; i++) {
    const Case& c = cases[i];
    SCOPED_TRACE(c.what);
    Editor* each = edit(newView(), i);
    put(each, 2, c.column);
    ASSERT_EQ(each->typeChar('\n'), RESULT_DONE);
    EXPECT_EQ(textOf(each), c.after);
    EXPECT_EQ(each->line, 3);
  }
  // The option lives in the shared configuration, not in the editor, so it is put back.
  ASSERT_EQ(vlConfig.setFlag(OPT_AUTO_INDENT, 0), 0);
}

TEST_F(EditOpsTest, TheRingHoldsFiftyStepsAndALongInsertionUndoesFromItsHeapCopy) {
  open("\n");
  // Fifty typed characters fill the ring exactly; the first must still be undoable, and a further
  // undo finds nothing.
  for (int i = 0; i < 50; i++) ASSERT_EQ(editor->typeChar('a'), RESULT_DONE);
  for (int i = 0; i < 50; i++) ASSERT_EQ(editor->undo(), RESULT_DONE) << i;
  EXPECT_EQ(textOf(editor), "\n");
  EXPECT_EQ(editor->undo(), RESULT_NOTHING_DONE);
  EXPECT_STREQ(view->status.statusText, "no further undo steps.");

  // A text this long is kept in the step's heapText, from which undo has to work.
  std::string longText(200, 'w');
  ASSERT_EQ(editor->insertBlock(longText.c_str(), true, false), RESULT_DONE);
  // nextUndo is the slot for the next step, so the newest is one before it; at 0 that wraps round
  // to slot 49.
  EXPECT_NE(editor->buffer->undo[editor->buffer->nextUndo ? editor->buffer->nextUndo - 1 : 49].heapText, nullptr);
  ASSERT_EQ(editor->undo(), RESULT_DONE);
  EXPECT_EQ(textOf(editor), "\n");
}

TEST_F(EditOpsTest, AnUndoStepOutsideTheTextIsRefusedUnappliedWithTheOlderSteps) {
  open("abc\n");
  put(editor, 2, 3);
  ASSERT_EQ(editor->typeChar('d'), RESULT_DONE);
  ASSERT_EQ(editor->typeChar('e'), RESULT_DONE);
  // The newest step claims an insertion past the end of the text.
  editor->buffer->undo[editor->buffer->nextUndo - 1].offset = editor->buffer->length;
  clearMessageLog();
  // The text is six bytes long and the step now starts at offset 6, so its one byte would lie past
  // the end. Undo has to check this before it touches the text.
  EXPECT_EQ(editor->undo(), RESULT_REPORTED);
  EXPECT_TRUE(logHas("internal #2010192542")) << newestLogLine();
  EXPECT_EQ(textOf(editor), "abcde\n");
  EXPECT_EQ(editor->undo(), RESULT_NOTHING_DONE);   // the older step went with it
}

TEST_F(EditOpsTest, UndoKeepsAnotherViewsCursorInsideTheText) {
  open("abc\n");
  View* other = newView();
  Editor* second = edit(other, 0);
  put(editor, 2, 3);
  ASSERT_EQ(editor->insertBlock("xyz\nmore", true, false), RESULT_DONE);
  put(second, 3, 4);   // at the end of the inserted text's last line
  ASSERT_EQ(editor->undo(), RESULT_DONE);
  EXPECT_EQ(textOf(editor), "abc\n");
  // lineOffset() counts text lines from 0, so header and name are subtracted. The test asks only
  // for a place inside the text, not for an exact one.
  int32_t start = second->buffer->lineOffset(second->line - 2);
  EXPECT_LE(start + second->column, second->buffer->length);
  EXPECT_LE(second->line, second->buffer->lineCount - 2);
}

TEST_F(EditOpsTest, ASentTextLosesItsCarriageReturnsAndOneUndoTakesItOut) {
  open("ab\n");
  put(editor, 2, 1);
  ASSERT_EQ(editor->insertText("x\r\ny"), RESULT_DONE);
  EXPECT_EQ(textOf(editor), "ax\nyb\n");
  EXPECT_EQ(editor->line, 3);
  EXPECT_EQ(editor->column, 1);
  ASSERT_EQ(editor->undo(), RESULT_DONE);
  EXPECT_EQ(textOf(editor), "ab\n");
}
