// The edited text inside the store: the editing view sees the buffer with
// its header line in place of the block and every later line shifted; a
// commit rebuilds the block (and keeps it when memory runs out); the store
// counts the texts with unsaved changes; closing a text's editors lets its
// buffer go.
#include <gtest/gtest.h>

#include <cstring>
#include <string>
#include <vector>

#include "edit_fixture.h"
#include "lib/allocation.h"
#include "lib/result.h"
#include "settings/messagelog.h"
#include "text/texteditors.h"

namespace {

// The lines of a block as the store holds them.
std::vector<std::string> blockLines(TextBlock* block) {
  std::vector<std::string> lines;
  for (uint32_t i = 0; i < block->lineCount; i++) lines.push_back(block->getLine(i));
  return lines;
}

// The buffer's text replaced, as a run of edits would leave it.
void replaceText(Editor* editor, const std::string& text) {
  EditBuffer* buffer = editor->buffer;
  // The copy needs the text's size plus two bytes, for the NUL and the sentinel behind it; the ten
  // extra bytes asked for cover both. buffer->text is read only after this call, as growing may
  // move it.
  ASSERT_EQ(editor->growBuffer((int32_t)text.size() + 10), RESULT_DONE);
  memcpy(buffer->text, text.c_str(), text.size() + 1);
  buffer->text[text.size() + 1] = (char)EDIT_SENTINEL;
  // The length leaves out the NUL and the sentinel. The line count is not written here; the tests
  // rely on the calls below to bring it up to date.
  buffer->length = (int32_t)text.size();
  ASSERT_EQ(buffer->checkIntegrity("test", 2), RESULT_DONE);
  // Cached line offsets belong to the old text, so they must go once the new bytes are in place.
  editor->clearLineCache(0);
  editor->setModified(true);
}

}  // namespace

// The marks keep a fixed order: line end, tabs, unsaved change. A file with a TAB shows [tabs], or
// [tab/spc] when the blank-tabs option is on.
TEST_F(EditTest, TheHeaderLineShowsLineEndsTabsAndChanges) {
  struct Case {
    const char* content;
    bool blankTabs;
    bool change;
    const char* header;
  } cases[] = {
      {"plain\n", false, false, ":file: [unix]"},
      {"plain\n", false, true, ":file: [unix] [*]"},
      {"dos\r\n", false, false, ":file: [crlf]"},
      {"a\tb\n", false, false, ":file: [unix] [tabs]"},
      {"a\tb\r\n", true, true, ":file: [crlf] [tab/spc] [*]"},
  };
  // All files are loaded at once, so that case i is also text i of the store.
  std::vector<std::pair<std::string, std::string>> files;
  for (size_t i = 0; i < sizeof(cases) / sizeof(cases[0]); i++)
    files.push_back({"h" + std::to_string(i) + ".txt", cases[i].content});
  load(files);
  View* view = newView();
  for (size_t i = 0; i < sizeof(cases) / sizeof(cases[0]); i++) {
    const Case& c = cases[i];
    ASSERT_EQ(vlConfig.setFlag(OPT_BLANK_TABS, c.blankTabs ? 1 : 0), 0);
    // One view serves every case, so the editor of the case before is deleted before the next text
    // is opened in it.
    delete view->editor;
    Editor* editor = edit(view, (int)i);
    if (c.change) editor->setModified(true);
    EXPECT_STREQ(view->getLineText(editor->getFirstLine(), 2), c.header) << c.content;
    EXPECT_STREQ(view->getLineText(editor->getFirstLine() + 1, 2), text((int)i)->getFileName());
  }
}

