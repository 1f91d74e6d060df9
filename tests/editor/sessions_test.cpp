// Edit sessions: a failed save never loses the edits (at the end of a
// session, in save-all, at exit), Save Text As renames only after its save,
// untitled names never repeat, and the exit question saves the file byte for
// byte or keeps the program running; every end of a session remembers
// where its cursor stood.
#include <gtest/gtest.h>

#include <cstdio>
#include <functional>
#include <string>
#include <vector>

#include "edit_fixture.h"
#include "editor/cursorkeys.h"
#include "editor/editor.h"
#include "editor/sessions.h"
#include "lib/result.h"
#include "settings/messagelog.h"
#include "support/testport.h"
#include "support/savefailure.h"
#include "view/masterframe.h"

namespace {

// Every write fails: a full disk.
struct FailingWrites : FailingSaves {
  // Each save attempted while such an object lives fails in its write with the no-room reason.
  // Tests put it in a block of its own, so that the same save can be tried again after the closing
  // brace and is then expected to succeed.
  FailingWrites() : FailingSaves(SAVE_FAIL_WRITE, 0, SAVE_REASON_NO_ROOM) {}
};

// The reply that the next question gets. It is shared by the whole program and SetUp does not
// reset it, so a test whose result depends on the reply sets it first instead of relying on the
// initial ANSWER_CANCEL.
int32_t answer = ANSWER_CANCEL;
// Takes the place of the question dialog: both strings are ignored and the current value of the
// shared answer is returned, so a test can change the reply between two questions without
// installing another handler.
int32_t answerQuestion(const char*, const char*) { return answer; }

// Built from pointer and length, so the result ends where the buffer's length says and does not
// depend on a terminating zero. Lines are separated by a bare "\n" here even when the file on disk
// uses "\r\n".
std::string sessionTextOf(const Editor* editor) {
  return std::string(editor->buffer->text, (size_t)editor->buffer->length);
}

struct SessionTest : EditTest {
  TestPort ownPort;
  void SetUp() override {
    EditTest::SetUp();
    port.askYesNoCancel = answerQuestion;
  }
  void TearDown() override {
    for (std::unique_ptr<View>& view : shown) {
      // A test may end with a view whose editor is still suspended. It is deleted here, while
      // shown still holds the views, and the pointer is cleared so that later teardown does not
      // meet a deleted editor. For a view without one the delete does nothing.
      delete view->suspendedEditor;
      view->suspendedEditor = nullptr;
    }
    EditTest::TearDown();
  }
  // A view editing file n with "X" typed at its start.
  View* typeInto(int n) {
    // Each call makes a view of its own, so two calls leave two editors open side by side. The
    // checks are EXPECT and not ASSERT because a fatal assertion can only be used in a function
    // returning void.
    View* view = newView();
    Editor* editor = edit(view, n);
    EXPECT_FALSE(editor->errorFlag);
    EXPECT_EQ(editor->typeChar('X'), RESULT_DONE);
    return view;
  }
};

}  // namespace

TEST_F(SessionTest, ASessionEndThatFailsToSaveKeepsTheEditorAndItsEdits) {
  load({{"a.txt", "one\r\ntwo\r\n"}});
  View* view = typeInto(0);
  {
    FailingWrites full;
    // The view is editing, so this toggle ends the session, which includes the save.
    // RESULT_REPORTED means that the user was told already; the status text is checked below.
    EXPECT_EQ(toggleEditor(view, SESSION_RESTORE_CURSOR, nullptr), RESULT_REPORTED);
  }
  ASSERT_NE(view->editor, nullptr);
  EXPECT_EQ(sessionTextOf(view->editor), "Xone\ntwo\n");
  EXPECT_TRUE(view->editor->isModified());
  EXPECT_NE(std::string(view->status.statusText).find("the changes stay in the editor"), std::string::npos) << view->status.statusText;
  // The failed write must not have cut or emptied the old file: its bytes, including the "\r\n"
  // line ends, are those from before the session.
  EXPECT_EQ(readBytes(dir.path + "/a.txt"), "one\r\ntwo\r\n");

  // The same toggle once more, now with working writes: the edit kept by the failed attempt
  // reaches the disk, and the buffer's "\n" becomes "\r\n" again.
  EXPECT_EQ(toggleEditor(view, SESSION_RESTORE_CURSOR, nullptr), RESULT_DONE);
  EXPECT_EQ(view->editor, nullptr);
  EXPECT_EQ(readBytes(dir.path + "/a.txt"), "Xone\r\ntwo\r\n");
  EXPECT_TRUE(checkEditorLocks("test"));
}

