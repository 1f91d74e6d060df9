// Repeat Edit and F3 going on in the next text: a change repeated across
// three texts whichever way Repeat Edit was asked for, a text that cannot
// be edited passed over, a text whose session cannot start ending the walk,
// the changes of an ended walk resumed with CONTROL+E and saved, F3 showing
// the hit of a later text, the CONTROL+R guard after the walk ended, and
// the load statistics a commit starts anew.
#include <gtest/gtest.h>

#include <cstdio>
#include <string>

#include "app/editorinput.h"
#include "app/keys.h"
#include "editor/edit_fixture.h"
#include "editor/editor.h"
#include "editor/recentedit.h"
#include "editor/repeatnext.h"
#include "editor/sessions.h"
#include "lib/result.h"
#include "res/commandids.h"
#include "settings/messagelog.h"
#include "support/fixtures.h"
#include "support/testport.h"
#include "text/loadstats.h"
#include "view/inputstate.h"

namespace {

std::string dumpLog() {
  std::string out;
  for (int i = 0; i < MESSAGE_LOG_LINES; i++)
    if (messageLog.lines[i][0]) out += std::string(messageLog.lines[i]) + "\n";
  return out;
}

uint64_t repeatClockNow = 100000;
uint64_t fakeTicks() { return repeatClockNow; }

// The ways a user asks for Repeat Edit in the editor.
enum class Way { ControlR, ControlShiftR, AltR, Menu2053, Menu2054 };

struct RepeatNextTest : EditTest {
  TestPort ownPort;
  View* view = nullptr;

  void SetUp() override {
    EditTest::SetUp();
    port.getTicks = fakeTicks;
    recentEdit = RecentEdit();
    shiftDown = ctrlDown = altDown = 0;
    setRepeatEditBlock(0);
  }
  void TearDown() override {
    for (std::unique_ptr<View>& each : shown) {
      delete each->suspendedEditor;
      each->suspendedEditor = nullptr;
    }
    recentEdit = RecentEdit();
    shiftDown = ctrlDown = altDown = 0;
    setRepeatEditBlock(0);
    EditTest::TearDown();
  }

  // The files loaded, a view editing the first with the cursor on line
  // (within the block), and the change foo -> baz recorded.
  void start(const std::vector<std::pair<std::string, std::string>>& files, int32_t line) {
    load(files);
    view = newView();
    view->rows = 40;
    Editor* editor = edit(view, 0);
    ASSERT_FALSE(editor->errorFlag);
    editor->line = line;
    ASSERT_EQ(recentEdit.setSource("foo", -1), RESULT_DONE);
    ASSERT_EQ(recentEdit.setReplacement("baz", -1), RESULT_DONE);
  }

  // Repeat Edit asked for as the user would, with the view message
  // handler's hand-over for the keys.
  void ask(Way way) {
    int32_t flags = 0;
    switch (way) {
      case Way::ControlR:
      case Way::ControlShiftR:
        ctrlDown = 1;
        shiftDown = way == Way::ControlShiftR ? 1 : 0;
        (void)handleEditorMessage(view, EDITOR_WM_CHAR, 18, 0, &flags);
        ctrlDown = shiftDown = 0;
        goOnInNextText(view, flags);
        break;
      case Way::AltR:
        altDown = 1;
        (void)handleEditorMessage(view, EDITOR_WM_SYSKEYDOWN, 'R', 0, &flags);
        altDown = 0;
        goOnInNextText(view, flags);
        break;
      case Way::Menu2053: (void)runEditorMenuCommand(view, CMD_REPEAT_EDIT_TWO_STEPS); break;
      case Way::Menu2054: (void)runEditorMenuCommand(view, CMD_REPEAT_EDIT_ONE_STEP); break;
    }
  }

  std::string selected() {
    char out[RECENT_PHRASE_LIMIT + 1];
    if (!view->editor || !view->editor->selectedText(out, sizeof(out))) return "<none>";
    return out;
  }
  // Line n (within the block) of text t as the store holds it, without the
  // blank the store ends each line with.
  // CONTROL+<letter> typed in the view, as the keys of a view carry it out.
  void controlKey(char letter) {
    KeyInput key = {KEY_MESSAGE_CHAR, KEY_NAME_OTHER, letter - 'A' + 1, false, true, false};
    intptr_t answer = 0;
    (void)runKeyInput(view, key, &answer);
  }
  std::string storedLine(int t, uint32_t n) {
    uint32_t flags = 0;
    std::string line = text(t)->getLineAndFlags(n, &flags);
    if (!line.empty() && line.back() == ' ') line.pop_back();
    return line;
  }
};

}  // namespace

