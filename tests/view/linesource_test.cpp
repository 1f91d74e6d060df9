// The line sources of a view: which of store, filtered list and editor
// answers for which flags, the answers beyond the ends, the clamps, and the
// horizontal offset that keeps an editing cursor in sight.
#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

#include "support/testsurroundings.h"
#include "search/codepage.h"
#include "settings/messagelog.h"
#include "settings/optiontable.h"
#include "support/fixtures.h"
#include "text/textstore.h"
#include "view/view.h"

namespace {
void feedLineSource(TextStore& store, const std::vector<std::string>& lines) {
  for (const std::string& line : lines) ASSERT_EQ(store.addLine(line.c_str(), true), 0) << line;
  // The load is finished only after the last line. A failed ASSERT leaves just this helper, so the
  // calling test runs on.
  ASSERT_EQ(store.finishLoad(), 0);
}

// Header block (2 lines), a.txt (4 lines), b.txt (3 lines).
void feedTwoLineSourceFiles(TextStore& store) {
  // The tests rely on these global line numbers: 0 and 1 are the header, 2 to 5 belong to a.txt
  // with "alpha" at 4, and b.txt starts at 6 with "beta" at 8.
  feedLineSource(store, {":snapfile kft,1.0.7,lprefix=:file:,memory", "", ":file:", "a.txt", "alpha", "",
                         ":file:", "b.txt", "beta", ""});
}

std::unique_ptr<View> viewOverLineSource(TextStore& store) {
  initSearchCharClasses(1252);
  // EXPECT is used because ASSERT does not compile in a function that returns a value.
  EXPECT_EQ(vlConfig.resetToDefaults(), 0);
  std::unique_ptr<View> view(new View(testSurroundings()));
  view->load.store = &store;
  return view;
}

// A filtered view of two lines over the view's store.
struct FilteredLines {
  char first[8] = "hit one";
  char second[8] = "hit two";
  char* lines[2] = {first, second};
  // Readers get a byte pointer to an entry and see its low byte: 0x105 reads as 5 and 0x408 as 8.
  // The higher bits show that they are not mixed in.
  uint16_t flags[2] = {0x100 | 5, 0x400 | 8};
  // The view borrows these arrays. Tests declare this object after the view, so it is destroyed
  // first; leave has to run before that, or the view would hold dangling pointers.
  void enter(View& view) {
    view.filter.filterMode = FILTER_MODE_FILTERED;
    view.filter.filteredLines = lines;
    view.filter.filteredFlags = flags;
    view.filter.filteredCount = 2;
  }
  static void leave(View& view) {
    view.filter.filterMode = FILTER_MODE_NONE;
    view.filter.filteredLines = nullptr;
    view.filter.filteredFlags = nullptr;
    view.filter.filteredCount = 0;
  }
};
}  // namespace

TEST(LineSources, AFilteredViewAnswersFromItsListUnlessRawIsAsked) {
  TextStore store{&codePageSignatures()};
  feedTwoLineSourceFiles(store);
  auto view = viewOverLineSource(store);
  FilteredLines filtered;
  filtered.enter(*view);

  EXPECT_STREQ(view->getLineText(1, 0), "hit two");
  EXPECT_STREQ(view->getLineText(2, 0), "[null5]");    // at filteredCount
  EXPECT_STREQ(view->getLineText(-1, 0), "[null5]");   // negative lines are beyond too
  EXPECT_STREQ(view->getLineText(1, 1), store.getLine(1));
  EXPECT_STREQ(view->getLineText(4, 2), "[null5]");     // without an editor, what the user sees: the list
  EXPECT_EQ(*view->getLineFlags(0, 0), 5);
  EXPECT_EQ(*view->getLineFlags(1, 0), 8);
  EXPECT_EQ(*view->getLineFlags(2, 0), 0);   // the empty entry
  // Lines beyond the list share this one zero entry, so it must stay zero for every reader.
  EXPECT_EQ(view->getLineFlags(2, 0), reinterpret_cast<const uint8_t*>(view->filter.emptyFlagEntry));
  EXPECT_EQ(view->getLineFlags(4, 1), reinterpret_cast<const uint8_t*>(store.getLineFlags(4)));

  // The 77 shows that the call really writes the flags: a filtered line reports 0 here, although
  // its list entry is 0x105.
  uint32_t flags = 77;
  EXPECT_STREQ(view->getLineTextAndFlags(0, &flags, false), "hit one");
  EXPECT_EQ(flags, 0u);
  EXPECT_STREQ(view->getLineTextAndFlags(2, &flags, false), "[null6]");
  EXPECT_STREQ(view->getLineTextAndFlags(4, &flags, true), store.getLine(4));

  // Writes meant for filtered lines land in the second word, away from readers.
  uint32_t* update = view->getLineFlagsForUpdate(0, false);
  EXPECT_EQ(update, &view->filter.emptyFlagEntry[1]);
  *update = 0xFFFF;
  // Had the write gone to the first word, this line beyond the end would now read 0xFF.
  EXPECT_EQ(*view->getLineFlags(9, 0), 0);
  EXPECT_EQ(view->getLineFlagsForUpdate(4, true), store.getLineFlagsForUpdate(4));

  EXPECT_EQ(view->getLineCount(0), 2);
  EXPECT_EQ(view->getLineCount(2), 2);
  EXPECT_EQ(view->getLineCount(1), store.getLineCount());
  FilteredLines::leave(*view);
  EXPECT_EQ(view->getLineCount(0), store.getLineCount());
  // The line was fed as "alpha"; the store hands it back with a blank at its end.
  EXPECT_STREQ(view->getLineText(4, 0), "alpha ");
  EXPECT_STREQ(view->getShownLineText(4, 2), "alpha ");
  EXPECT_EQ(View::getKindFromFlags(0x12345678u), 0x78);
}

