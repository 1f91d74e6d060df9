// Repeat Edit and the editor's finds: what a change on one line records,
// replacing in one and two steps, the adapted letter case, the line-step
// insertion, the hand-over to the next text, the selection's deletion, and
// phrase finds over long lines.
#include <gtest/gtest.h>

#include <string>

#include "edit_fixture.h"
#include "editor/editor.h"
#include "editor/recentedit.h"
#include "lib/result.h"

namespace {

struct RecentEditTest : EditTest {
  View* view = nullptr;
  Editor* editor = nullptr;
  void open(const std::string& content) {
    recentEdit = RecentEdit();
    load({{"r.txt", content}});
    view = newView();
    editor = edit(view, 0);
    ASSERT_FALSE(editor->errorFlag);
  }
  void TearDown() override {
    recentEdit = RecentEdit();   // the record is program-wide: other tests start without one
    EditTest::TearDown();
  }
  std::string text() const { return std::string(editor->buffer->text, (size_t)editor->buffer->length); }
  void put(int32_t line, int32_t column) {
    editor->line = line;
    editor->setColumn(column, 0);
  }
  // A selection within one line as the mouse makes it in the editor.
  void select(int32_t line, int32_t first, int32_t last) {
    clearGesture(view->gesture);
    MouseGesture& g = view->gesture;
    g.firstLine = editor->getFirstLine() + line;
    g.lastLine = -1;
    g.firstColumn = first;
    g.lastColumn = last;
    g.endOpen = 1;
    g.editorMode = 1;
  }
  void type(const char* characters) {
    for (const char* c = characters; *c; c++) ASSERT_EQ(editor->typeChar(*c), RESULT_DONE);
  }
};

}  // namespace

TEST_F(RecentEditTest, TypingOverASelectedWordRecordsItAndRepeatEditReplacesTheNextOne) {
  open("foo 1\nfoo 2\nfoo 3\n");
  select(2, 0, 3);
  type("bar");
  EXPECT_EQ(text(), "bar 1\nfoo 2\nfoo 3\n");
  EXPECT_STREQ(recentEdit.source, "foo");
  EXPECT_STREQ(recentEdit.replacement, "bar");
  // One step (CONTROL+SHIFT+R): found and replaced at once.
  EXPECT_EQ(editor->repeatEdit(false, true, false), RESULT_DONE);
  EXPECT_EQ(text(), "bar 1\nbar 2\nfoo 3\n");
  // Two steps (CONTROL+R): the first selects, the second replaces.
  EXPECT_EQ(editor->repeatEdit(false, false, false), RESULT_DONE);
  EXPECT_EQ(text(), "bar 1\nbar 2\nfoo 3\n");
  EXPECT_TRUE(editor->hasSelection());
  EXPECT_EQ(editor->line, 4);
  EXPECT_EQ(editor->repeatEdit(false, false, false), RESULT_DONE);
  EXPECT_EQ(text(), "bar 1\nbar 2\nbar 3\n");
  EXPECT_STREQ(view->status.statusText, "replaced by recent edit.");
  // Nothing further in this text: the view goes on in the next one.
  EXPECT_EQ(editor->repeatEdit(false, false, false), REPEAT_EDIT_NEXT_TEXT);
  EXPECT_STREQ(recentEdit.source, "foo");   // Repeat Edit leaves the record as it was
}

TEST_F(RecentEditTest, AdaptedCaseFollowsTheMatchOnlyForThatReplacement) {
  open("foo\nFOO\nFoo\nfoo\nfo\n");
  select(2, 0, 3);
  type("bar");
  EXPECT_EQ(editor->repeatEdit(false, true, true), RESULT_DONE);
  EXPECT_EQ(editor->repeatEdit(false, true, true), RESULT_DONE);
  EXPECT_EQ(text(), "bar\nBAR\nBar\nfoo\nfo\n");
  // A plain Repeat Edit afterwards uses the replacement as it was typed.
  EXPECT_STREQ(recentEdit.replacement, "bar");
  EXPECT_EQ(editor->repeatEdit(false, true, false), RESULT_DONE);
  EXPECT_EQ(text(), "bar\nBAR\nBar\nbar\nfo\n");
}

