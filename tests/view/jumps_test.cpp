// References to a file and line in the text, the texts they name, the jump
// into the other view and the word marker.
#include <gtest/gtest.h>

#include <string>

#include "lib/result.h"
#include "search/codepage.h"
#include "settings/config.h"
#include "text/viewtimers.h"
#include "view/jumps.h"
#include "view/typingtest.h"

using namespace typingtest;

TEST(FileReference, TheLineNumberFollowsAColonParenthesesOrAWord) {
  struct Case {
    const char* text;
    int32_t column;
    const char* reference;   // null: none
    int32_t lineNumber;
  } cases[] = {
      {"error in a.c:42: missing", 10, "a.c", 42},
      {"a.c(42) : warning", 0, "a.c", 42},
      {"see a.c line 42", 5, "a.c", 42},
      {"see a.c v2 now", 4, "a.c", 0},
      {"src/lib/x.cpp:7", 1, "src\\lib\\x.cpp", 7},
      {"path\\to\\file_1.h:1200", 0, "path\\to\\file_1.h", 1200},
      {"path\\to\\file_1.h:1200", 8, "file_1.h", 1200},   // the start moves back over a name only
      {"no number here", 1, "no", 0},
      {"  blank", 0, nullptr, 0},
      {"end", 9, nullptr, 0},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.text);
    FileReference ref;
    bool found = findFileReference(c.text, c.column, &ref);
    EXPECT_EQ(found, c.reference != nullptr);
    if (!found) continue;
    EXPECT_STREQ(ref.text, c.reference);
    EXPECT_EQ(ref.lineNumber, c.lineNumber);
  }
  FileReference ref;
  ASSERT_TRUE(findFileReference("at a.c:42 x", 4, &ref));
  EXPECT_EQ(ref.start, 3);
  EXPECT_EQ(ref.end, 8);   // the number is marked too
}

TEST(FileReference, TheTemplateTakesTheReferenceOnce) {
  struct Case {
    const char* templateText;
    const char* expected;
  } cases[] = {
      {"", "a.c"},
      {"src\\%s", "src\\a.c"},
      {"%s %s", "a.c %s"},
      {"100%% %s", "100% a.c"},
      {"%d%n%s", "%d%na.c"},   // nothing but the first %s is a format
  };
  for (const Case& c : cases) {
    char reference[REFERENCE_CHARS + 1] = "a.c";
    applyReferenceTemplate(c.templateText, reference, sizeof(reference));
    EXPECT_STREQ(reference, c.expected) << c.templateText;
  }
  char reference[REFERENCE_CHARS + 1] = "a.c";
  applyReferenceTemplate(std::string(600, 'x').c_str(), reference, sizeof(reference));
  EXPECT_EQ(strlen(reference), (size_t)REFERENCE_CHARS);
}

TEST(FileReference, NamesMatchAtAPathBoundaryOnly) {
  struct Case {
    const char* name;
    const char* reference;
    bool matches;
  } cases[] = {
      {"d\\a.c", "a.c", true},
      {"d\\a.c", "xa.c", false},
      {"D\\A.C  ", "a.c", true},
      {"src\\d\\a.c", "d\\a.c", true},
      {"c:a.c", "a.c", true},
      {"a.c", "src\\a.c", true},
      {"a.c", "srca.c", false},
      {"src\\makefile", "make", true},
      {"make\\other", "make", false},   // only the part after the last backslash
      {"make\\other", "make\\", true},
      {nullptr, "a.c", false},
  };
  for (const Case& c : cases)
    EXPECT_EQ(isJumpCandidate(c.name, c.reference), c.matches) << (c.name ? c.name : "null") << " / " << c.reference;
}

namespace {
class Jumps : public testing::Test {
 protected:
  void SetUp() override {
    Lines lines;
    for (int i = 1; i <= 60; i++) lines.push_back("line " + std::to_string(i));
    load(store, Stream()
                    .file("src\\a.c", lines)
                    .file("log.txt", {"build: src/a.c:42: warning", "tiny", "  two  words  "})
                    .file("other\\a.c", {"x"}));
    view = viewOver(store);
    target = viewOver(store);
    view->setSubfileFlags(true, false);
    target->setSubfileFlags(true, false);
    liveConfig.wordShowTime = 1500;
  }
  // The mouse on text column `column` of the line shown on screen row `row`.
  void mouseAt(int32_t row, int32_t column) {
    view->hover.lastMouseX = view->textLeft + column * view->charWidth + 2;
    view->hover.lastMouseY = view->textTop + row * view->lineHeight + 2;
  }
  // The mouse on a column of a global line, on the second row (the first
  // may show the file header).
  void mouseOnLine(const std::string& text, int32_t column) {
    view->search.state.topLine = lineOf(store, text) - 1;
    mouseAt(1, column);
  }
  RecordingCalls calls;
  TextStore store{&codePageSignatures()};
  std::unique_ptr<View> view, target;
};
}  // namespace