TEST_F(SessionTest, SaveAllCountsItsTextsAndExitStopsAtTheFirstFailure) {
  load({{"a.txt", "a\n"}, {"b.txt", "b\n"}});
  View* first = typeInto(0);
  typeInto(1);
  clearMessageLog();
  // With false as third argument the editors stay open after the save; the typing into both of
  // them further down depends on that.
  EXPECT_EQ(saveOrRevertAllEdits(first, EDITS_SAVE, false, nullptr), RESULT_DONE);
  EXPECT_TRUE(logHas("[info] 2 files saved.")) << newestLogLine();
  EXPECT_EQ(readBytes(dir.path + "/a.txt"), "Xa\n");

  // The cursor still stands behind the "X" typed before the save, so this makes "XYa" in the
  // editor while the disk keeps "Xa". Both texts are modified again, which gives the failing walks
  // two saves to fail on.
  ASSERT_EQ(first->editor->typeChar('Y'), RESULT_DONE);
  ASSERT_EQ(views[1]->editor->typeChar('Y'), RESULT_DONE);
  {
    // The walk that goes on over every text still tells of the failures.
    FailingWrites full;
    clearMessageLog();
    EXPECT_EQ(saveOrRevertAllEdits(first, EDITS_SAVE, false, nullptr), RESULT_REPORTED);
    EXPECT_TRUE(logHas("[info] 2 files failed to save.")) << newestLogLine();
  }
  {
    FailingWrites full;
    clearMessageLog();
    // Here the walk is asked to close the editors and, by the last argument, to stop at the first
    // failure. With two modified texts the count is therefore 1, where the walk above reached both
    // and counted 2.
    EXPECT_EQ(saveOrRevertAllEdits(first, EDITS_SAVE, true, nullptr, true), RESULT_REPORTED);
    EXPECT_TRUE(logHas("[info] 1 file failed to save.")) << newestLogLine();
  }
  // Neither text was closed or reloaded: both editors still hold their edits.
  ASSERT_NE(first->editor, nullptr);
  ASSERT_NE(views[1]->editor, nullptr);
  EXPECT_EQ(sessionTextOf(first->editor), "XYa\n");
  EXPECT_EQ(sessionTextOf(views[1]->editor), "XYb\n");
  EXPECT_EQ(readBytes(dir.path + "/a.txt"), "Xa\n");
  EXPECT_TRUE(checkEditorLocks("test"));
}

TEST_F(SessionTest, TheExitQuestionSavesByteForByteOrKeepsTheProgramRunning) {
  // The last line has no line end on purpose: the save must give back "Xone\r\ntwo" without adding
  // one.
  load({{"a.txt", "one\r\ntwo"}});
  View* view = typeInto(0);
  // The rows run in order on one view and one edit. The first two must leave the editor open with
  // its change, as the next row needs it; the successful "yes" closes the editor and so has to
  // come last.
  struct Case {
    const char* what;
    int32_t answer;
    bool failing;
    int result;
    std::string onDisk;
  } cases[] = {
      {"cancel", ANSWER_CANCEL, false, EDITS_CANCELLED, "one\r\ntwo"},
      {"yes on a full disk", ANSWER_YES, true, EDITS_CANCELLED, "one\r\ntwo"},
      {"yes", ANSWER_YES, false, RESULT_DONE, "Xone\r\ntwo"},
  };
  for (const Case& c : cases) {
    answer = c.answer;
    // The switch is set directly because only some rows fail. It is put back right after the
    // question, so that a failing row cannot affect the one after it.
    saveFailureSwitch = {c.failing ? SAVE_FAIL_WRITE : SAVE_FAIL_OFF, 0, SAVE_REASON_NO_ROOM};
    // A save that fails after "yes" gives the same result as "cancel": the caller sees
    // EDITS_CANCELLED and must not end the program, since the edits exist only in the editor.
    EXPECT_EQ(askSaveEditsOnExit(view), c.result) << c.what;
    saveFailureSwitch = {};
    EXPECT_EQ(readBytes(dir.path + "/a.txt"), c.onDisk) << c.what;
    if (c.result != RESULT_DONE) {
      ASSERT_NE(view->editor, nullptr) << c.what;
      EXPECT_TRUE(view->editor->isModified()) << c.what;
    }
  }
  EXPECT_EQ(view->editor, nullptr);
  EXPECT_EQ(askSaveEditsOnExit(view), RESULT_DONE);   // nothing left unsaved: no question
}

