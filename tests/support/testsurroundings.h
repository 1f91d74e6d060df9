// The tests' surroundings of a view (view/viewsurroundings.h). A test binary
// gives its views testSurroundings(): each of its answers can be replaced
// for a case by a function in its slot (`on`), and an empty slot passes the
// question on to `next`. By default `next` is ViewOnlyAnswers, what a view
// meets with nothing above view/: no command layer, no Find dialog, no
// bookmark store, no editor; a binary that tests the layers above points
// `next` at answers that include them (the program's, in the app tests).
//
// Header only, so that only the binaries that link the views include it.
#pragma once

#include "lib/port.h"
#include "lib/result.h"
#include "settings/bookmarklinks.h"
#include "settings/messagelog.h"
#include "text/clipboard.h"
#include "text/textstore.h"
#include "view/clickmenu.h"
#include "view/masterframe.h"
#include "view/typing.h"
#include "view/view.h"
#include "view/viewset.h"
#include "view/viewsurroundings.h"

// ---- with nothing above view/ ------------------------------------------------------

struct ViewOnlyAnswers : ViewSurroundings {
  // putText reports success as 0, the interface as true.
  bool putClipboardText(const char* text) override { return clipboard.putText(text) == 0; }
  void showClipboardStatus(View* view) override { view->showClipboardStatus(); }
  bool getFindDialogState(View*, const char**, const char**, bool*) override { return false; }
  void refreshFindDialog(View* view) override { refreshFindDialogWindow(view); }
  // No command is carried out, whatever its id. The caller learns this from the result, and with
  // traceMode on the id also goes to the message log, where a test can look for it.
  int executeCommand(View*, int32_t id, int32_t, int32_t) override {
    if (traceMode) logMessage("[blue] command %d not handled", (int)id);
    return RESULT_NOTHING_DONE;
  }
  // Closes the view while others remain; the last one ends the program.
  int closeOrExit(View* view, bool) override {
    // With two views open, this one is closed by its index in the view set and the program goes
    // on. With one left, the views are destroyed first, then the frame's window, and only then is
    // the quit posted. The force argument makes no difference here.
    if (viewCount > 1) return masterFrame.closeView(view->place.index);
    destroyAllViews();
    masterFrame.destroyWindow();
    port.postQuit();
    return RESULT_DONE;
  }
  bool armFindMaskReset(View*) override { return false; }
  // The refusal shows as status text in the view, so a test can tell that the question arrived;
  // the workspace page gives the same answer through this method.
  int openSetupDialog(View* view) override {
    view->showStatusf("the setup dialog is not part of this program.");
    return RESULT_NOTHING_DONE;
  }
  int openSetupWorkspacePage(View* view) override { return openSetupDialog(view); }
  bool isSetupDialogOpen() override { return false; }
  int openRemarkDialog(View*, bool) override { return RESULT_NOTHING_DONE; }   // as if cancelled
  View* getOtherView(View* view) override { return view->rview(); }
  void showWithoutActivating(View* view) override { showViewWithoutActivating(view); }
  void activate(View* view) override { view->activate(false); }
  bool isClickMenuOpen(View* view) override { return view->clickMenu.isOpen(); }
  void closeClickMenu(View* view) override { view->closeClickMenu(); }
  void openNoHitHint(View* view, int32_t x, int32_t y) override {
    (void)view->clickMenu.open(x, y, y, false, CLICK_MENU_NO_HITS);
  }
  bool showsNoHitHint(View* view) override {
    // open takes the bare menu kind, but getKind is compared with 300 added to it. Both conditions
    // are needed: another click menu may be the one that is open.
    return view->clickMenu.isOpen() && view->clickMenu.getKind() == 300 + CLICK_MENU_NO_HITS;
  }
  bool isOnScrollBar(View* view, int32_t x, int32_t y) override { return view->isOnScrollBar(x, y); }
  void setNormalCursor(View*) override {}
  void setPaneCursor(View*, int32_t) override {}
  int32_t getMouseBookDelay(View*) override { return 0; }
  bool showsBookmarkList(const View*) override { return false; }
  int32_t openBookmarkSet() override { return -1; }
  void clearBookmarkSlots() override {}
  void addRecentError(const char*) override {}
  void setUndo(View*, const char*) override {}
  bool canStepBack(View*) override { return false; }
  bool canStepForward(View*) override { return false; }
  bool isDragTargetView(const View*) override { return false; }
  void commitEditor(View*) override {}
  void findAgainInEditor(View*, bool) override {}
  // An empty string, not null, so a caller can read it as text without a check.
  const char* repeatEditSource() override { return ""; }
  // An editing view without an editor behind it reads its lines from the store.
  const char* editorLineText(View* view, int32_t line) override { return view->getLineText(line, 0); }
  // Only the pointer's type changes: the caller reads the memory that getLineFlags returned, not a
  // copy.
  const uint32_t* editorLineFlags(View* view, int32_t line) override {
    return reinterpret_cast<const uint32_t*>(view->getLineFlags(line, 0));
  }
  // Without an editor no lines are added to or taken from the text, so the line count is the
  // store's own.
  int32_t editorLineCountDelta(const View*) override { return 0; }
  // hint and outIndex go to the store unchanged, so its rules for them hold here. The view must
  // have a store: load.store is used without a check, here and in the next method.
  TextBlock* editorBlockForLine(View* view, int32_t line, TextBlock* hint, int32_t* outIndex) override {
    return view->load.store->getBlockForLine(line, hint, outIndex);
  }
  int32_t editorBlockIndexForLine(View* view, int32_t line, int* outMissing) override {
    return view->load.store->getBlockIndexForLine(line, outMissing);
  }
  void clearEditorLineCache(View*) override {}
  // Leaves line and column unwritten, so a caller may read them only after a true result.
  bool getEditorCursor(View*, int32_t*, int32_t*) override { return false; }
  // Without an editor a column is taken to equal the index into the line: index 12 gives column
  // 12, with no widening for tabs.
  int32_t editorScreenColumn(View*, int32_t, int32_t index) override { return index; }
  int32_t editorTextLineCount(View*) override { return 0; }
  bool editorModified(View*) override { return false; }
  // Unlike getEditorCursor this one fills its output even though the answer is false, so overwrite
  // is defined for the caller in either case.
  bool editorCursorShown(View*, bool* overwrite) override {
    *overwrite = false;
    return false;
  }
  int32_t liveEditBuffers() override { return 0; }
  void releaseEditors(View*) override {}
};

