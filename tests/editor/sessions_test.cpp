// Edit sessions: a failed save never loses the edits (at the end of a
// session, in save-all, at exit), Save Text As renames only after its save,
// untitled names never repeat, and the exit question saves the file byte for
// byte or keeps the program running.
#include <gtest/gtest.h>

#include <string>

#include "edit_fixture.h"
#include "editor/editor.h"
#include "editor/sessions.h"
#include "lib/result.h"
#include "settings/messagelog.h"
#include "support/testport.h"
#include "support/savefailure.h"

namespace {

// Every write fails: a full disk.
struct FailingWrites : FailingSaves {
  FailingWrites() : FailingSaves(SAVE_FAIL_WRITE, 0, SAVE_REASON_NO_ROOM) {}
};

int32_t answer = ANSWER_CANCEL;
int32_t answerQuestion(const char*, const char*) { return answer; }

std::string textOf(const Editor* editor) { return std::string(editor->buffer->text, (size_t)editor->buffer->length); }

struct SessionTest : EditTest {
  TestPort ownPort;
  void SetUp() override {
    EditTest::SetUp();
    port.askYesNoCancel = answerQuestion;
  }
  void TearDown() override {
    for (std::unique_ptr<View>& view : shown) {
      delete view->suspendedEditor;
      view->suspendedEditor = nullptr;
    }
    EditTest::TearDown();
  }
  // A view editing file n with "X" typed at its start.
  View* typeInto(int n) {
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
    EXPECT_EQ(toggleEditor(view, SESSION_RESTORE_CURSOR, nullptr), RESULT_REPORTED);
  }
  ASSERT_NE(view->editor, nullptr);
  EXPECT_EQ(textOf(view->editor), "Xone\ntwo\n");
  EXPECT_TRUE(view->editor->isModified());
  EXPECT_NE(std::string(view->statusText).find("the changes stay in the editor"), std::string::npos) << view->statusText;
  EXPECT_EQ(readBytes(dir.path + "/a.txt"), "one\r\ntwo\r\n");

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
  EXPECT_EQ(saveOrRevertAllEdits(first, EDITS_SAVE, false, nullptr), RESULT_DONE);
  EXPECT_TRUE(logHas("[info] 2 files saved.")) << newestLogLine();
  EXPECT_EQ(readBytes(dir.path + "/a.txt"), "Xa\n");

  ASSERT_EQ(first->editor->typeChar('Y'), RESULT_DONE);
  ASSERT_EQ(views[1]->editor->typeChar('Y'), RESULT_DONE);
  {
    FailingWrites full;
    clearMessageLog();
    EXPECT_EQ(saveOrRevertAllEdits(first, EDITS_SAVE, true, nullptr, true), RESULT_REPORTED);
    EXPECT_TRUE(logHas("[info] 1 file failed to save.")) << newestLogLine();
  }
  // Neither text was closed or reloaded: both editors still hold their edits.
  ASSERT_NE(first->editor, nullptr);
  ASSERT_NE(views[1]->editor, nullptr);
  EXPECT_EQ(textOf(first->editor), "XYa\n");
  EXPECT_EQ(textOf(views[1]->editor), "XYb\n");
  EXPECT_EQ(readBytes(dir.path + "/a.txt"), "Xa\n");
  EXPECT_TRUE(checkEditorLocks("test"));
}

TEST_F(SessionTest, TheExitQuestionSavesByteForByteOrKeepsTheProgramRunning) {
  load({{"a.txt", "one\r\ntwo"}});
  View* view = typeInto(0);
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
    saveFailureSwitch = {c.failing ? SAVE_FAIL_WRITE : SAVE_FAIL_OFF, 0, SAVE_REASON_NO_ROOM};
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
  EXPECT_EQ(view->store->countUnsavedTexts(), 0);
}

TEST_F(SessionTest, SaveTextAsRenamesTheTextOnlyAfterItsSaveSucceeded) {
  load({{"a.txt", "one\n"}});
  View* view = typeInto(0);
  std::string oldName = text(0)->name;
  std::string newName = dir.path + "/b.txt";
  {
    FailingWrites full;
    EXPECT_EQ(saveTextAsName(view, newName.c_str()), 2);
  }
  EXPECT_EQ(std::string(text(0)->name), oldName);
  EXPECT_TRUE(view->editor->isModified());
  EXPECT_EQ(saveTextAsName(view, newName.c_str()), RESULT_DONE);
  EXPECT_EQ(std::string(text(0)->name), newName);
  EXPECT_EQ(readBytes(newName), "Xone\n");
  EXPECT_EQ(readBytes(dir.path + "/a.txt"), "one\n");
}

TEST_F(SessionTest, UntitledNamesNeverRepeatWhileAnEarlierOneExists) {
  load({{"a.txt", "one\n"}});
  View* view = newView();
  char name[UNTITLED_NAME_SIZE];
  nextUntitledName(view, name, sizeof(name));
  EXPECT_STREQ(name, "// untitled");
  ASSERT_EQ(text(0)->setFileName("// untitled"), RESULT_DONE);
  for (const char* expected : {"// untitled.2", "// untitled.3"}) {
    nextUntitledName(view, name, sizeof(name));
    EXPECT_STREQ(name, expected);
    TextBlock* block = store.appendBlock();
    ASSERT_NE(block, nullptr);
    ASSERT_EQ(block->setFileName(name), RESULT_DONE);
  }
  // "// untitled" renamed away: two untitled texts remain, and 3 is taken.
  ASSERT_EQ(text(0)->setFileName("/saved.txt"), RESULT_DONE);
  nextUntitledName(view, name, sizeof(name));
  EXPECT_STREQ(name, "// untitled.4");
}