TEST_F(Jumps, AReferenceOpensTheFileAtItsLineInTheOtherView) {
  calls.rec.otherView = target.get();
  mouseOnLine("build: src/a.c:42: warning", 8);
  EXPECT_EQ(view->jumpToReferenceUnderMouse(false), RESULT_DONE);
  TextBlock* a = store.findTextByName("src\\a.c");
  EXPECT_EQ(target->search.focusLine, a->firstLine + 43);
  EXPECT_EQ(trimmed(store.getLine(target->search.focusLine)), "line 42");
  // The reference flashes in the source view.
  EXPECT_EQ(view->wordMarker.line, lineOf(store, "build: src/a.c:42: warning"));
  EXPECT_EQ(view->wordMarker.firstColumn, 7);
  EXPECT_EQ(view->wordMarker.lastColumn, 16);
  EXPECT_EQ(calls.rec.timers[VIEW_TIMER_WORD_MARKER], 1500);
  EXPECT_EQ(calls.rec.activations, 1);
}

TEST_F(Jumps, AsPathMaskTheOtherViewListsTheFile) {
  calls.rec.otherView = target.get();
  setFind(*target, "old");
  mouseOnLine("build: src/a.c:42: warning", 7);
  EXPECT_EQ(view->jumpToReferenceUnderMouse(true), RESULT_DONE);
  EXPECT_STREQ(target->search.state.pathMask, "src\\a.c");
  EXPECT_STREQ(target->search.state.findExpr.maskText, "");
  EXPECT_EQ(target->getFilterMode(), 2);
}

TEST_F(Jumps, RefusalsSayWhy) {
  view->hover.lastMouseX = view->hover.lastMouseY = -1;
  EXPECT_EQ(view->jumpToReferenceUnderMouse(false), RESULT_REPORTED);
  EXPECT_STREQ(view->status.statusText, "place mouse within a text area first.");
  mouseOnLine("tiny", 1);   // four characters never jump
  EXPECT_EQ(view->jumpToReferenceUnderMouse(false), RESULT_NOTHING_DONE);
  mouseOnLine("build: src/a.c:42: warning", 7);
  EXPECT_EQ(view->jumpToReferenceUnderMouse(false), RESULT_REFUSED);
  EXPECT_STREQ(view->status.statusText, "open another window first.");
  calls.rec.otherView = target.get();
  view->setFileRefTemplate("x%s");
  EXPECT_EQ(view->jumpToReferenceUnderMouse(false), RESULT_MISSING_INPUT);
  EXPECT_STREQ(view->status.statusText, "no matching file: \"xsrc\\a.c\"");
}

TEST_F(Jumps, TheTargetPrefersTheTargetPathThenTheNearestText) {
  int32_t logLine = lineOf(store, "tiny");
  // Without a path mask every text is in the target path; the source too: the nearest.
  EXPECT_EQ(store.findJumpTarget(&target.get()->load, "a.c", 0, logLine), store.findTextByName("src\\a.c"));
  // Source line 0: ranked by the distance from block 0.
  EXPECT_EQ(store.findJumpTarget(&target.get()->load, "a.c", 0, 0), store.findTextByName("src\\a.c"));
  // The target path holds other\a.c only and the source lies outside it: the first match there.
  copyString(target->search.state.pathMask, "other", PATH_MASK_SIZE);
  EXPECT_EQ(store.findJumpTarget(&target.get()->load, "a.c", 0, logLine), store.findTextByName("other\\a.c"));
  EXPECT_STREQ(target->status.statusText, "jump to first matching file, within target path.");
  // Nothing of that name in the target path: the nearest anywhere.
  target->invalidatePathSelection();
  copyString(target->search.state.pathMask, "log", PATH_MASK_SIZE);
  EXPECT_EQ(store.findJumpTarget(&target.get()->load, "a.c", 0, logLine), store.findTextByName("src\\a.c"));
  EXPECT_STREQ(target->status.statusText, "jump to file nearest to source, globally.");
  EXPECT_EQ(store.findJumpTarget(&target.get()->load, "zz.c", 0, logLine), nullptr);
  EXPECT_EQ(store.findJumpTarget(nullptr, "a.c", 0, logLine), nullptr);
}

TEST_F(Jumps, TheWordMarkerTakesAWordOrTheTrimmedLine) {
  mouseOnLine("build: src/a.c:42: warning", 2);
  EXPECT_EQ(view->markWordUnderMouse(false, false), RESULT_DONE);
  EXPECT_STREQ(view->wordMarker.text, "build");
  EXPECT_EQ(view->wordMarker.firstColumn, 0);
  EXPECT_EQ(view->wordMarker.lastColumn, 4);
  mouseOnLine("  two  words", 1);
  EXPECT_EQ(view->markWordUnderMouse(true, false), RESULT_DONE);
  EXPECT_STREQ(view->wordMarker.text, "two  words");
  mouseOnLine("  two  words", 6);   // a blank between the words
  EXPECT_EQ(view->markWordUnderMouse(false, false), MARK_ONLY_BLANKS);
  EXPECT_EQ(view->wordMarker.firstColumn, -1);
  EXPECT_EQ(view->wordMarker.lastColumn, -1);
  view->hover.lastMouseX = -1;
  EXPECT_EQ(view->markWordUnderMouse(false, false), MARK_NOT_ON_TEXT);
  view->clearWordMarker();
  EXPECT_EQ(view->wordMarker.line, -1);
}

TEST_F(Jumps, FileTextIsTextOfANamedFile) {
  mouseOnLine("tiny", 0);
  EXPECT_TRUE(view->isMouseOverFileText());
  view->hover.lastMouseY = -1;
  EXPECT_FALSE(view->isMouseOverFileText());
}