TEST_F(SessionTest, NoAtExitDiscardsTheEdits) {
  load({{"a.txt", "keep\n"}});
  View* view = typeInto(0);
  answer = ANSWER_NO;
  EXPECT_EQ(askSaveEditsOnExit(view), RESULT_DONE);
  EXPECT_EQ(readBytes(dir.path + "/a.txt"), "keep\n");
  // The edits must be really gone, not merely left unsaved: a text still counted here could bring
  // up the question again.
  EXPECT_EQ(view->load.store->countUnsavedTexts(), 0);
}

TEST_F(SessionTest, ClosingAViewThatStillEditsSaysTheEditorWasForcedClosed) {
  struct Case {
    const char* name;
    bool editing;
    bool logged;
  } cases[] = {{"an open editor", true, true}, {"no editor", false, false}};
  load({{"a.txt", "one\n"}});
  for (const Case& c : cases) {
    View* view = c.editing ? typeInto(0) : newView();
    // The frame takes the view's record with it when it closes the view.
    (void)shown.back().release();
    // The pointer was released just above, so this removes an empty entry. If shown still owned
    // the view, it would be deleted a second time after closeView. The last entry is the right one
    // because both branches have just added their view at the end.
    shown.pop_back();
    clearMessageLog();
    EXPECT_EQ(masterFrame.closeView(view->place.index), RESULT_DONE) << c.name;
    EXPECT_EQ(logHas("forced close of editor"), c.logged) << c.name << ": " << newestLogLine();
  }
}

// A discarded text whose file has gone cannot be read again: the walk says
// so, and the program still ends as asked.
TEST_F(SessionTest, NoAtExitEndsAlsoWhenAFileHasGone) {
  load({{"a.txt", "keep\n"}});
  View* view = typeInto(0);
  ASSERT_EQ(std::remove((dir.path + "/a.txt").c_str()), 0);
  answer = ANSWER_NO;
  clearMessageLog();
  EXPECT_EQ(askSaveEditsOnExit(view), RESULT_DONE);
  EXPECT_TRUE(logHas("[info] 1 file failed to load.")) << newestLogLine();
}

TEST_F(SessionTest, SaveTextAsRenamesTheTextOnlyAfterItsSaveSucceeded) {
  load({{"a.txt", "one\n"}});
  View* view = typeInto(0);
  // Copied into a string, so that the comparison after the failed save is with the name as it was
  // and not with whatever the text holds by then.
  std::string oldName = text(0)->name;
  std::string newName = dir.path + "/b.txt";
  {
    FailingWrites full;
    // The name may change only once the new file is written. Otherwise a failed save would leave
    // the text named after a file that does not hold it.
    EXPECT_EQ(saveTextAsName(view, newName.c_str()), 2);
  }
  EXPECT_EQ(std::string(text(0)->name), oldName);
  EXPECT_TRUE(view->editor->isModified());
  EXPECT_EQ(saveTextAsName(view, newName.c_str()), RESULT_DONE);
  EXPECT_EQ(std::string(text(0)->name), newName);
  EXPECT_EQ(readBytes(newName), "Xone\n");
  // The old file keeps its content from before the edit: saving under a new name writes "Xone" to
  // b.txt alone.
  EXPECT_EQ(readBytes(dir.path + "/a.txt"), "one\n");
}

