// The surroundings the views of the editor tests are made with: the tests'
// own (support/testsurroundings.h), whose questions about the editor the
// editors answer, as in the program; nothing else above view/ is there.
#include <gtest/gtest.h>

#include "editor/editbuffer.h"
#include "editor/editor.h"
#include "editor/recentedit.h"
#include "editor/sessions.h"
#include "support/testsurroundings.h"

namespace {
// Forwards what a view asks about its editor to view->editor, or to the program's own editor
// functions, so the tests run against real editors. Answers that read view->editor directly need a
// view that has one. The environment below hooks this object into testSurroundings() and
// masterFrame before the first test runs.
struct EditorAnswers : ViewOnlyAnswers {
  void commitEditor(View* view) override { (void)::commitEditor(view, "typing"); }   // reported there
  // The leading :: reaches the global function; without it the call would find this member and
  // recurse without end.
  void findAgainInEditor(View* view, bool backwards) override { ::findAgainInEditor(view, backwards); }
  const char* repeatEditSource() override { return recentEdit.hasSource() ? recentEdit.source : ""; }
  const char* editorLineText(View* view, int32_t line) override { return view->editor->getLineText(line); }
  const uint32_t* editorLineFlags(View* view, int32_t line) override { return view->editor->getLineFlags(line); }
  int32_t editorLineCountDelta(const View* view) override { return view->editor->getLineCountDelta(); }
  TextBlock* editorBlockForLine(View* view, int32_t line, TextBlock* hint, int32_t* outIndex) override {
    int inBuffer = 0;
    // blockForLine also reports through inBuffer, which the view's question has no place for, so
    // that value is dropped.
    return view->editor->blockForLine(line, hint, outIndex, &inBuffer);
  }
  int32_t editorBlockIndexForLine(View* view, int32_t line, int* outMissing) override {
    return view->editor->blockIndexForLine(line, outMissing);
  }
  void clearEditorLineCache(View* view) override { view->editor->clearLineCache(0); }
  bool getEditorCursor(View* view, int32_t* outLine, int32_t* outScreenColumn) override {
    *outLine = view->editor->getCursorLine();
    *outScreenColumn = view->editor->getCursorScreenColumn(true);
    return true;
  }
  int32_t editorScreenColumn(View* view, int32_t line, int32_t index) override {
    return view->editor->screenColumnFromText(line, index);
  }
  int32_t editorTextLineCount(View* view) override { return view->editor->getTextLineCount(); }
  // Can be asked of a view without an editor, which counts as unmodified.
  bool editorModified(View* view) override { return view->editor && view->editor->isModified(); }
  int32_t liveEditBuffers() override { return getEditBufferCount(); }
  void releaseEditors(View* view) override { ::releaseEditors(view); }
};

struct SurroundingsEnvironment : testing::Environment {
  EditorAnswers editors;
  void SetUp() override {
    testSurroundings().next = &editors;
    masterFrame.surroundings = &testSurroundings();
  }
};
// The initializer registers the environment during static initialization, before main can start
// the tests. GoogleTest then owns the object, so the editors member stays valid for the whole run.
const testing::Environment* const surroundingsEnvironment =
    testing::AddGlobalTestEnvironment(new SurroundingsEnvironment);
}  // namespace