namespace {
const int32_t EDIT_DELTA = 4;
const char* editedLine(View*, int32_t) { return "edited"; }
int32_t lineCountDelta(const View*) { return EDIT_DELTA; }
}  // namespace

TEST(LineSources, AnActiveEditorAnswersOnlyWhenAskedFor) {
  TextStore store{&codePageSignatures()};
  feedTwoLineSourceFiles(store);
  auto view = viewOverLineSource(store);
  KeptSurroundings kept;
  testSurroundings().on.editorLineText = editedLine;
  testSurroundings().on.editorLineCountDelta = lineCountDelta;
  view->editor = reinterpret_cast<Editor*>(view.get());   // any non-null editor; only the surroundings' editor answers read it

  // Only source 2 adds the editor's difference, so the two counts are exactly 4 apart.
  EXPECT_EQ(view->getLineCount(2) - view->getLineCount(0), EDIT_DELTA);
  EXPECT_STREQ(view->getLineText(4, 2), "edited");
  EXPECT_STREQ(view->getShownLineText(4, 2), "edited");
  EXPECT_STREQ(view->getLineText(4, 0), "alpha ");
  EXPECT_STREQ(view->getShownLineText(4, 1), "alpha ");

  // The surroundings still offer their editor answers, so equal counts show that they are asked
  // only while the view has an editor.
  view->editor = nullptr;
  EXPECT_EQ(view->getLineCount(2), view->getLineCount(0));
}

TEST(LineSources, ClampsKeepLinesInsideTheSource) {
  TextStore store{&codePageSignatures()};
  feedTwoLineSourceFiles(store);
  auto view = viewOverLineSource(store);
  int32_t count = store.getLineCount();
  struct Case {
    int32_t line, clamped, clampedEnd;
  } cases[] = {
      {-3, 0, 0}, {0, 0, 0}, {5, 5, 5}, {count - 1, count - 1, count - 1}, {count, count - 1, count},
      {count + 5, count - 1, count},
  };
  // clampLine stops at the last line and clampLineEnd at the count, as an exclusive end may stand
  // one past the last line: count + 5 gives count - 1 and count.
  for (const Case& c : cases) {
    EXPECT_EQ(view->clampLine(c.line), c.clamped) << c.line;
    EXPECT_EQ(view->clampLineEnd(c.line), c.clampedEnd) << c.line;
  }
  // An empty source: every line clamps to 0.
  FilteredLines filtered;
  filtered.enter(*view);
  // The list is emptied while the store keeps its lines, so the clamps must use the shown source.
  // The 0 they return is then not an existing line.
  view->filter.filteredCount = 0;
  for (int32_t line : {-1, 0, 1, 1000}) {
    EXPECT_EQ(view->clampLine(line), 0) << line;
    EXPECT_EQ(view->clampLineEnd(line), 0) << line;
  }
  FilteredLines::leave(*view);
}