TEST_F(SessionTest, UntitledNamesNeverRepeatWhileAnEarlierOneExists) {
  load({{"a.txt", "one\n"}});
  View* view = newView();
  char name[UNTITLED_NAME_SIZE];
  nextUntitledName(view, name, sizeof(name));
  EXPECT_STREQ(name, "// untitled");
  ASSERT_EQ(text(0)->setFileName("// untitled"), RESULT_DONE);
  // Each name handed out is given to a new block, so the next call finds one more name in use: "//
  // untitled" leads to ".2", and with both present the next is ".3".
  for (const char* expected : {"// untitled.2", "// untitled.3"}) {
    nextUntitledName(view, name, sizeof(name));
    EXPECT_STREQ(name, expected);
    TextBlock* block = store.appendBlock();
    ASSERT_NE(block, nullptr);
    ASSERT_EQ(block->setFileName(name), RESULT_DONE);
  }
  // "// untitled" renamed away: two untitled texts remain, and 3 is taken.
  ASSERT_EQ(text(0)->setFileName("/saved.txt"), RESULT_DONE);
  // Numbering by the count of untitled texts alone would give 2 + 1 = 3, which is in use, so the
  // result has to move on to 4. The freed plain name is not handed out while numbered ones remain.
  nextUntitledName(view, name, sizeof(name));
  EXPECT_STREQ(name, "// untitled.4");
}

// ---- the store after a session's text was read again --------------------------------------------------

namespace {

// Block lines can carry trailing blanks that the file does not have, so these are cut before
// comparing. Blanks that belong to the text are lost as well, which makes this unfit for checking
// them. A null line counts as empty.
std::string trimmed(const char* line) {
  std::string text = line ? line : "";
  while (!text.empty() && text.back() == ' ') text.pop_back();
  return text;
}

struct ReloadedStoreTest : SessionTest {
  // names[n] has to be the file loaded as text n, because expectEveryTextReads pairs the two by
  // index. Texts added later, such as untitled ones, are not in this list and are not compared
  // with a file.
  std::vector<std::string> names = {"a.txt", "b.txt", "c.txt"};

  void SetUp() override {
    SessionTest::SetUp();
    load({{"a.txt", "a1\r\na2\r\n"}, {"b.txt", "b1\r\nb2\r\nb3\r\n"}, {"c.txt", "c1\r\n"}});
  }

  // The blocks follow one another without gap, every view without editor
  // reads each line of each block, and each text holds its file's lines.
  void expectEveryTextReads(const std::string& what) {
    // Running total of the lines of the blocks passed so far. Each block must start exactly there
    // and end, exclusively, at the total including its own lines, so a block left with stale
    // positions after a reload shows up at once.
    int32_t sum = 0;
    for (uint32_t i = 0; i < store.getTextCount(); i++) {
      TextBlock* block = store.getBlock((int32_t)i);
      EXPECT_EQ(block->firstLine, sum) << what << " block " << i;
      sum += (int32_t)block->lineCount;
      EXPECT_EQ(block->endLine, sum) << what << " block " << i;
    }
    EXPECT_EQ(store.getLineCount(), sum) << what;
    for (std::unique_ptr<View>& view : shown) {
      // A view with an editor may show more or fewer lines than the store while its text is being
      // changed, so its line numbers cannot be held against the blocks.
      if (view->editor) continue;
      // Fatal, since reading lines by number makes no sense with a wrong count. It leaves this
      // function only; the calling test goes on.
      ASSERT_EQ(view->getLineCount(0), sum) << what;
      for (uint32_t i = 0; i < store.getTextCount(); i++) {
        TextBlock* block = store.getBlock((int32_t)i);
        for (uint32_t k = 0; k < block->lineCount; k++)
          EXPECT_STREQ(view->getLineText(block->firstLine + (int32_t)k, 0), block->getLine(k))
              << what << " view " << view->place.index << " block " << i << " line " << k;
      }
    }
    for (size_t n = 0; n < names.size(); n++) {
      TextBlock* block = text((int)n);
      std::vector<std::string> shownLines;
      for (uint32_t k = 2; k + 1 < block->lineCount; k++) shownLines.push_back(trimmed(block->getLine(k)));
      // The file is read at this moment, so the block is compared with what the session left on
      // disk and not with what SetUp wrote.
      EXPECT_EQ(shownLines, fileLines(readBytes(dir.file(names[n])))) << what << " " << names[n];
    }
    EXPECT_FALSE(logHas("no text block for line", 200)) << what;
  }
};

}  // namespace