TEST_F(EditTest, TheEditingViewSeesTheBufferAndShiftsTheLaterTexts) {
  load({{"a.txt", "alpha\n"}, {"b.txt", "beta\n"}});
  View* editing = newView();
  View* reading = newView();
  Editor* editor = edit(editing, 0);
  int32_t first = editor->getFirstLine();
  int32_t storeLines = store.getLineCount();
  // The two lines skipped are the header and the file name of b.txt.
  int32_t betaLine = text(1)->firstLine + 2;
  ASSERT_STREQ(store.getLine(betaLine), "beta ");
  int32_t delta = editor->getLineCountDelta();   // the buffer's line after the final LF

  replaceText(editor, "alpha\ninserted\nlines\n");
  // The text went from one LF to three, so the difference to the block grows by exactly two.
  EXPECT_EQ(editor->getLineCountDelta(), delta + 2);
  EXPECT_EQ(editing->getLineCount(2), storeLines + delta + 2);
  // Nothing has been committed, so a view without an editor still counts the lines of the store.
  EXPECT_EQ(reading->getLineCount(2), storeLines);
  // From the header on, the lines are header, name, "alpha", "inserted", "lines"; offsets 3 and 4
  // are therefore the two new ones. Each is read with a blank at its end.
  EXPECT_STREQ(editing->getLineText(first + 3, 2), "inserted ");
  EXPECT_STREQ(editing->getLineText(first + 4, 2), "lines ");
  // Lines behind the edited block move by the whole difference, while the reading view finds the
  // same text at its old number. Lines before the block do not move.
  EXPECT_STREQ(editing->getLineText(betaLine + delta + 2, 2), "beta ");
  EXPECT_STREQ(reading->getLineText(betaLine, 2), "beta ");
  EXPECT_STREQ(editing->getLineText(first - 1, 2), store.getLine(first - 1));
  EXPECT_EQ(editing->blockForLine(first + 4, nullptr, nullptr, 0), text(0));
  EXPECT_EQ(editing->blockForLine(betaLine + delta + 2, nullptr, nullptr, 0), text(1));
  int missing = 0;
  // Block indices run one ahead of the text numbers here: text 0 is block 1 and text 1 is block 2.
  EXPECT_EQ(editing->blockIndexForLine(first + 4, &missing), 1);
  EXPECT_EQ(editing->blockIndexForLine(betaLine + delta + 2, &missing), 2);

  // No syntax kind or markup applies from the edited block on.
  EXPECT_EQ(*editing->getLineFlags(betaLine + delta + 2, 2), 0);
  // This compares addresses, not values: inside the edited block the view must hand out the
  // editor's own zero flags.
  EXPECT_EQ(editing->getLineFlags(first + 3, 2), reinterpret_cast<const uint8_t*>(&editor->zeroFlags));

  // The mask row's count and the composer's cursor come from the editor.
  EXPECT_EQ(editing->surroundings->editorTextLineCount(editing), 4);
  int32_t cursorLine = -1, cursorColumn = -1;
  editor->line = 3;
  editor->setColumn(2, 0);
  ASSERT_TRUE(editing->surroundings->getEditorCursor(editing, &cursorLine, &cursorColumn));
  EXPECT_EQ(cursorLine, first + 3);
  EXPECT_EQ(cursorColumn, 2);
}

// A final LF opens one more, empty line: "one\n" gives the body lines "one " and " ", and an empty
// text still gives one.
TEST_F(EditTest, ACommitRebuildsTheBlockWithTheBuffersLineCount) {
  struct Case {
    const char* what;
    std::string edited;
    std::vector<std::string> body;   // the text lines as the block holds them
  } cases[] = {
      {"two lines", "one\ntwo", {"one ", "two "}},
      {"final line end", "one\n", {"one ", " "}},
      {"empty", "", {" "}},
  };
  const size_t count = sizeof(cases) / sizeof(cases[0]);
  std::vector<std::pair<std::string, std::string>> files;
  for (size_t i = 0; i < count; i++) files.push_back({"commit" + std::to_string(i) + ".txt", "old\ntext\n"});
  load(files);
  for (size_t i = 0; i < count; i++) {
    const Case& c = cases[i];
    TextBlock* block = text((int)i);
    Editor* editor = edit(newView(), (int)i);
    replaceText(editor, c.edited);
    EditBuffer* buffer = editor->buffer;
    // The rebuild stores the block's new line count through the pointer. With that count equal to
    // the buffer's, the difference drops to 0 and later texts need no shift.
    ASSERT_EQ(rebuildFromEditBuffer(block, &buffer->blockLineCount), RESULT_DONE) << c.what;
    EXPECT_EQ(editor->getLineCountDelta(), 0) << c.what;
    // The block's header carries none of the marks that the editing view shows. Around the body
    // stand header, name and a closing blank line, so "one\ntwo" makes five lines.
    std::vector<std::string> expected = {":file: ", std::string(block->getFileName()) + " "};
    expected.insert(expected.end(), c.body.begin(), c.body.end());
    expected.push_back(" ");
    EXPECT_EQ(blockLines(block), expected) << c.what;
    EXPECT_EQ((int32_t)block->lineCount, buffer->lineCount) << c.what;
    // The rebuild replaces the content of the block but must leave its link to the buffer in
    // place.
    EXPECT_EQ(block->editBuffer, buffer) << c.what;
  }
}