TEST_F(RepeatNextTest, AChangeGoesOnThroughTheNextTextsWhicheverWayItWasAskedFor) {
  struct Case {
    const char* name;
    Way way;
  } cases[] = {
      {"CONTROL+R", Way::ControlR},   {"CONTROL+SHIFT+R", Way::ControlShiftR}, {"ALT+R", Way::AltR},
      {"Edit menu 2053", Way::Menu2053}, {"Edit menu 2054", Way::Menu2054},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    TearDown();
    store.clear();
    shown.clear();
    SetUp();
    // The first text holds no foo after the cursor; the second begins with
    // one at column 0 of its first line; the third holds none.
    start({{"a.txt", "foo one\nbar\n"}, {"b.txt", "foo at start\nthen foo again\n"}, {"c.txt", "nothing\n"}}, 3);
    ask(c.way);
    ASSERT_TRUE(view->isEditing());
    EXPECT_EQ(view->editor->getBlock(), text(1));
    EXPECT_EQ(view->editor->line, 2);
    EXPECT_EQ(view->editor->column, 0);
    EXPECT_EQ(selected(), "foo");   // selected, not yet replaced
    ask(Way::ControlR);             // replaces it
    ask(Way::ControlR);             // selects the next
    EXPECT_EQ(selected(), "foo");
    ask(Way::ControlR);
    ask(Way::ControlR);             // none further in b.txt, none in c.txt
    EXPECT_FALSE(view->isEditing());
    EXPECT_STREQ(view->status.statusText, "No more hits on repeat edit.");
    EXPECT_EQ(storedLine(1, 2), "baz at start");
    EXPECT_EQ(storedLine(1, 3), "then baz again");
    EXPECT_EQ(storedLine(0, 2), "foo one");   // before the cursor: left alone
    EXPECT_EQ(storedLine(2, 2), "nothing");
  }
}

TEST_F(RepeatNextTest, ATextThatCannotBeEditedIsPassedOver) {
  start({{"a.txt", "bar\n"}, {"b.txt", "a foo here\n"}, {"c.txt", "x\nfoo there\n"}}, 2);
  text(1)->clipText = true;
  ask(Way::ControlR);
  EXPECT_TRUE(logHas("skipping uneditable"));
  ASSERT_TRUE(view->isEditing());
  EXPECT_EQ(view->editor->getBlock(), text(2));
  EXPECT_EQ(view->editor->line, 3);
  EXPECT_EQ(selected(), "foo");
  EXPECT_EQ(text(1)->editBuffer, nullptr);
}

TEST_F(RepeatNextTest, AnUneditableLastTextEndsTheWalkWithoutAnInternalError) {
  start({{"a.txt", "bar\n"}, {"b.txt", "a foo here\n"}}, 2);
  text(1)->clipText = true;
  ask(Way::ControlR);
  EXPECT_FALSE(view->isEditing());
  EXPECT_STREQ(view->status.statusText, "No more hits on repeat edit.");
  EXPECT_FALSE(logHas("int. #2192"));
}

TEST_F(RepeatNextTest, ATextWhoseSessionCannotStartEndsTheWalkAndIsNamed) {
  // b.txt's file is gone: its session cannot read it. c.txt after it holds
  // a match too, which the walk must not reach.
  start({{"a.txt", "bar\n"}, {"b.txt", "a foo here\n"}, {"c.txt", "x\nfoo there\n"}}, 2);
  ASSERT_EQ(std::remove(text(1)->getFileName()), 0);
  clearMessageLog();
  ask(Way::ControlR);
  EXPECT_TRUE(logHas("int .#21925", MESSAGE_LOG_LINES));
  EXPECT_FALSE(logHas("skipping uneditable"));
  EXPECT_FALSE(view->isEditing());
  EXPECT_EQ(text(2)->editBuffer, nullptr);   // never opened
  EXPECT_EQ(storedLine(2, 3), "foo there");
  std::string status = view->status.statusText;
  EXPECT_EQ(status.rfind("repeat edit stopped, " + std::string(text(1)->getFileName()) + " was not changed: cannot edit: ", 0), 0u)
      << status;
  // The session the walk came from waits to be resumed.
  ASSERT_NE(view->suspendedEditor, nullptr);
  EXPECT_EQ(view->suspendedEditor->getBlock(), text(0));
}

TEST_F(RepeatNextTest, AfterTheLastTextTheChangesAreCountedResumedAndSavedWithoutAnInternalError) {
  // foo -> baz in both texts, then Repeat Edit past the last one.
  start({{"a.txt", "x\nfoo one\n"}, {"b.txt", "foo two\n"}}, 2);
  for (int press = 0; press < 8 && std::string(view->status.statusText) != "No more hits on repeat edit."; press++)
    ask(Way::ControlR);
  ASSERT_STREQ(view->status.statusText, "No more hits on repeat edit.");
  EXPECT_EQ(storedLine(0, 3), "baz one");
  EXPECT_EQ(storedLine(1, 2), "baz two");
  // Outside edit mode the changes stay unsaved and counted as changed.
  EXPECT_FALSE(view->isEditing());
  EXPECT_EQ(countModifiedTexts(view), 2);
  EXPECT_EQ(readBytes(text(0)->getFileName()), "x\nfoo one\n");
  // CONTROL+E goes on editing the text the walk left, not in the external editor.
  controlKey('E');
  ASSERT_TRUE(view->isEditing());
  EXPECT_EQ(view->editor->getBlock(), text(1));
  EXPECT_EQ(view->suspendedEditor, nullptr);
  EXPECT_TRUE(logHas("continue edit"));
  // CONTROL+E in edit mode saves everything and ends the session.
  clearMessageLog();
  controlKey('E');
  EXPECT_FALSE(view->isEditing());
  EXPECT_EQ(readBytes(text(0)->getFileName()), "x\nbaz one\n");
  EXPECT_EQ(readBytes(text(1)->getFileName()), "baz two\n");
  EXPECT_FALSE(logHas("int.", MESSAGE_LOG_LINES)) << dumpLog();
}

