// Showing the text under the mouse in another view: the text is found by
// name, the other view lands on the very line under the mouse, and the
// refusals leave both views as they were.
#include <gtest/gtest.h>

#include <string>

#include "lib/result.h"
#include "search/codepage.h"
#include "support/fixtures.h"
#include "text/filtermode.h"
#include "text/textblock.h"
#include "view/inputstate.h"
#include "view/typingtest.h"

using namespace typingtest;

namespace {
class OtherView : public testing::Test {
 protected:
  void SetUp() override {
    load(store, Stream()
                    .file("X:\\a\\notes.txt", {"a one", "a two", "a three"})
                    .file("X:\\b\\notes.txt", {"b one", "b two", "b three"})
                    .file("X:\\b\\other.txt", {"o one"}));
    source = viewOver(store);
    target = viewOver(store);
    source->setSubfileFlags(true, false);
    target->setSubfileFlags(true, false);
    source->textTop = 8;
    calls.rec.otherView = target.get();
  }
  // Puts the mouse on a line (the source view's top line stays 0) and makes
  // its text the current file, as a mouse move does.
  void mouseOn(int32_t line) {
    source->hover.lastMouseY = source->textTop + (line - source->search.state.topLine) * source->lineHeight + 3;
    TextBlock* block = store.getBlockForLine(line);
    source->setCurrentFileName(block->name);
  }
  // The target's path mask, with the selection its search built.
  void selectInTarget(const char* pathMask) {
    copyString(target->search.state.pathMask, pathMask, PATH_MASK_SIZE);
    ASSERT_EQ(target->buildPathSelection(true), 0);
  }
  RecordingCalls calls;
  TextStore store{&codePageSignatures()};
  std::unique_ptr<View> source, target;
};
}  // namespace

TEST_F(OtherView, LandsOnTheLineUnderTheMouse) {
  TextBlock* a = store.getBlock(1);
  ASSERT_STREQ(a->name, "X:\\a\\notes.txt");
  // Every line of the text, its prefix and name lines and its closing line
  // included: the other view's focus line is the very line under the mouse.
  for (int32_t line = a->firstLine; line < a->endLine; line++) {
    SCOPED_TRACE(line);
    mouseOn(line);
    calls.rec.activations = 0;
    EXPECT_EQ(source->showFileInOtherView(), RESULT_DONE);
    EXPECT_EQ(target->search.focusLine, line);   // the same text: the nearest one wins
    EXPECT_EQ(calls.rec.activations, 1);  // the source view is active again
  }
  // Scrolled: the top line counts.
  source->search.state.topLine = a->firstLine + 2;
  mouseOn(a->firstLine + 4);
  EXPECT_EQ(source->showFileInOtherView(), RESULT_DONE);
  EXPECT_EQ(target->search.focusLine, a->firstLine + 4);
}

TEST_F(OtherView, PrefersTheTargetPathAndReportsAMatchOutsideIt) {
  TextBlock* a = store.getBlock(1);
  TextBlock* b = store.getBlock(2);
  selectInTarget("\\b\\");
  mouseOn(a->firstLine + 3);   // "a two"
  EXPECT_EQ(source->showFileInOtherView(), RESULT_DONE);
  EXPECT_EQ(trimmed(target->getLineText(target->search.focusLine, 0)), "b two");
  EXPECT_EQ(target->search.focusLine, b->firstLine + 3);

  // Nothing of that name selected in the target: the nearest text outside the
  // selection is shown, with a note.
  selectInTarget("\\c\\");
  EXPECT_EQ(source->showFileInOtherView(), RESULT_DONE);
  EXPECT_TRUE(logHas("file outside target path."));
  EXPECT_EQ(target->search.focusLine, a->firstLine + 3);
}

TEST_F(OtherView, RefusalsLeaveBothViewsAlone) {
  TextBlock* a = store.getBlock(1);
  target->search.focusLine = -1;

  EXPECT_EQ(source->showFileInOtherView(), RESULT_MISSING_INPUT);   // no current file yet
  EXPECT_TRUE(logHas("no current file active for reference."));

  mouseOn(a->firstLine + 2);
  source->setCurrentFileName("X:\\elsewhere\\missing.txt");
  EXPECT_EQ(source->showFileInOtherView(), RESULT_MISSING_INPUT);
  EXPECT_TRUE(logHas("no matching file: \"missing.txt\""));

  source->setCurrentFileName("X:\\a\\notes.txt");
  calls.rec.otherView = nullptr;
  EXPECT_EQ(source->showFileInOtherView(), RESULT_DONE);
  EXPECT_TRUE(logHas("open another window first."));

  calls.rec.otherView = target.get();
  source->lineHeight = 0;
  EXPECT_EQ(source->showFileInOtherView(), SHOW_FILE_NO_SOURCE_LINE);
  EXPECT_EQ(target->search.focusLine, -1);
  EXPECT_EQ(calls.rec.activations, 0);
}

TEST_F(OtherView, AFileNameWithTrailingBlanksIsFoundWithoutThem) {
  TextBlock* other = store.getBlock(3);
  mouseOn(other->firstLine + 2);
  source->setCurrentFileName("X:\\b\\other.txt   ");
  EXPECT_EQ(source->showFileInOtherView(), RESULT_DONE);
  EXPECT_EQ(trimmed(target->getLineText(target->search.focusLine, 0)), "o one");
}

TEST_F(OtherView, InTheFilteredViewTheListedLineCounts) {
  setFind(*source, "two");
  source->toggleFilterMode(FILTER_MODE_FILTERED, true, 1);
  ASSERT_EQ(source->getFilterMode(), 1);
  int32_t row = -1;
  for (int32_t i = 0; i < source->getLineCount(0) && row < 0; i++)
    if (trimmed(source->getLineText(i, 0)) == "b two") row = i;
  ASSERT_GE(row, 0);
  source->hover.lastMouseY = source->textTop + row * source->lineHeight + 3;
  source->setCurrentFileName("X:\\b\\notes.txt");
  EXPECT_EQ(source->showFileInOtherView(), RESULT_DONE);
  EXPECT_EQ(trimmed(target->getLineText(target->search.focusLine, 0)), "b two");
}