// Made on first use, so it is ready whenever a TestSurroundings takes it as its default next,
// whatever the order in which the globals of the binary are set up. Being inline, it is one object
// for all source files of the binary.
inline ViewOnlyAnswers& viewOnlyAnswers() {
  static ViewOnlyAnswers answers;
  return answers;
}

// ---- the replaceable answers ---------------------------------------------------------------

// Every question: result, name, parameters, arguments.
#define TEST_SURROUNDINGS_QUESTIONS(X)                                                                      \
  X(bool, putClipboardText, (const char* text), (text))                                                     \
  X(void, showClipboardStatus, (View * view), (view))                                                       \
  X(bool, getFindDialogState, (View * view, const char** find, const char** path, bool* filtered),           \
    (view, find, path, filtered))                                                                            \
  X(void, refreshFindDialog, (View * view), (view))                                                         \
  X(int, executeCommand, (View * view, int32_t id, int32_t a, int32_t b), (view, id, a, b))                 \
  X(int, closeOrExit, (View * view, bool force), (view, force))                                             \
  X(bool, armFindMaskReset, (View * view), (view))                                                          \
  X(int, openRemarkDialog, (View * view, bool editMode), (view, editMode))                                  \
  X(int, openSetupDialog, (View * view), (view))                                                            \
  X(int, openSetupWorkspacePage, (View * view), (view))                                                     \
  X(bool, isSetupDialogOpen, (), ())                                                                        \
  X(View*, getOtherView, (View * view), (view))                                                             \
  X(void, showWithoutActivating, (View * view), (view))                                                     \
  X(void, activate, (View * view), (view))                                                                  \
  X(bool, isClickMenuOpen, (View * view), (view))                                                           \
  X(void, closeClickMenu, (View * view), (view))                                                            \
  X(void, openNoHitHint, (View * view, int32_t x, int32_t y), (view, x, y))                                 \
  X(bool, showsNoHitHint, (View * view), (view))                                                            \
  X(bool, isOnScrollBar, (View * view, int32_t x, int32_t y), (view, x, y))                                 \
  X(void, setNormalCursor, (View * view), (view))                                                           \
  X(void, setPaneCursor, (View * view, int32_t shape), (view, shape))                                       \
  X(int32_t, getMouseBookDelay, (View * view), (view))                                                      \
  X(bool, showsBookmarkList, (const View* view), (view))                                                    \
  X(int32_t, openBookmarkSet, (), ())                                                                       \
  X(void, clearBookmarkSlots, (), ())                                                                       \
  X(void, addRecentError, (const char* text), (text))                                                       \
  X(void, setUndo, (View * view, const char* reason), (view, reason))                                       \
  X(bool, canStepBack, (View * view), (view))                                                               \
  X(bool, canStepForward, (View * view), (view))                                                            \
  X(bool, isDragTargetView, (const View* view), (view))                                                     \
  X(void, commitEditor, (View * view), (view))                                                              \
  X(void, findAgainInEditor, (View * view, bool backwards), (view, backwards))                              \
  X(const char*, repeatEditSource, (), ())                                                                  \
  X(const char*, editorLineText, (View * view, int32_t line), (view, line))                                 \
  X(const uint32_t*, editorLineFlags, (View * view, int32_t line), (view, line))                            \
  X(int32_t, editorLineCountDelta, (const View* view), (view))                                              \
  X(TextBlock*, editorBlockForLine, (View * view, int32_t line, TextBlock* hint, int32_t* outIndex),         \
    (view, line, hint, outIndex))                                                                            \
  X(int32_t, editorBlockIndexForLine, (View * view, int32_t line, int* outMissing), (view, line, outMissing)) \
  X(void, clearEditorLineCache, (View * view), (view))                                                      \
  X(bool, getEditorCursor, (View * view, int32_t* line, int32_t* column), (view, line, column))             \
  X(int32_t, editorScreenColumn, (View * view, int32_t line, int32_t index), (view, line, index))           \
  X(int32_t, editorTextLineCount, (View * view), (view))                                                    \
  X(bool, editorModified, (View * view), (view))                                                            \
  X(int32_t, liveEditBuffers, (), ())                                                                       \
  X(void, releaseEditors, (View * view), (view))                                                            \
  X(bool, editorCursorShown, (View * view, bool* overwrite), (view, overwrite))