TEST_F(RepeatNextTest, SavingAndClosingAllEndsTheSuspendedSessionOfAnotherText) {
  // The walk leaves b.txt's session suspended; the user edits a.txt again
  // and saves all with CONTROL+E, or answers Yes at exit.
  for (bool atExit : {false, true}) {
    SCOPED_TRACE(atExit ? "Yes at exit" : "CONTROL+E");
    TearDown();
    store.clear();
    shown.clear();
    SetUp();
    start({{"a.txt", "x\nfoo one\n"}, {"b.txt", "foo two\n"}}, 2);
    for (int press = 0; press < 8 && std::string(view->status.statusText) != "No more hits on repeat edit."; press++)
      ask(Way::ControlR);
    ASSERT_NE(view->suspendedEditor, nullptr);
    ASSERT_EQ(toggleEditor(view, 0, text(0)), RESULT_DONE);
    ASSERT_TRUE(view->isEditing());
    clearMessageLog();
    if (atExit) {
      port.askYesNoCancel = [](const char*, const char*) { return ANSWER_YES; };
      EXPECT_EQ(askSaveEditsOnExit(view), 0);
    } else {
      controlKey('E');
    }
    EXPECT_FALSE(view->isEditing());
    EXPECT_EQ(view->suspendedEditor, nullptr);
    EXPECT_EQ(text(1)->editBuffer, nullptr);
    EXPECT_EQ(readBytes(text(0)->getFileName()), "x\nbaz one\n");
    EXPECT_EQ(readBytes(text(1)->getFileName()), "baz two\n");
    EXPECT_FALSE(logHas("int.", MESSAGE_LOG_LINES)) << dumpLog();
  }
}

TEST_F(RepeatNextTest, F3WithoutAFurtherHitShowsTheHitOfALaterText) {
  start({{"a.txt", "needle\nbar\n"}, {"b.txt", "none\n"}, {"c.txt", "x\nneedle\n"}}, 3);
  copyString(view->search.state.findExpr.maskText, "needle", SEARCH_MASK_SIZE);
  view->search.state.currentHitLine = 0;
  for (bool menu : {false, true}) {
    SCOPED_TRACE(menu ? "Edit menu 2051" : "F3");
    if (!view->isEditing()) {
      controlKey('E');   // the session F3 suspended goes on
      ASSERT_TRUE(view->isEditing());
    }
    view->editor->line = 3;
    view->search.state.currentHitLine = 0;
    if (menu) {
      (void)runEditorMenuCommand(view, CMD_FIND_NEXT);
    } else {
      int32_t flags = 0;
      (void)handleEditorMessage(view, EDITOR_WM_KEYDOWN, 114, 0, &flags);
      goOnInNextText(view, flags);
    }
    EXPECT_FALSE(view->isEditing());
    EXPECT_EQ(view->search.state.currentHitLine, text(2)->firstLine + 3);   // not the needle above the cursor
    EXPECT_STRNE(view->status.statusText, "no further hits.");
  }
}

TEST_F(RepeatNextTest, AControlRSoonAfterTheWalkEndedOnlyRepeatsTheMessage) {
  start({{"a.txt", "bar\n"}, {"b.txt", "nothing\n"}}, 2);
  ask(Way::ControlR);
  ASSERT_FALSE(view->isEditing());
  intptr_t answer = 0;
  KeyInput controlR = {KEY_MESSAGE_CHAR, KEY_NAME_OTHER, 18, false, true, false};
  repeatClockNow += 1500;
  view->status.statusText[0] = '\0';
  (void)runKeyInput(view, controlR, &answer);
  EXPECT_STREQ(view->status.statusText, "No more hits on repeat edit.");   // no remark line
  repeatClockNow += 2500;
  view->status.statusText[0] = '\0';
  (void)runKeyInput(view, controlR, &answer);
  EXPECT_STRNE(view->status.statusText, "No more hits on repeat edit.");
}

TEST_F(RepeatNextTest, ACommitStartsTheLoadStatisticsAnew) {
  start({{"a.txt", "bar\n"}}, 2);
  loadStats.files = 9;
  loadStats.lines = 99;
  ASSERT_EQ(commitEditor(view, "test"), RESULT_DONE);
  EXPECT_EQ(loadStats.files, 0u);
  EXPECT_EQ(loadStats.lines, 0u);
}
