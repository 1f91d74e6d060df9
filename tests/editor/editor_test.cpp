// The editor of a view: sharing one buffer between views with its locks,
// the column and screen-column conversions with tabs, placing the cursor,
// the line-offset ring, the blink, other views' cursors across a change,
// and reverting when the file can no longer be read.
#include <gtest/gtest.h>

#include <cstring>
#include <string>

#include "edit_fixture.h"
#include "lib/result.h"
#include "settings/messagelog.h"

namespace {

// Inserts bytes into the buffer at offset as an editing operation would,
// capturing and adjusting the other views' cursors around it.
void insertAt(Editor* editor, int32_t offset, const std::string& bytes) {
  EditBuffer* buffer = editor->buffer;
  editor->captureOtherCursors();
  if (buffer->capacity - buffer->length < (int32_t)bytes.size() + 10000) {
    ASSERT_EQ(editor->growBuffer((int32_t)bytes.size() + 10000), RESULT_DONE);
  }
  memmove(buffer->text + offset + bytes.size(), buffer->text + offset, (size_t)(buffer->length - offset + 2));
  memcpy(buffer->text + offset, bytes.data(), bytes.size());
  buffer->length += (int32_t)bytes.size();
  for (char c : bytes)
    if (c == '\n') buffer->lineCount++;
  editor->clearLineCache(0);
  editor->setModified(true);
  editor->adjustOtherCursors(false, offset, (int32_t)bytes.size());
}

std::string numberedLines(int count) {
  std::string text;
  for (int i = 0; i < count; i++) text += "line " + std::to_string(i) + std::string((size_t)(i % 7), '.') + "\n";
  return text;
}

}  // namespace

TEST_F(EditTest, TwoViewsShareOneBufferThroughItsLocks) {
  load({{"a.txt", "alpha\n"}, {"b.txt", "beta\n"}});
  View* left = newView();
  View* right = newView();
  Editor* first = edit(left, 0);
  ASSERT_FALSE(first->errorFlag);
  EditBuffer* buffer = first->buffer;
  EXPECT_EQ(buffer->lockCount, 2);
  Editor* second = edit(right, 0);
  EXPECT_EQ(second->buffer, buffer);
  EXPECT_EQ(buffer->lockCount, 3);
  EXPECT_EQ(getEditBufferCount(), 1);
  EXPECT_EQ(editorCount, 2);

  delete right->editor;
  right->editor = nullptr;
  EXPECT_EQ(buffer->lockCount, 2);
  delete left->editor;
  left->editor = nullptr;
  EXPECT_EQ(buffer->lockCount, 1);   // the block's link alone
  EXPECT_EQ(detachEditBuffer(text(0), buffer), RESULT_DONE);
  EXPECT_EQ(getEditBufferCount(), 0);
  EXPECT_EQ(editorCount, 0);
}

TEST_F(EditTest, ColumnsAndScreenColumnsFollowTheTabStops) {
  load({{"tab.txt", "a\tb\n"}});
  View* view = newView();
  Editor* editor = edit(view, 0);
  ASSERT_FALSE(editor->errorFlag);
  int32_t first = editor->getFirstLine();

  struct Case {
    int32_t screen;
    int32_t index;
    int32_t freeIndex;
  } fromScreen[] = {{0, 0, 0}, {1, 1, 1}, {2, 2, 2}, {3, 2, 2}, {4, 2, 2}, {5, 3, 3}, {10, 3, 8}};
  for (const Case& c : fromScreen) {
    int32_t freeIndex = -1;
    EXPECT_EQ(editor->charIndexFromScreen(2, c.screen, &freeIndex), c.index) << c.screen;
    EXPECT_EQ(freeIndex, c.freeIndex) << c.screen;
    EXPECT_EQ(editor->textColumnFromScreen(first + 2, c.screen, &freeIndex), c.index) << c.screen;
  }
  struct IndexCase {
    int32_t index;
    int32_t screen;
  } toScreen[] = {{0, 0}, {1, 1}, {2, 4}, {3, 5}, {9, 6}};
  for (const IndexCase& c : toScreen) {
    EXPECT_EQ(editor->screenColumnFromIndex(2, c.index), c.screen) << c.index;
    EXPECT_EQ(editor->screenColumnFromText(first + 2, c.index), c.screen) << c.index;
  }
  // Outside the edited block the index is the column.
  EXPECT_EQ(editor->screenColumnFromText(first - 1, 7), 7);

  editor->setColumn(2, 0);
  EXPECT_EQ(editor->getCursorScreenColumn(true), 4);
  EXPECT_EQ(editor->getCursorScreenColumn(false), 2);
  view->search.state.horizontalOffset = 1;
  EXPECT_EQ(editor->getCursorScreenColumn(true), 3);
  view->search.state.horizontalOffset = 0;
  editor->setColumn(3, 0, 8);   // free column beyond the line end
  EXPECT_EQ(editor->getScreenColumn(true, false), 5);
  EXPECT_EQ(editor->getScreenColumn(true, true), 10);
}