TEST_F(ReloadedStoreTest, EveryWayASessionEndsLeavesEveryTextReadableInEveryView) {
  struct Case {
    const char* what;
    // Must leave the view without an editor, whatever happens on the way, because the next row
    // starts a new session in the same view.
    std::function<void(View*)> end;   // ends the session of the view editing b.txt
    std::string bOnDisk;
  } cases[] = {
      {"end of session", [](View* view) { EXPECT_EQ(toggleEditor(view, 0, nullptr), RESULT_DONE); },
       "Xb1\r\nb2\r\nb3\r\n"},
      {"save all and close",
       [](View* view) { EXPECT_EQ(saveOrRevertAllEdits(view, EDITS_SAVE, true, nullptr), RESULT_DONE); },
       "Xb1\r\nb2\r\nb3\r\n"},
      {"revert all", [](View* view) { EXPECT_EQ(saveOrRevertAllEdits(view, EDITS_REVERT_ASKING, true, nullptr), RESULT_DONE); },
       "b1\r\nb2\r\nb3\r\n"},
      {"revert after a failed save",
       [](View* view) {
         {
           FailingWrites full;
           // The failed close keeps the editor open, so the revert that follows still has a
           // session to end.
           EXPECT_EQ(closeEditor(view), RESULT_REPORTED);
         }
         EXPECT_EQ(revertAndCloseEditor(view), RESULT_DONE);
       },
       "b1\r\nb2\r\nb3\r\n"},
      {"yes before a load",
       [](View* view) {
         answer = ANSWER_YES;
         EXPECT_EQ(askSaveEditsBeforeLoad(view), RESULT_DONE);
       },
       "Xb1\r\nb2\r\nb3\r\n"},
      {"no before a load",
       [](View* view) {
         answer = ANSWER_NO;
         EXPECT_EQ(askSaveEditsBeforeLoad(view), RESULT_DONE);
       },
       "b1\r\nb2\r\nb3\r\n"},
      {"no at exit",
       [](View* view) {
         answer = ANSWER_NO;
         EXPECT_EQ(askSaveEditsOnExit(view), RESULT_DONE);
       },
       "b1\r\nb2\r\nb3\r\n"},
      {"yes at exit, the save failing, then yes",
       [](View* view) {
         answer = ANSWER_YES;
         {
           FailingWrites full;
           EXPECT_EQ(askSaveEditsOnExit(view), EDITS_CANCELLED);
         }
         // The editor is still there after the failed save, so the path can be taken from its
         // buffer. The file must be untouched before the second "yes", whose answer is still set.
         EXPECT_EQ(readBytes(view->editor->buffer->fileName()), "b1\r\nb2\r\nb3\r\n");
         EXPECT_EQ(askSaveEditsOnExit(view), RESULT_DONE);
       },
       "Xb1\r\nb2\r\nb3\r\n"},
  };
  View* view = newView();
  newView();   // a second view that only reads
  for (const Case& c : cases) {
    // Written before the session starts, so that each row begins with the same text. The second
    // row expects a single "X" although the first one has already saved an "X" to this file.
    dir.write("b.txt", "b1\r\nb2\r\nb3\r\n");
    ASSERT_FALSE(edit(view, 1)->errorFlag) << c.what;
    ASSERT_EQ(view->editor->typeChar('X'), RESULT_DONE) << c.what;
    clearMessageLog();
    c.end(view);
    EXPECT_EQ(view->editor, nullptr) << c.what;
    EXPECT_EQ(readBytes(dir.file("b.txt")), c.bOnDisk) << c.what;
    expectEveryTextReads(c.what);
    EXPECT_TRUE(checkEditorLocks("test")) << c.what;
  }
}

