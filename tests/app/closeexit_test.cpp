// Close and exit over the state record, on one view and on several; the
// find-mask auto-reset cycle; path-mask-up.
#include <gtest/gtest.h>

#include <functional>
#include <string>

#include "support/testsurroundings.h"
#include "app/closeexit.h"
#include "app/commands.h"
#include "bookmarks/bookmarkfiles.h"
#include "bookmarks/bookmarkstore.h"
#include "bookmarks/viewbookmarks.h"
#include "editor/editbuffer.h"
#include "editor/editor.h"
#include "lib/paths.h"
#include "lib/result.h"
#include "settings/busyguard.h"
#include "settings/config.h"
#include "settings/messagelog.h"
#include "support/fixtures.h"
#include "support/testbookmarks.h"
#include "support/savefailure.h"
#include "text/viewtimers.h"
#include "view/lineclasses.h"
#include "view/masterframe.h"
#include "view/inputstate.h"
#include "view/typingtest.h"
#include "view/viewset.h"

using namespace typingtest;

namespace {

// Checks what ESCAPE, the close button and the exit command lead to. First decideCloseOrExit is
// tested alone, as a mapping from a state record to one step. Then closeOrExit runs on views,
// where replaced system calls count the quit requests and the questions and supply the answers.
// Unsaved edits and changed bookmarks can hold the exit back, so files in a temporary directory
// show what was really written. The last tests cover the auto-reset of the find mask and the
// shortening of the path mask.
TEST(CloseChain, EachStateLeadsToItsStep) {
  CloseExitState base = {};
  base.viewCount = 1;
  // The base is one view that ESCAPE may close, so left untouched it leads to CLOSE_EXIT. Each row
  // changes only what its name says.
  base.escCloseApp = true;
  // Rows with two conditions fix the precedence. A running load and an open popup both come before
  // the Find dialog, and a popup comes before closing one of three views. SHIFT passes over popup
  // and dialog straight to the exit, but not over an open setup.
  struct Case {
    const char* name;
    CloseExitState state;
    CloseStep step;
  } cases[] = {
      {"a load runs", [&] { CloseExitState s = base; s.busy = true; s.findDialogOpen = true; return s; }(),
       CLOSE_STOP_LOAD},
      {"a popup open", [&] { CloseExitState s = base; s.popupOpen = true; s.findDialogOpen = true; return s; }(),
       CLOSE_POPUPS},
      {"a popup open, three views", [&] { CloseExitState s = base; s.popupOpen = true; s.viewCount = 3; return s; }(),
       CLOSE_POPUPS},
      {"SHIFT skips a popup", [&] { CloseExitState s = base; s.popupOpen = true; s.shift = true; return s; }(),
       CLOSE_EXIT},
      {"Find dialog open", [&] { CloseExitState s = base; s.findDialogOpen = true; return s; }(), CLOSE_FIND_DIALOG},
      {"SHIFT skips the Find dialog",
       [&] { CloseExitState s = base; s.findDialogOpen = true; s.shift = true; return s; }(), CLOSE_EXIT},
      {"info box shown", [&] { CloseExitState s = base; s.infoBoxShown = true; return s; }(), CLOSE_INFO_BOX},
      {"setup open, even with SHIFT",
       [&] { CloseExitState s = base; s.setupOpen = true; s.shift = true; return s; }(), CLOSE_REFUSE_SETUP},
      {"user command waited for", [&] { CloseExitState s = base; s.userCommandWaiting = true; return s; }(),
       CLOSE_STOP_USER_COMMAND},
      {"one view, escape may not exit", [&] { CloseExitState s = base; s.escCloseApp = false; return s; }(),
       CLOSE_HINT_SHIFT_ESCAPE},
      {"one view, close button", [&] { CloseExitState s = base; s.escCloseApp = false; s.force = true; return s; }(),
       CLOSE_EXIT},
      {"one view, SHIFT+ESCAPE", [&] { CloseExitState s = base; s.escCloseApp = false; s.shift = true; return s; }(),
       CLOSE_EXIT},
      {"one view, escape exits", base, CLOSE_EXIT},
      {"three views", [&] { CloseExitState s = base; s.viewCount = 3; return s; }(), CLOSE_VIEW},
      {"three views, SHIFT", [&] { CloseExitState s = base; s.viewCount = 3; s.shift = true; return s; }(),
       CLOSE_EXIT},
  };
  for (const Case& c : cases) EXPECT_EQ(decideCloseOrExit(c.state), c.step) << c.name;
}

// Records the quit and answers the exit question.
int quitPosts = 0;
// This and the two counters stand outside the fixture because the replacements for the system
// calls are lambdas without captures, which can reach only globals.
bool answerYes = false;
int questions = 0;

class CloseExit : public testing::Test {
 protected:
  TestBookmarkStore bookmarks;   // the program's bookmark store, as start-up makes it
  void SetUp() override {
    load(store, Stream().file("a.txt", {"alpha"}));
    view = viewOver(store);
    quitPosts = questions = 0;
    answerYes = false;
    // The recording calls' port, put back when they end.
    port.postQuit = [] { quitPosts++; };
    port.messageBox = [](int32_t kind, const char*, const char*) {
      questions++;
      // Every box counts as a question, but only a yes/no box can be answered with yes; any other
      // kind gets 0.
      return kind == MESSAGE_BOX_YES_NO && answerYes;
    };
    EXPECT_EQ(vlConfig.setFlag(248, 0), 0);   // saveConfigOnExit: no file is written here
    savedCount = viewCount;
    // The count says one view, but the fixture does not enter its view into the table. Tests that
    // need it there set views[0] themselves and put the old entry back.
    viewCount = 1;
    shiftDown = 0;
  }
  void TearDown() override {
    viewCount = savedCount;
    shiftDown = 0;
    // A stop request or a busy mark left over from one test would change the first decision of the
    // next, so both are cleared along with the reset settings.
    userAbort = 0;
    busyMode = 0;
    findMaskResetOn = 0;
    findMaskResetPeriod = 0;
  }
  std::string status() const { return view->status.statusText; }
  RecordingCalls calls;
  TextStore store{&programLineClassifier()};
  std::unique_ptr<View> view;
  int32_t savedCount = 0;
};

TEST_F(CloseExit, EscapeDuringALoadOnlyStopsIt) {
  busyMode = 1;
  // While a load runs, the only effect is the stop request in userAbort. The view stays and no
  // quit is posted.
  EXPECT_EQ(view->closeOrExit(false), CLOSE_OR_EXIT_STOPPING_LOAD);
  EXPECT_EQ(userAbort.load(), 1);
  EXPECT_EQ(quitPosts, 0);
  // Once the load is over the request is spent.
  busyMode = 0;
  // With busyMode back at 0 the request has served its purpose. It must be cleared, or it would
  // still stand when the next load begins.
  clearSpentStopRequest();
  EXPECT_EQ(userAbort.load(), 0);
}

TEST_F(CloseExit, TheOnlyViewShowsTheHintWhenEscapeMayNotExit) {
  // With this flag off, ESCAPE may not end the program from its only view and leaves a hint in the
  // status and a line in the log. Passing true, as the close button does, overrides the flag.
  EXPECT_EQ(vlConfig.setFlag(252, 0), 0);
  EXPECT_EQ(view->closeOrExit(false), CLOSE_OR_EXIT_STAYED);
  EXPECT_EQ(status(), "Press SHIFT+ESCAPE to close Velmora View.");
  EXPECT_TRUE(logHas("close app on escape is disabled."));
  EXPECT_EQ(quitPosts, 0);
  // The close button still exits.
  EXPECT_EQ(view->closeOrExit(true), CLOSE_OR_EXIT_CLOSED);
  EXPECT_EQ(quitPosts, 1);
}

TEST_F(CloseExit, EscapeClosesAnOpenPopupBeforeItEndsTheProgram) {
  struct Case {
    const char* name;
    std::function<void(View&)> open;
    std::function<bool(View&)> isOpen;
  } cases[] = {
      {"click menu", [](View& v) { (void)v.clickMenu.open(300, 200, 200, false, 0); },
       [](View& v) { return v.clickMenu.isOpen(); }},
      {"option panel", [](View& v) { v.optionPanel.shown = 1; }, [](View& v) { return v.optionPanel.shown != 0; }},
      {"open menu", [](View& v) { v.openMenu.shown = 1; }, [](View& v) { return v.openMenu.shown != 0; }},
      {"info box", [](View& v) { v.showInfoBox("clipboard:", 2); }, [](View& v) { return v.isInfoBoxShown(); }},
  };
  // The popups are opened one after the other in the same view, and one ESCAPE has to close each
  // without posting a quit. The final call then also proves that none was left open, because an
  // open one would make it answer STAYED again.
  for (const Case& c : cases) {
    c.open(*view);
    ASSERT_TRUE(c.isOpen(*view)) << c.name;
    EXPECT_EQ(view->closeOrExit(false), CLOSE_OR_EXIT_STAYED) << c.name;
    EXPECT_FALSE(c.isOpen(*view)) << c.name;
    EXPECT_EQ(quitPosts, 0) << c.name;
  }
  // With nothing open the same ESCAPE ends the program, as esccloseapp says.
  EXPECT_EQ(view->closeOrExit(false), CLOSE_OR_EXIT_CLOSED);
  EXPECT_EQ(quitPosts, 1);
}

TEST_F(CloseExit, ExitCommandEndsTheProgram) {
  // The command hands on the answer of the close chain. With the exit question switched off it
  // goes through without asking.
  EXPECT_EQ(view->executeCommand(CMD_EXIT, 0, 0), CLOSE_OR_EXIT_CLOSED);
  EXPECT_EQ(quitPosts, 1);
  EXPECT_EQ(questions, 0);
}

TEST_F(CloseExit, NoToTheExitQuestionKeepsTheProgramRunning) {
  // This flag turns the exit question on. It is set back at the end because the configuration
  // outlives the fixture.
  EXPECT_EQ(vlConfig.setFlag(253, 1), 0);
  answerYes = false;
  EXPECT_EQ(view->closeOrExit(true), CLOSE_OR_EXIT_STAYED);
  EXPECT_EQ(questions, 1);
  EXPECT_EQ(quitPosts, 0);
  // After a no the program goes on working, so the refused exit may not leave a stop request
  // behind.
  EXPECT_EQ(userAbort.load(), 0);
  answerYes = true;
  EXPECT_EQ(view->closeOrExit(true), CLOSE_OR_EXIT_CLOSED);
  EXPECT_EQ(quitPosts, 1);
  EXPECT_EQ(vlConfig.setFlag(253, 0), 0);
}

// Alt+F4, the close box and every exit command end here: unsaved edits are
// asked about, and the program stays while the answer is CANCEL or a save
// fails; the file on disk is written only by a save that succeeded.
int32_t exitAnswer = ANSWER_CANCEL;
// Gives an empty string for a file that cannot be opened, just as for an empty one; the bookmark
// tests read that as not written. The binary mode keeps the line ends as they are on disk.
std::string bytesOf(const std::string& path) {
  std::string bytes;
  if (FILE* file = fopen(path.c_str(), "rb")) {
    // The int is needed: EOF has to stay distinct from every byte value, which a char could not
    // ensure.
    for (int c; (c = fgetc(file)) != EOF;) bytes.push_back((char)c);
    fclose(file);
  }
  return bytes;
}

TEST_F(CloseExit, UnsavedEditsAreAskedAboutAndAFailedSaveKeepsTheProgramRunning) {
  TempDir dir;
  std::string path = dir.write("edited.txt", "one\r\ntwo\r\n");
  TextBlock* block = store.getBlock((int32_t)store.getTextCount() - 1);
  // The block gets the name of the temporary file, so the editor works on that file: the saved
  // result is "Xone" and "two", not the store's "alpha".
  ASSERT_EQ(block->setFileName(path.c_str()), RESULT_DONE);
  View* saved = views[0];
  views[0] = view.get();
  view->editor = new Editor(block, view.get(), 0, 0);
  ASSERT_FALSE(view->editor->errorFlag);
  ASSERT_EQ(view->editor->typeChar('X'), RESULT_DONE);
  port.askYesNoCancel = [](const char*, const char*) { return exitAnswer; };

  // The order of the rows matters. Cancel and the failed save must both keep the edit and the old
  // file, so that the last row still has something to save. The typed X goes to the very start,
  // turning "one" into "Xone".
  struct Case {
    const char* what;
    int32_t answer;
    bool failing;
    int result;
    std::string onDisk;
  } cases[] = {
      {"cancel", ANSWER_CANCEL, false, CLOSE_OR_EXIT_STAYED, "one\r\ntwo\r\n"},
      {"yes on a full disk", ANSWER_YES, true, CLOSE_OR_EXIT_STAYED, "one\r\ntwo\r\n"},
      {"yes", ANSWER_YES, false, CLOSE_OR_EXIT_CLOSED, "Xone\r\ntwo\r\n"},
  };
  for (const Case& c : cases) {
    exitAnswer = c.answer;
    saveFailureSwitch = {c.failing ? SAVE_FAIL_WRITE : SAVE_FAIL_OFF, 0, SAVE_REASON_NO_ROOM};
    EXPECT_EQ(view->closeOrExit(true), c.result) << c.what;
    // The failure is lifted right after the call, so that it cannot reach any later write.
    saveFailureSwitch = {};
    EXPECT_EQ(quitPosts, c.result == CLOSE_OR_EXIT_CLOSED ? 1 : 0) << c.what;
    EXPECT_EQ(bytesOf(path), c.onDisk) << c.what;
  }
  // The exit that went through has also disposed of the editor, so the view no longer points to
  // it.
  EXPECT_EQ(view->editor, nullptr);
  views[0] = saved;
}

// The open bookmark set is saved before the windows go; a failure asks as
// the question for edits does, and NO keeps the program open with them.
TEST_F(CloseExit, ABookmarkSaveThatFailsAtExitAsksAndNoKeepsTheProgramOpenWithTheBookmarks) {
  installBookmarkStore(testBookmarks());
  // Being static, this runs the set-up of the option rows once, however often the test is repeated
  // in one process.
  static bool optionRowsReady = vlConfig.init() == 0;
  ASSERT_TRUE(optionRowsReady);
  TempDir dir;
  std::string savedPath = vlConfig.getBookmarkPath();
  // The bookmark path is turned to a temporary directory, so set 1 is written there and not among
  // the real bookmarks. The old path was saved first and is put back at the end.
  ASSERT_EQ(vlConfig.setBookmarkPath(dir.file("marks").c_str()), 0);
  std::string setFile = bookmarkSetFileName(vlConfig.getBookmarkPath(), 1);
  View* saved = views[0];
  views[0] = view.get();
  testBookmarks().openSet = 1;
  testBookmarks().pathConfirmed = true;

  // The saving row comes last because its file stays on disk, and the rows before it expect none.
  struct Case {
    const char* what;
    bool failing;
    bool answer;
    int result;
    int questionsAsked;
    bool written;
  } cases[] = {
      {"full disk, stay", true, false, CLOSE_OR_EXIT_STAYED, 1, false},
      {"full disk, exit anyway", true, true, CLOSE_OR_EXIT_CLOSED, 1, false},
      {"saved", false, false, CLOSE_OR_EXIT_CLOSED, 0, true},
  };
  for (const Case& c : cases) {
    // Both marks must be set anew in each round. An exit counted as handled would skip the save,
    // and an unchanged set would leave nothing to save.
    exitBookmarksHandled = false;
    testBookmarks().changed = true;
    quitPosts = questions = 0;
    answerYes = c.answer;
    saveFailureSwitch = {c.failing ? SAVE_FAIL_WRITE : SAVE_FAIL_OFF, 0, SAVE_REASON_NO_ROOM};
    EXPECT_EQ(view->closeOrExit(true), c.result) << c.what;
    saveFailureSwitch = {};
    EXPECT_EQ(questions, c.questionsAsked) << c.what;
    EXPECT_EQ(quitPosts, c.result == CLOSE_OR_EXIT_CLOSED ? 1 : 0) << c.what;
    // The set counts as changed until it is really on disk, so it stays changed even when the user
    // exits anyway.
    EXPECT_EQ(testBookmarks().changed, !c.written) << c.what;
    // Leaving without the bookmarks is a decision too: the exit is marked as handled after a yes,
    // and only staying keeps it open for another try.
    EXPECT_EQ(exitBookmarksHandled, c.result == CLOSE_OR_EXIT_CLOSED) << c.what;
    EXPECT_EQ(!bytesOf(setFile).empty(), c.written) << c.what;
    if (c.result == CLOSE_OR_EXIT_STAYED) {
      EXPECT_EQ(status(), "the bookmarks could not be saved: the program stays open with them.") << c.what;
    }
    userAbort = 0;
  }
  // Once handled, the end of the program does not save (or ask) again.
  testBookmarks().changed = true;
  // The function answers true, yet the set is still marked as changed afterwards, which shows that
  // it returned without saving.
  EXPECT_TRUE(saveBookmarksBeforeExit(view.get()));
  EXPECT_TRUE(testBookmarks().changed);

  exitBookmarksHandled = false;
  testBookmarks().changed = false;
  testBookmarks().pathConfirmed = false;
  testBookmarks().openSet = -1;
  (void)vlConfig.setBookmarkPath(savedPath.c_str());
  views[0] = saved;
}

#ifndef _WIN32
TEST_F(CloseExit, WithSeveralViewsEscapeClosesTheCurrentOne) {
  // The fixture's count of one is taken back first, because createView(viewCount) adds the new
  // views behind those really in the table.
  viewCount = savedCount;
  masterFrame = MasterFrame();
  masterFrame.surroundings = &testSurroundings();   // the frame's views ask the tests' surroundings
  bookmarks.handToFrame();
  masterFrame.setDefaultLayout();
  masterFrame.frameMode = 1;
  masterFrame.clientRect = PixelRect{0, 0, 900, 600};
  for (int i = 0; i < 3; i++) ASSERT_NE(masterFrame.createView(viewCount), nullptr);
  // ESCAPE may not end the program here, and yet it closes views[1]: the flag concerns only the
  // last view. SHIFT then asks for the whole exit, which posts one quit and leaves the two
  // remaining views in the table.
  EXPECT_EQ(vlConfig.setFlag(252, 0), 0);
  EXPECT_EQ(views[1]->closeOrExit(false), CLOSE_OR_EXIT_CLOSED);
  EXPECT_EQ(viewCount, 2);
  EXPECT_EQ(quitPosts, 0);
  shiftDown = 1;
  EXPECT_EQ(views[0]->closeOrExit(false), CLOSE_OR_EXIT_CLOSED);
  EXPECT_EQ(viewCount, 2);
  EXPECT_EQ(quitPosts, 1);
  shiftDown = 0;
  destroyAllViews();
  // TearDown writes this value back. The frame's views are gone by now, so it must be the count
  // after their destruction.
  savedCount = viewCount;
}

// A frame handed no bookmark store still makes views that close and exit:
// the exit's bookmark save reaches an empty store with no set open (nothing
// is written, nothing asked), never one through a null pointer.
TEST_F(CloseExit, TheOnlyViewOfAFrameWithoutABookmarkStoreEndsTheProgram) {
  static bool optionRowsReady = vlConfig.init() == 0;
  ASSERT_TRUE(optionRowsReady);
  TempDir dir;
  std::string savedPath = vlConfig.getBookmarkPath();
  ASSERT_EQ(vlConfig.setBookmarkPath(dir.file("marks").c_str()), 0);
  testBookmarks().openSet = 1;   // the program's store, which this frame never got
  // A changed and open set would be saved by an exit that reached this store. It must still be
  // marked as changed at the end, with no file for set 1.
  testBookmarks().changed = true;
  exitBookmarksHandled = false;
  viewCount = savedCount;
  masterFrame = MasterFrame();
  masterFrame.surroundings = &testSurroundings();   // the frame's views ask the tests' surroundings
  masterFrame.setDefaultLayout();
  masterFrame.frameMode = 1;
  masterFrame.clientRect = PixelRect{0, 0, 900, 600};
  // Unlike the other frame tests, this one never calls handToFrame, so the view is made without a
  // bookmark store.
  View* only = masterFrame.createView(viewCount);
  ASSERT_NE(only, nullptr);
  EXPECT_EQ(only->closeOrExit(true), CLOSE_OR_EXIT_CLOSED);
  EXPECT_EQ(quitPosts, 1);
  EXPECT_EQ(questions, 0);
  EXPECT_TRUE(bytesOf(bookmarkSetFileName(vlConfig.getBookmarkPath(), 1)).empty());
  EXPECT_TRUE(testBookmarks().changed);
  destroyAllViews();
  savedCount = viewCount;
  exitBookmarksHandled = false;
  testBookmarks().changed = false;
  testBookmarks().openSet = -1;
  (void)vlConfig.setBookmarkPath(savedPath.c_str());
}

TEST_F(CloseExit, ACloneStandsRightOfItsViewAndEscapeClosesIt) {
  viewCount = savedCount;
  masterFrame = MasterFrame();
  masterFrame.surroundings = &testSurroundings();   // the frame's views ask the tests' surroundings
  bookmarks.handToFrame();
  masterFrame.setDefaultLayout();
  masterFrame.frameMode = 1;
  masterFrame.clientRect = PixelRect{0, 0, 900, 600};
  ASSERT_NE(masterFrame.createView(0), nullptr);
  // A find mask is set before cloning, so its text in views[1] shows that the clone took over the
  // search and is not just a new view.
  setFind(*views[0], "alpha");
  EXPECT_EQ(views[0]->executeCommand(CMD_CLONE_VIEW, 0, 0), 0);
  ASSERT_EQ(viewCount, 2);
  EXPECT_STREQ(views[1]->search.state.findExpr.maskText, "alpha");
  // Closing the clone leaves the original as the only view, and no quit is posted.
  EXPECT_EQ(views[1]->closeOrExit(false), CLOSE_OR_EXIT_CLOSED);
  EXPECT_EQ(viewCount, 1);
  EXPECT_EQ(quitPosts, 0);
  destroyAllViews();
  savedCount = viewCount;
}
#endif

TEST_F(CloseExit, TheAutoResetCyclesThroughItsPeriods) {
  findMaskResetOn = 1;
  findMaskResetPeriod = 8000;
  // Armed by hand, so that the step to off can be seen to disarm the view as well.
  view->typing.findMaskResetArmed = 1;
  cycleFindMaskReset(*view, false);
  EXPECT_EQ(findMaskResetOn, 0);
  EXPECT_EQ(status(), "auto reset of findmask is off.");
  EXPECT_EQ(view->typing.findMaskResetArmed, 0);
  const char* expected[] = {"1 seconds auto reset of findmask", "2 seconds auto reset of findmask",
                            "3 seconds auto reset of findmask", "5 seconds auto reset of findmask",
                            "8 seconds auto reset of findmask", "auto reset of findmask is off."};
  // The periods run through 1, 2, 3, 5 and 8 seconds and then off. The test entered at 8, so the
  // first step led to off and this round starts at 1.
  for (const char* text : expected) {
    cycleFindMaskReset(*view, false);
    EXPECT_EQ(status(), text);
  }
  // The toggle with no period switches on with 3 seconds.
  findMaskResetPeriod = 0;
  // With true the call is a plain on/off toggle. It needs a period to switch on with, and 0 is
  // none, so it takes 3000 ms.
  cycleFindMaskReset(*view, true);
  EXPECT_EQ(findMaskResetOn, 1);
  EXPECT_EQ(findMaskResetPeriod, 3000);
  EXPECT_EQ(status(), "3 seconds auto reset of findmask");
}

// The answer is true only when the call itself arms the reset: not while the feature is off, and
// not a second time while it is already armed.
TEST_F(CloseExit, ArmingTheAutoReset) {
  EXPECT_FALSE(view->armFindMaskReset());   // off
  findMaskResetOn = 1;
  findMaskResetPeriod = 1000;
  EXPECT_TRUE(view->armFindMaskReset());
  EXPECT_FALSE(view->armFindMaskReset());   // already armed
  // The timer is entered in the record by hand, so that its removal by stopFindMaskReset can be
  // seen.
  calls.rec.timers[VIEW_TIMER_FIND_MASK_RESET] = 1000;
  stopFindMaskReset(*view, true);
  EXPECT_EQ(view->typing.findMaskResetArmed, 0);
  EXPECT_EQ(calls.rec.timers.count(VIEW_TIMER_FIND_MASK_RESET), 0u);
}

TEST_F(CloseExit, PathMaskUpCutsOneLevelAtATime) {
  copyString(view->search.state.pathMask, "src\\*.cpp", PATH_MASK_SIZE);
  // A last part with wildcards goes first and leaves its backslash, the next call removes only the
  // backslash, and the third removes the name. The cursor has to move to the new end each time.
  const char* expected[] = {"src\\", "src", ""};
  for (const char* text : expected) {
    pathMaskUp(*view);
    EXPECT_STREQ(view->search.state.pathMask, text);
    EXPECT_EQ(view->search.state.pathCursor, (int32_t)strlen(text));
    EXPECT_EQ(view->search.state.selectedFiles, -1);
  }
  copyString(view->search.state.pathMask, "docs\\notes", PATH_MASK_SIZE);
  pathMaskUp(*view);
  // A plain last name goes together with its backslash, so one call leads from "docs\notes" to
  // "docs".
  EXPECT_STREQ(view->search.state.pathMask, "docs");
  // Shortening the path also schedules a new search.
  EXPECT_EQ(calls.rec.timers.count(VIEW_TIMER_SEARCH), 1u);
}

}  // namespace