TEST_F(EditTest, ACommitThatRunsOutOfMemoryKeepsTheBlocksOldContent) {
  load({{"oom.txt", "old\ntext\n"}});
  Editor* editor = edit(newView(), 0);
  replaceText(editor, "new\ncontent\nhere\n");
  std::vector<std::string> before = blockLines(text(0));
  int32_t lineCountBefore = editor->buffer->blockLineCount;
  for (int32_t failing : {1, 2}) {   // the text, then its line index
    // The countdown picks the allocation that fails: 1 is the first, 2 the second. Both must leave
    // the lines and the stored count alone, or the view would shift later texts wrongly.
    allocationFailureCountdown = failing;
    EXPECT_EQ(rebuildFromEditBuffer(text(0), &editor->buffer->blockLineCount), RESULT_REPORTED) << failing;
    allocationFailureCountdown = 0;
    EXPECT_EQ(blockLines(text(0)), before) << failing;
    EXPECT_EQ(editor->buffer->blockLineCount, lineCountBefore) << failing;
  }
  // The out-of-memory state of the log is reset, so the last rebuild starts without traces of the
  // forced failures.
  messageLog.outOfMemory = false;
  messageLog.outOfMemoryBoxes = 0;
  ASSERT_EQ(rebuildFromEditBuffer(text(0), &editor->buffer->blockLineCount), RESULT_DONE);
  // Index 3 is the second text line, behind header, name and "new ".
  EXPECT_EQ(blockLines(text(0))[3], "content ");
}

TEST_F(EditTest, TheStoreCountsTheTextsWithUnsavedChanges) {
  load({{"a.txt", "a\n"}, {"b.txt", "b\n"}});
  View* view = newView();
  Editor* first = edit(view, 0);
  Editor* second = edit(newView(), 1);
  EXPECT_EQ(store.countUnsavedTexts(), 0);
  first->setModified(true);
  EXPECT_EQ(store.countUnsavedTexts(), 1);
  second->setModified(true);
  EXPECT_EQ(store.countUnsavedTexts(), 2);
  // The state is 2 while a text has unsaved changes and falls to 1 after the save, as its editor
  // is still open.
  EXPECT_EQ(text(0)->getEditState(), 2);
  ASSERT_EQ(first->saveIfModified(), RESULT_DONE);
  EXPECT_EQ(store.countUnsavedTexts(), 1);
  EXPECT_EQ(text(0)->getEditState(), 1);
}

TEST_F(EditTest, ClosingATextsEditorsEndsThemInEveryViewAndFreesTheBuffer) {
  load({{"a.txt", "a\n"}, {"b.txt", "b\n"}});
  View* left = newView();
  View* right = newView();
  View* other = newView();
  edit(left, 0);
  edit(right, 0);
  edit(other, 1);
  ASSERT_NE(text(0)->editors, nullptr);
  // Closing goes by text and not by view: both editors of a.txt end, and the block gives up its
  // own link to the buffer too. The one buffer left belongs to b.txt.
  text(0)->editors->closeEditorsOf(text(0));
  EXPECT_EQ(left->editor, nullptr);
  EXPECT_EQ(right->editor, nullptr);
  EXPECT_NE(other->editor, nullptr);
  EXPECT_EQ(text(0)->editBuffer, nullptr);
  EXPECT_EQ(getEditBufferCount(), 1);
}

TEST_F(EditTest, ReloadingATextEndsItsEditorsUnlessTheyHoldChanges) {
  load({{"reload.txt", "old\n"}});
  View* view = newView();
  Editor* editor = edit(view, 0);
  dir.write("reload.txt", "new text\n");
  // The mark is set only to see the store count it. It is taken back before the reload, which
  // therefore meets an editor without unsaved changes.
  editor->setModified(true);
  EXPECT_EQ(store.countUnsavedTexts(), 1);
  editor->setModified(false);
  ASSERT_EQ(view->load.reloadOneText(text(0)), RESULT_DONE);
  // The editor has to end with the reload, since its buffer still holds "old" while the block now
  // holds the new content.
  EXPECT_EQ(view->editor, nullptr);
  EXPECT_EQ(text(0)->editBuffer, nullptr);
  EXPECT_EQ(getEditBufferCount(), 0);
  EXPECT_EQ(std::string(text(0)->getLine(2)), "new text ");
}