TEST_F(EditTest, AClickRightOfTheLineEndPlacesTheCursorAtTheEnd) {
  load({{"click.txt", "abc\nlonger line\n"}});
  View* view = newView();
  Editor* editor = edit(view, 0);
  int32_t first = editor->getFirstLine();

  EXPECT_EQ(editor->placeCursor(first + 2, 20, true, false, 0), RESULT_DONE);
  EXPECT_EQ(editor->line, 2);
  EXPECT_EQ(editor->getColumn(), 3);
  EXPECT_EQ(editor->getFreeColumn(), 3);
  EXPECT_EQ(editor->placeCursor(first + 2, 20, true, true, 0), RESULT_NOTHING_DONE);

  ASSERT_EQ(vlConfig.setFlag(OPT_FREE_CURSOR, 1), 0);
  EXPECT_EQ(editor->placeCursor(first + 2, 20, true, false, 0), RESULT_DONE);
  EXPECT_EQ(editor->getColumn(), 3);
  EXPECT_EQ(editor->getFreeColumn(), 20);

  // The header line and the closing blank are not cursor lines.
  EXPECT_EQ(editor->placeCursor(first, 1, true, false, 0), RESULT_DONE);
  EXPECT_EQ(editor->line, 2);
  EXPECT_EQ(editor->placeCursor(first + 40, 1, true, false, 0), RESULT_DONE);
  EXPECT_EQ(editor->line, editor->buffer->lineCount - 2);
}

TEST_F(EditTest, ASavedCursorIsRestoredOnlyWhereTheTextStillHasIt) {
  load({{"restore.txt", "one\ntwo\nthree\n"}});
  View* view = newView();
  Editor* editor = edit(view, 0);
  editor->line = 4;
  editor->setColumn(3, 0);
  editor->rememberCursor();
  View* other = newView();
  Editor* restored = edit(other, 0, EDITOR_RESTORE_CURSOR);
  EXPECT_EQ(restored->line, 4);
  EXPECT_EQ(restored->getColumn(), 3);

  delete other->editor;
  editor->buffer->savedLine = 40;   // the text has no such line any more
  restored = edit(other, 0, EDITOR_RESTORE_CURSOR);
  EXPECT_EQ(restored->line, 2);
  EXPECT_EQ(restored->getColumn(), 0);
}

TEST_F(EditTest, TheLineOffsetRingNeverAnswersWithAStalePair) {
  std::string content = numberedLines(400);
  load({{"many.txt", content}});
  View* view = newView();
  Editor* editor = edit(view, 0);
  int32_t first = editor->getFirstLine();
  auto expectedStart = [&](int32_t absolute) { return editor->lineOffset(absolute - first - 2); };

  // A sweep far into the text, then back to its start: every answer is the
  // line's true start, and after the miss no pair of the far lines is left.
  for (int32_t n : {300, 301, 250, 380, 5, 6, 3})
    EXPECT_EQ(editor->findLineStart(first + 2 + n), expectedStart(first + 2 + n)) << n;
  for (int32_t i = 0; i < LINE_CACHE_SLOTS; i++)
    EXPECT_LE(editor->cacheLines[i], first + 2 + 5 + LINE_CACHE_LEAD + 1) << i;

  // A pair whose offset no longer starts a line is dropped, and the walk answers.
  ASSERT_GE(editor->findLineStart(first + 12), 0);
  for (int32_t i = 0; i < LINE_CACHE_SLOTS; i++)
    if (editor->cacheLines[i] == first + 12) editor->cacheOffsets[i] += 2;
  EXPECT_EQ(editor->findLineStart(first + 12), expectedStart(first + 12));

  // The file changes under the editor: a revert reloads it and clears the
  // ring, so lines are read at their new places.
  std::string changed = "x\n" + content;
  dir.write("many.txt", changed);
  EXPECT_STREQ(editor->getLineText(first + 2 + 300), "line 300...... ");
  ASSERT_EQ(editor->revert(), RESULT_DONE);
  EXPECT_STREQ(editor->getLineText(first + 2 + 300), "line 299..... ");
  EXPECT_STREQ(editor->getLineText(first + 2), "x ");
  EXPECT_STREQ(editor->getLineText(first + 3), "line 0 ");
}