TEST_F(ReloadedStoreTest, ADoubleClickOnAnotherTextAfterSaveEditsThatTextWhereItWasClicked) {
  View* view = newView();
  // The stored mouse position of a double click on line k of text n, column c.
  auto clickOn = [&](int n, int k, int column) {
    // k counts the file's lines from 0 and the two record lines come before them; the stored mouse
    // column counts from 1. The block's first line is looked up at each call, so a click after a
    // reload uses the new position.
    view->hover.mouseLine = text(n)->firstLine + 2 + k;
    view->hover.mouseColumn = column + 1;
  };
  clickOn(0, 1, 0);
  ASSERT_EQ(toggleEditor(view, 0, nullptr), RESULT_DONE);
  ASSERT_EQ(view->editor->getBlock(), text(0));
  ASSERT_EQ(view->editor->typeChar('X'), RESULT_DONE);
  EXPECT_EQ(closeEditor(view), RESULT_DONE);   // SAVE
  EXPECT_EQ(view->editor, nullptr);
  EXPECT_EQ(readBytes(dir.file("a.txt")), "a1\r\nXa2\r\n");

  clickOn(1, 2, 1);
  ASSERT_EQ(toggleEditor(view, 0, nullptr), RESULT_DONE);
  ASSERT_NE(view->editor, nullptr);
  ASSERT_EQ(view->editor->getBlock(), text(1));
  EXPECT_EQ(view->editor->getCursorLine(), text(1)->firstLine + 4);
  EXPECT_EQ(view->editor->getColumn(), 1);
  ASSERT_EQ(view->editor->typeChar('Y'), RESULT_DONE);
  moveCursorEnd(view->editor, false);
  ASSERT_EQ(view->editor->typeChar('Z'), RESULT_DONE);
  EXPECT_EQ(closeEditor(view), RESULT_DONE);
  EXPECT_EQ(readBytes(dir.file("b.txt")), "b1\r\nb2\r\nbY3Z\r\n");
  // Ending the second session must write its own text only; the first file keeps what its own
  // session saved.
  EXPECT_EQ(readBytes(dir.file("a.txt")), "a1\r\nXa2\r\n");
  expectEveryTextReads("after both sessions");
}

TEST_F(ReloadedStoreTest, ANewUntitledTextOpensOnAStoreOfFileRecordsAndSavesUnderItsNewName) {
  View* view = newView();
  uint32_t before = store.getTextCount();
  ASSERT_EQ(newUntitledText(view), RESULT_DONE);
  ASSERT_EQ(store.getTextCount(), before + 1);
  TextBlock* untitled = store.getBlock((int32_t)before);
  EXPECT_STREQ(untitled->name, "// untitled");
  ASSERT_NE(view->editor, nullptr);
  EXPECT_EQ(view->editor->getBlock(), untitled);
  EXPECT_FALSE(view->editor->errorFlag);
  EXPECT_EQ(trimmed(untitled->getLine(0)), ":file:");
  EXPECT_EQ(trimmed(untitled->getLine(1)), "// untitled");
  // The new block begins where the last file's block ends, so the store's line numbers go on
  // without a gap.
  EXPECT_EQ(untitled->firstLine, text(2)->endLine);

  ASSERT_EQ(view->editor->typeChar('N'), RESULT_DONE);
  std::string saved = dir.file("new.txt");
  EXPECT_EQ(saveTextAsName(view, saved.c_str()), RESULT_DONE);
  // The new text is not quite empty: "N" was typed in front of a blank and a line end that were
  // already there, and both are saved with it.
  EXPECT_EQ(readBytes(saved), "N \r\n");
  EXPECT_EQ(toggleEditor(view, 0, nullptr), RESULT_DONE);

  // A second untitled text takes the next number, with no empty text between.
  ASSERT_EQ(newUntitledText(view), RESULT_DONE);
  EXPECT_EQ(store.getTextCount(), before + 2);
  // The first untitled text is now called new.txt, so the plain name is free again. It stays in
  // use after the next toggle, which is why the third text gets ".2".
  EXPECT_STREQ(store.getBlock((int32_t)before + 1)->name, "// untitled");
  EXPECT_EQ(toggleEditor(view, 0, nullptr), RESULT_DONE);
  ASSERT_EQ(newUntitledText(view), RESULT_DONE);
  EXPECT_EQ(store.getTextCount(), before + 3);
  EXPECT_STREQ(store.getBlock((int32_t)before + 2)->name, "// untitled.2");
  for (uint32_t i = 0; i < store.getTextCount(); i++)
    EXPECT_GT(store.getBlock((int32_t)i)->lineCount, 0u) << "block " << i;
}