// Also what the settings ask of the bookmark sets: the same open set.
struct TestSurroundings : ViewSurroundings, BookmarkSetQuery {
  // A case's own answers; null: ask next.
  struct Slots {
// Turns a list entry into a function pointer that starts as null. The entry for canStepBack
// becomes bool(*canStepBack)(View * view) = nullptr. Being plain pointers, the slots take
// functions and lambdas without captures; a case that needs state keeps it in statics or globals.
#define TEST_SURROUNDINGS_SLOT(result, name, params, args) result(*name) params = nullptr;
    TEST_SURROUNDINGS_QUESTIONS(TEST_SURROUNDINGS_SLOT)
#undef TEST_SURROUNDINGS_SLOT
  } on;
  // Not owned, and called without a check for null: whatever a binary puts here must be a real
  // object that lives as long as the views may ask.
  ViewSurroundings* next = &viewOnlyAnswers();

// Turns the same entry into the method that answers it. canStepBack(view) calls
// on.canStepBack(view) when that slot is set, else next->canStepBack(view). The one form also
// serves the void questions, since a void function may return a void expression. The override
// makes the compiler refuse an entry whose parameters no longer match the interface, so a changed
// question has to be changed in the list as well.
#define TEST_SURROUNDINGS_ASK(result, name, params, args) \
  result name params override { return on.name ? on.name args : next->name args; }
  TEST_SURROUNDINGS_QUESTIONS(TEST_SURROUNDINGS_ASK)
#undef TEST_SURROUNDINGS_ASK

  // The editor questions answered as for an editing view with no editor
  // behind it: its lines come from the store.
  void answerWithoutEditor() {
    // These slots go straight to viewOnlyAnswers() and not to next, because next may point at
    // answers with a real editor behind them. They stay set until the slots are put back.
    // commitEditor, findAgainInEditor, repeatEditSource and liveEditBuffers are not filled here
    // and still go to next unless the case sets them.
    on.editorLineText = [](View* view, int32_t line) { return viewOnlyAnswers().editorLineText(view, line); };
    on.editorLineFlags = [](View* view, int32_t line) { return viewOnlyAnswers().editorLineFlags(view, line); };
    on.editorLineCountDelta = [](const View* view) { return viewOnlyAnswers().editorLineCountDelta(view); };
    on.editorBlockForLine = [](View* view, int32_t line, TextBlock* hint, int32_t* outIndex) {
      return viewOnlyAnswers().editorBlockForLine(view, line, hint, outIndex);
    };
    on.editorBlockIndexForLine = [](View* view, int32_t line, int* outMissing) {
      return viewOnlyAnswers().editorBlockIndexForLine(view, line, outMissing);
    };
    // A function that does nothing is not the same as an empty slot: null would pass the question
    // on to next, and an editor there would get it.
    on.clearEditorLineCache = [](View*) {};
    on.getEditorCursor = [](View*, int32_t*, int32_t*) { return false; };
    on.editorScreenColumn = [](View*, int32_t, int32_t index) { return index; };
    // The return type is written out so that the lambda matches the slot's pointer type exactly,
    // rather than leaving it to what the literal 0 deduces.
    on.editorTextLineCount = [](View*) -> int32_t { return 0; };
    on.editorModified = [](View*) { return false; };
    // Sets the output as well, as the answer in ViewOnlyAnswers does; a bare false would leave the
    // caller's variable as it was.
    on.editorCursorShown = [](View*, bool* overwrite) {
      *overwrite = false;
      return false;
    };
    on.releaseEditors = [](View*) {};
  }
};

// The one every view of a test binary is made with (and the master frame's).
inline TestSurroundings& testSurroundings() {
  // One object for the whole binary, so a slot filled by one case is still filled in the next one
  // unless it is put back, which KeptSurroundings does.
  static TestSurroundings surroundings;
  return surroundings;
}

// Keeps the case's answers and the next answers for the life of the object,
// and puts them back after it.
struct KeptSurroundings {
  // Copied when the object is made, so declare it before the case fills its first slot; a slot set
  // earlier counts as part of what is kept. Nothing is cleared: the case starts with the answers
  // already in place.
  TestSurroundings::Slots slots = testSurroundings().on;
  // Only the pointer is kept, so the object it leads to must still exist when this one goes.
  ViewSurroundings* next = testSurroundings().next;
  // Runs also when a failed ASSERT leaves the test early, so the changed answers do not reach
  // later cases. Nested objects go in reverse order, each putting back what it found.
  ~KeptSurroundings() {
    testSurroundings().on = slots;
    testSurroundings().next = next;
  }
};