TEST_F(EditTest, AnotherViewsCursorKeepsItsPlaceAndRowAcrossAnInsertion) {
  load({{"shared.txt", "first\nsecond line\nthird\n"}});
  View* typing = newView();
  View* watching = newView();
  Editor* writer = edit(typing, 0);
  Editor* reader = edit(watching, 0);
  int32_t first = writer->getFirstLine();

  // The reader stands at the end of "second line", three rows below its top.
  reader->line = 3;
  reader->setColumn(11, 0);
  watching->search.state.topLine = first + 3 - 3;
  // Text inserted earlier in the same line: the cursor stays at the line end.
  insertAt(writer, writer->lineOffset(1) + 2, "xy");
  EXPECT_EQ(reader->line, 3);
  EXPECT_EQ(reader->getColumn(), 13);
  EXPECT_EQ(reader->getCursorLine() - watching->search.state.topLine, 3);

  // Two lines inserted before it: the cursor moves down with its text and
  // the view's top line with it, so it stays on its screen row.
  insertAt(writer, 0, "new\nlines\n");
  EXPECT_EQ(reader->line, 5);
  EXPECT_EQ(reader->getColumn(), 13);
  EXPECT_EQ(reader->getCursorLine() - watching->search.state.topLine, 3);

  // Text inserted behind it leaves it alone.
  insertAt(writer, writer->buffer->length, "end\n");
  EXPECT_EQ(reader->line, 5);
  EXPECT_EQ(reader->getColumn(), 13);
}

TEST_F(EditTest, TheCursorBlinksOnForTheFirstHalfOfThePeriod) {
  load({{"blink.txt", "x\n"}});
  Editor* editor = edit(newView(), 0);
  cursorBlinkPeriod = 1000;
  editor->restartBlink();
  EXPECT_TRUE(editor->isCursorBlinkOn());
  editor->blinkStamp = (int64_t)getTicks() - 700;
  EXPECT_FALSE(editor->isCursorBlinkOn());
  editor->blinkStamp = (int64_t)getTicks() - 1100;
  EXPECT_TRUE(editor->isCursorBlinkOn());
  editor->blinkStamp = 0;
  EXPECT_EQ(editor->getBlinkPhase(), 0);
}

TEST_F(EditTest, ARevertThatCannotReadTheFileLeavesNothingASaveCouldWrite) {
  load({{"gone.txt", "text\r\n"}});
  View* view = newView();
  Editor* editor = edit(view, 0);
  ASSERT_FALSE(editor->errorFlag);
  std::string path = text(0)->getFileName();
  editor->setModified(true);
  dir.write("gone.txt", std::string("now\0binary", 10));

  clearMessageLog();
  EXPECT_EQ(editor->revert(), RESULT_REPORTED);
  EXPECT_TRUE(logHas("cannot revert " + path + ": text contains binary or uses wide characters")) << newestLogLine();
  EXPECT_FALSE(editor->isModified());
  EXPECT_EQ(editor->saveIfModified(), RESULT_NOTHING_DONE);
  editor->setModified(true);
  EXPECT_EQ(editor->saveIfModified(), RESULT_REPORTED);
  EXPECT_EQ(readBytes(path), std::string("now\0binary", 10));
}

TEST_F(EditTest, SaveIfModifiedWritesTheFileOnlyWhenChanged) {
  load({{"save.txt", "one\r\n"}});
  Editor* editor = edit(newView(), 0);
  std::string path = text(0)->getFileName();
  EXPECT_EQ(editor->saveIfModified(), RESULT_NOTHING_DONE);
  insertAt(editor, 3, "!");
  EXPECT_EQ(editor->saveIfModified(), RESULT_DONE);
  EXPECT_EQ(readBytes(path), "one!\r\n");
  EXPECT_FALSE(editor->isModified());
  EXPECT_TRUE(editor->wasChangedThisSession());
}

TEST_F(EditTest, AnEditorOfAnUnreadableFileReportsWhy) {
  load({{"soon-missing.txt", "text\n"}});
  std::string path = text(0)->getFileName();
  ASSERT_EQ(remove(path.c_str()), 0);
  Editor* editor = edit(newView(), 0);
  EXPECT_TRUE(editor->errorFlag);
  EXPECT_STREQ(editor->errorText, "text failed to load");
}