TEST_F(RecentEditTest, AReplacementOfAnotherLengthKeepsItsOwnCase) {
  open("ab\nAB\n");
  select(2, 0, 2);
  type("xyz");
  EXPECT_EQ(editor->repeatEdit(false, true, true), RESULT_DONE);
  EXPECT_EQ(text(), "xyz\nxyz\n");
  EXPECT_EQ(adaptLetterCase('b', 'F'), 'B');
  EXPECT_EQ(adaptLetterCase('R', 'o'), 'r');
  EXPECT_EQ(adaptLetterCase('1', 'A'), '1');
}

TEST_F(RecentEditTest, AnInsertionAtALineStartIsRepeatedLineByLine) {
  open("a\nb\nc\nd\n");
  put(2, 0);
  type("#");
  EXPECT_STREQ(recentEdit.replacement, "#");
  EXPECT_FALSE(recentEdit.hasSourceText());
  put(3, 0);
  EXPECT_EQ(editor->repeatEdit(false, false, false), RESULT_DONE);
  EXPECT_EQ(editor->line, 4);
  EXPECT_EQ(editor->repeatEdit(false, false, false), RESULT_DONE);
  EXPECT_EQ(text(), "#a\n#b\n#c\nd\n");
  EXPECT_EQ(editor->line, 5);
  EXPECT_EQ(editor->column, 0);
}

TEST_F(RecentEditTest, ChangesOnAnEmptyLineAreNotRecorded) {
  open("x\n\ny\n");
  put(3, 0);
  type("abc");
  EXPECT_FALSE(recentEdit.hasReplacement());
}

TEST_F(RecentEditTest, APhraseFindWithoutCaseSearchesTheWholeLongLine) {
  std::string longLine(5000, 'x');
  open("start\n" + longLine + "Needle\n");
  put(2, 0);
  EXPECT_EQ(editor->findPhrase("needle", false, 0), 1);
  EXPECT_EQ(editor->line, 3);
  EXPECT_EQ(editor->column, 5000);
  EXPECT_EQ(view->gesture.firstColumn, 5000);
  EXPECT_EQ(view->gesture.lastColumn, 5006);
  EXPECT_EQ(view->gesture.findHit, 0);
  // Backwards from the end of the line finds it again; before it nothing.
  put(3, 5010);
  EXPECT_EQ(editor->findPhrase("NEEDLE", true, 0), 1);
  EXPECT_EQ(editor->column, 5000);
  put(2, 3);
  EXPECT_EQ(editor->findPhrase("needle", true, 1), 0);
  EXPECT_STREQ(view->status.statusText, "no previous hits.");
}

TEST_F(RecentEditTest, ASelectionOverLinesIsDeletedAsOneStepThatUndoRestores) {
  open("one\ntwo\nthree\n");
  MouseGesture& g = view->gesture;
  select(2, 1, 0);
  g.lastLine = editor->getFirstLine() + 4;
  g.lastColumn = 2;
  ASSERT_EQ(editor->deleteSelection(DELETE_CLEAR_REPLACEMENT), RESULT_DONE);
  EXPECT_EQ(text(), "oree\n");
  EXPECT_EQ(editor->line, 2);
  EXPECT_EQ(editor->column, 1);
  EXPECT_FALSE(editor->hasSelection());
  ASSERT_EQ(editor->undo(), RESULT_DONE);
  EXPECT_EQ(text(), "one\ntwo\nthree\n");
}

// Next and previous hit in an editing view find the Repeat Edit phrase, and
// the log names it.
TEST_F(RecentEditTest, NextAndPreviousHitWhileEditingNameThePhraseTheyLookFor) {
  open("foo 1\nfoo 2\nfoo 3\n");
  select(2, 0, 3);
  type("bar");
  ASSERT_STREQ(recentEdit.source, "foo");
  clearMessageLog();
  view->gotoNextHit();
  EXPECT_TRUE(logHas("skip to next foo", 10)) << newestLogLine();
  EXPECT_EQ(editor->line, 3);
  clearMessageLog();
  view->gotoPreviousHit();
  EXPECT_TRUE(logHas("skip to prev foo", 10)) << newestLogLine();
}