TEST_F(ReloadedStoreTest, AShortRecordPrefixPutsTheNameOnTheRecordLine) {
  store.setRecordPrefix(":file: ", true);
  View* view = newView();
  ASSERT_EQ(newUntitledText(view), RESULT_DONE);
  TextBlock* untitled = store.getBlock((int32_t)store.getTextCount() - 1);
  EXPECT_STREQ(untitled->name, "// untitled");
  // With the name on the record line the record takes one line instead of two, which leaves one
  // further line in the block.
  EXPECT_EQ(untitled->lineCount, 2u);
  EXPECT_EQ(view->editor->getBlock(), untitled);
}

TEST_F(ReloadedStoreTest, ASessionStartedToRestoreTheCursorPutsItBackAlsoOnTheBlankAfterTheLine) {
  View* view = newView();
  ASSERT_FALSE(edit(view, 1)->errorFlag);
  ASSERT_EQ(view->editor->typeChar('X'), RESULT_DONE);   // b.txt now "Xb1\nb2\nb3\n"
  struct Case {
    int32_t line, column;   // saved cursor: line in the block, column
    int flags;
    int32_t expectedLine, expectedColumn;
  } cases[] = {
      {3, 1, SESSION_RESTORE_CURSOR, 3, 1},
      {3, 1, 2, 3, 1},                        // the flag is bit 1
      {3, 1, 1, 2, 0},                        // bit 0 restores nothing
      {3, 1, 0, 2, 0},
      {2, 3, SESSION_RESTORE_CURSOR, 2, 3},   // on the blank after "Xb1"
      {2, 4, SESSION_RESTORE_CURSOR, 2, 3},   // the shown line's length: back on the blank
      {2, 5, SESSION_RESTORE_CURSOR, 2, 0},   // beyond the shown line: not restored
      {4, 2, SESSION_RESTORE_CURSOR, 4, 2},
  };
  for (const Case& c : cases) {
    // The position is set directly in each row, so no row depends on where the one before it
    // ended. Suspending then keeps the editor with its unsaved "X", and the toggle takes it up
    // again.
    view->editor->line = c.line;
    view->editor->setColumn(c.column, 0);
    suspendEditor(view);
    // The text is named here, so the session does not depend on a mouse position, which this test
    // leaves unset.
    ASSERT_EQ(toggleEditor(view, c.flags, text(1)), RESULT_DONE);
    EXPECT_EQ(view->editor->line, c.expectedLine) << c.line << "," << c.column << " flags " << c.flags;
    EXPECT_EQ(view->editor->getColumn(), c.expectedColumn) << c.line << "," << c.column << " flags " << c.flags;
  }
  (void)saveOrRevertAllEdits(view, EDITS_REVERT, true, nullptr);
}