TEST(LineSources, AttachingAStoreStartsAtItsTop) {
  TextStore store{&codePageSignatures()};
  feedTwoLineSourceFiles(store);
  auto view = viewOverLineSource(store);
  // A position other than 0, so that the reset by attachStore can be seen.
  view->search.state.topLine = 7;
  view->attachStore(&store);
  EXPECT_EQ(view->load.store, &store);
  EXPECT_EQ(view->filter.filteredCount, store.getLineCount());
  EXPECT_EQ(view->search.state.topLine, 0);
  EXPECT_EQ(view->countTextsMatchingWords("b.txt"), 1);
  // Neither file name holds both words, so a match on one of them is enough.
  EXPECT_EQ(view->countTextsMatchingWords("a b"), 2);
  EXPECT_EQ(view->blockForLine(4, nullptr, nullptr, 1), store.getBlock(1));
  int missing = 0;
  EXPECT_EQ(view->blockIndexForLine(8, &missing), 2);
}

namespace {
bool paneShown(const View*) { return true; }
}  // namespace

TEST(HorizontalOffset, TheEditingCursorStaysInSight) {
  TextStore store{&codePageSignatures()};
  feedTwoLineSourceFiles(store);
  // clientW 800 at 10 pixels a character: 77 usable columns, rows of 20 pixels.
  struct Case {
    const char* what;
    int32_t charWidth, clientW;
    bool pane;
    int32_t buttonX0;   // edit button 3 on rows 2 and 3, 0 none
    // The column counts from the window's left edge, so the offset is added to find the cursor's
    // place in the text. At the plain right edge the limit is offset + 77 - 3: column 76 at offset
    // 0 is 2 past 74, and the offset becomes 2.
    int32_t column, line, offset, expected;
  } cases[] = {
      {"unmeasured font", 0, 800, false, 0, 40, 2, 10, 0},
      {"cursor at the left edge", 10, 800, false, 0, 0, 2, 10, 7},
      {"cursor near the left edge at offset 0", 10, 800, false, 0, 1, 2, 0, 0},
      {"cursor well inside", 10, 800, false, 0, 40, 2, 5, 5},
      {"cursor at the right margin", 10, 800, false, 0, 74, 2, 0, 0},
      {"cursor past the right margin", 10, 800, false, 0, 76, 2, 0, 2},
      {"window too narrow", 10, 40, false, 0, 1, 2, 9, 0},
      {"bookmark pane beside the row", 10, 800, true, 0, 39, 2, 0, 2},
      {"row below the bookmark pane", 10, 800, true, 0, 39, 20, 0, 0},
      {"edit button on the row", 10, 800, false, 500, 49, 2, 0, 2},
      {"edit button too far left counts not", 10, 800, false, 100, 49, 2, 0, 0},
      {"edit button on other rows", 10, 800, false, 500, 49, 6, 0, 0},
  };
  KeptSurroundings kept;
  for (const Case& c : cases) {
    // A new view for each case keeps the edit button of one case from narrowing the next.
    auto view = viewOverLineSource(store);
    view->charWidth = c.charWidth;
    view->clientW = c.clientW;
    view->lineHeight = 20;
    // The pane covers x from 400 down to y 300. Row 2 lies at y 40, so its limit is 400 / 10 - 3 =
    // 37 and column 39 moves the offset by 2; row 20 lies at y 400, below the pane.
    view->painter.paneLeft = 400;
    view->painter.paneBottom = 300;
    testSurroundings().on.showsBookmarkList = c.pane ? paneShown : nullptr;
    // The button at 500 gives the limit 50 - 3 = 47, so column 49 moves the offset by 2. Row 6
    // starts at y 120, clear of it.
    if (c.buttonX0) view->painter.editButtons[3] = ButtonRect{c.buttonX0, c.buttonX0 + 60, 40, 60, 0, 0};
    view->search.state.horizontalOffset = c.offset;
    view->adjustHorizontalOffset(c.column, c.line);
    EXPECT_EQ(view->search.state.horizontalOffset, c.expected) << c.what;
  }
}

TEST(HorizontalOffset, TraceModeLogsTheChange) {
  TextStore store{&codePageSignatures()};
  feedTwoLineSourceFiles(store);
  auto view = viewOverLineSource(store);
  view->charWidth = 10;
  view->clientW = 800;
  view->lineHeight = 20;
  view->search.state.horizontalOffset = 10;
  uint8_t savedTrace = traceMode;
  traceMode = 1;
  // Emptied first, so that the line found below comes from this call.
  clearMessageLog();
  view->adjustHorizontalOffset(0, 0);
  traceMode = savedTrace;
  EXPECT_EQ(view->search.state.horizontalOffset, 7);
  // curu is offset 10 plus column 0, and rmax is 10 + 77 - 3. The new offset leaves three columns
  // before the cursor: 10 - 3 = 7.
  EXPECT_TRUE(logHas("[blue] off.old=10 off.new=7 curu=10 rmax=84"));
}