TEST_F(ReloadedStoreTest, ADoubleClickOnAnotherTextWhileEditingEndsTheSessionAndEditsTheClickedText) {
  View* view = newView();
  view->hover.mouseLine = text(0)->firstLine + 3;   // "a2"
  view->hover.mouseColumn = 1;
  ASSERT_EQ(toggleEditor(view, 0, nullptr), RESULT_DONE);
  Editor* first = view->editor;
  ASSERT_EQ(first->typeChar('X'), RESULT_DONE);
  ASSERT_EQ(first->insertChar('\n', 0), RESULT_DONE);   // one line more: the texts after it move down in the view
  // How many lines the editor has gained. Until the save, the store's blocks keep their old
  // positions while the view shows the later texts this much further down, so a click on them has
  // to be computed with it.
  int32_t delta = first->getLineCountDelta();
  ASSERT_GT(delta, 0);

  // A word of the edited text itself: the session goes on (the word becomes its selection).
  view->hover.mouseLine = text(0)->firstLine + 2;
  EXPECT_FALSE(isMouseOnOtherText(view));
  EXPECT_EQ(editTextUnderMouse(view), RESULT_NOTHING_DONE);
  EXPECT_EQ(view->editor, first);

  // "b3" at column 1 as the view shows it while a.txt has its extra line.
  view->hover.mouseLine = text(1)->firstLine + delta + 4;
  view->hover.mouseColumn = 2;
  EXPECT_TRUE(isMouseOnOtherText(view));
  {
    FailingWrites full;
    // Switching texts first ends the running session. When its save fails the switch must not
    // happen, or the edits in a.txt would be lost.
    EXPECT_EQ(editTextUnderMouse(view), RESULT_REPORTED);   // the save failed: the session on a.txt stays
  }
  EXPECT_EQ(view->editor, first);
  EXPECT_EQ(readBytes(dir.file("a.txt")), "a1\r\na2\r\n");

  ASSERT_EQ(editTextUnderMouse(view), RESULT_DONE);
  ASSERT_NE(view->editor, nullptr);
  EXPECT_EQ(view->editor->getBlock(), text(1));
  // The click was stored in the view's numbering with the extra line. Saving a.txt moves the block
  // of b.txt down, so the cursor must land on the fifth line of that block at its new position,
  // "b3", and not one line off.
  EXPECT_EQ(view->editor->getCursorLine(), text(1)->firstLine + 4);
  EXPECT_EQ(view->editor->getColumn(), 1);
  ASSERT_EQ(view->editor->typeChar('Y'), RESULT_DONE);
  moveCursorEnd(view->editor, false);
  ASSERT_EQ(view->editor->typeChar('Z'), RESULT_DONE);
  // Read while b.txt is still being edited, to show below that ending that second session does not
  // write a.txt again.
  std::string aSaved = readBytes(dir.file("a.txt"));
  EXPECT_EQ(aSaved, "a1\r\nX\r\na2\r\n");
  EXPECT_EQ(closeEditor(view), RESULT_DONE);
  EXPECT_EQ(readBytes(dir.file("b.txt")), "b1\r\nb2\r\nbY3Z\r\n");
  EXPECT_EQ(readBytes(dir.file("a.txt")), aSaved);
  expectEveryTextReads("after the switch");
}

TEST_F(ReloadedStoreTest, EveryEndOfASessionRemembersWhereItsCursorStood) {
  struct Case {
    const char* what;
    std::function<int(View*)> end;
  } cases[] = {
      {"close", [](View* view) { return closeEditor(view); }},
      {"revert and close", [](View* view) { return revertAndCloseEditor(view); }},
      {"the session toggled off", [](View* view) { return toggleEditor(view, 0, nullptr); }},
  };
  View* view = newView();
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    // Without this the position remembered by one row would let the next row pass even if its way
    // of ending a session stored nothing.
    view->clearLastEditPosition();
    dir.write("b.txt", "b1\r\nb2\r\nb3\r\n");
    Editor* editor = edit(view, 1);
    ASSERT_FALSE(editor->errorFlag);
    // The cursor on the second text line, after two typed characters.
    editor->line = 3;
    ASSERT_EQ(editor->typeChar('X'), RESULT_DONE);
    ASSERT_EQ(editor->typeChar('Y'), RESULT_DONE);
    EXPECT_EQ(c.end(view), RESULT_DONE);
    EXPECT_EQ(view->editor, nullptr);
    EXPECT_STREQ(view->load.lastEditFile, text(1)->getFileName());
    // Holds for the revert as well: the typed characters are gone by then, but the place where
    // they were typed is still remembered.
    EXPECT_EQ(view->load.lastEditLine, 3);
    EXPECT_EQ(view->load.lastEditColumn, 2);
  }
}
