// The path-mask file selection and the spot line's block lookup of a state.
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
typedef std::vector<std::string> PathLines;

// Returns void because ASSERT_EQ leaves the function with a plain return. That ends only this
// helper, not the test that called it.
void feed(TextStore& store, const PathLines& lines) {
  for (const std::string& line : lines) ASSERT_EQ(store.addLine(line.c_str(), true), 0) << line;
  ASSERT_EQ(store.finishLoad(), 0);
}

// Header block, then a.txt (2 body lines), b.cpp (1), c.txt (3).
void feedThreeFiles(TextStore& store) {
  feed(store, {":snapfile kft,1.0.7,lprefix=:file:,memory", "",
               ":file:", "a.txt", "one", "two", "",
               ":file:", "b.cpp", "three", "",
               ":file:", "c.txt", "four", "five", "six", ""});
}

// Only copies the mask; nothing is selected until buildPathSelection runs. The view keeps a
// pointer to the store, so the store must outlive it.
std::unique_ptr<View> viewOverPaths(TextStore& store, const char* pathMask) {
  initSearchCharClasses(1252);
  EXPECT_EQ(vlConfig.resetToDefaults(), 0);
  std::unique_ptr<View> view(new View(testSurroundings()));
  view->load.store = &store;
  copyString(view->search.state.pathMask, pathMask, PATH_MASK_SIZE);
  return view;
}

// Any negative answer ends the walk, so an error code looks like the end of the list. Tests of
// errors call the steppers directly.
std::vector<int32_t> selectedBlocks(View& view) {
  std::vector<int32_t> out;
  for (int32_t i = view.fsmnext(-1); i >= 0; i = view.fsmnext(i)) out.push_back(i);
  return out;
}
}  // namespace

TEST(PathSelection, AnEmptyMaskSelectsEveryNamedText) {
  TextStore store{&codePageSignatures()};
  feedThreeFiles(store);
  auto view = viewOverPaths(store, "");
  ASSERT_EQ(view->buildPathSelection(true), 0);
  EXPECT_EQ(selectedBlocks(*view), (std::vector<int32_t>{1, 2, 3}));   // not the unnamed header block
  EXPECT_EQ(view->search.state.selectedFiles, 3);
  EXPECT_EQ(view->search.state.firstSelectedLine, 2);
  // Counts body lines only; with marker, name and closing lines the three blocks would make 15.
  EXPECT_EQ(view->search.state.selectedLines, 2 + 1 + 3);
  EXPECT_FALSE(view->isPathSelected(0));
  EXPECT_TRUE(view->isPathSelected(3));
}

TEST(PathSelection, TheMaskSelectsByName) {
  TextStore store{&codePageSignatures()};
  feedThreeFiles(store);
  // No name holds both "a.txt" and "c.txt", so the AND row can select two files only because AND
  // reads as OR here. An empty selection has -1 as its first line.
  struct Case {
    const char* mask;
    std::vector<int32_t> blocks;
    int32_t firstLine;
  } cases[] = {
      {".txt", {1, 3}, 2},
      {"B.CPP", {2}, 7},
      {"LEND .cpp", {2}, 7},
      {"a.txt AND c.txt", {1, 3}, 2},
      {"nothing", {}, -1},
  };
  for (const Case& c : cases) {
    auto view = viewOverPaths(store, c.mask);
    ASSERT_EQ(view->buildPathSelection(true), 0);
    EXPECT_EQ(selectedBlocks(*view), c.blocks) << c.mask;
    EXPECT_EQ(view->search.state.selectedFiles, (int32_t)c.blocks.size()) << c.mask;
    EXPECT_EQ(view->search.state.firstSelectedLine, c.firstLine) << c.mask;
  }
}

// Block 0 has no name here either, but it is the store's only text, so it is selected where a
// header block would not be.
TEST(PathSelection, ASingleUnnamedTextIsSelected) {
  TextStore store{&codePageSignatures()};
  feed(store, {"plain text", "without a header"});
  ASSERT_EQ(store.getTextCount(), 1u);
  auto view = viewOverPaths(store, "");
  ASSERT_EQ(view->buildPathSelection(true), 0);
  EXPECT_EQ(selectedBlocks(*view), (std::vector<int32_t>{0}));
}

TEST(PathSelection, SteppersWalkBothWays) {
  TextStore store{&codePageSignatures()};
  feedThreeFiles(store);
  auto view = viewOverPaths(store, ".txt");
  ASSERT_EQ(view->buildPathSelection(true), 0);
  // Any negative start means "before the first block", not just -1.
  EXPECT_EQ(view->fsmnext(-5), 1);
  EXPECT_EQ(view->fsmnext(1), 3);
  EXPECT_EQ(view->fsmnext(3), -1);
  EXPECT_EQ(view->fsmprev(3), 1);
  EXPECT_EQ(view->fsmprev(1), -1);
  EXPECT_EQ(view->fsmprev(0), -1);
  clearMessageLog();
  // Four blocks have the indexes 0 to 3, so 4 is out of range and gives an error code, unlike the
  // -1 for a walk that has ended.
  EXPECT_EQ(view->fsmnext(4), -6);
  EXPECT_TRUE(logHas("fsn-6"));
  EXPECT_EQ(view->fsmprev(4), -6);
  EXPECT_TRUE(logHas("fsp-6"));
  EXPECT_TRUE(view->isPathSelected(99));   // outside the table counts as selected
  EXPECT_TRUE(logHas("fsi-2"));
}

TEST(PathSelection, UnbuiltOrOutdatedSelectionsAreRefused) {
  TextStore store{&codePageSignatures()};
  feedThreeFiles(store);
  auto view = viewOverPaths(store, "");
  clearMessageLog();
  EXPECT_EQ(view->fsmnext(-1), -3);
  EXPECT_TRUE(logHas("fsn-3"));
  EXPECT_TRUE(view->isPathSelected(0));
  EXPECT_TRUE(logHas("fsi-1"));

  ASSERT_EQ(view->buildPathSelection(true), 0);
  ASSERT_EQ(store.addLine(":file:", true), 0);   // a fourth text arrives
  ASSERT_EQ(store.addLine("d.txt", true), 0);
  ASSERT_EQ(store.addLine("", true), 0);
  ASSERT_EQ(store.finishLoad(), 0);
  // The selection was built for 4 blocks and the store now has 5; the message names the present
  // count first.
  EXPECT_EQ(view->fsmnext(-1), -4);
  EXPECT_TRUE(logHas("[error] error: fsmnext: fnum difference 5 4"));
  EXPECT_EQ(view->fsmprev(2), -4);
  EXPECT_TRUE(logHas("fsmprev: fnum difference 5 4"));

  // Building again with the same mask notices the new count.
  clearMessageLog();
  ASSERT_EQ(view->buildPathSelection(false), 0);
  EXPECT_TRUE(logHas("[blue] fnum diff"));
  EXPECT_EQ(view->search.state.selectedFiles, 4);
  // Unchanged mask and store: nothing is rebuilt.
  view->search.state.selectedFiles = 77;
  ASSERT_EQ(view->buildPathSelection(false), 0);
  EXPECT_EQ(view->search.state.selectedFiles, 77);
  // A stale mark forces a rebuild.
  view->invalidatePathSelection();
  ASSERT_EQ(view->buildPathSelection(false), 0);
  EXPECT_EQ(view->search.state.selectedFiles, 4);
}

TEST(StateBlock, TheSpotLinesBlockIsLookedUpAndCached) {
  TextStore store{&codePageSignatures()};
  feedThreeFiles(store);
  ViewState state{};
  state.spotLine = 8;
  TextBlock* block = state.getCurrentBlock(&store, true);
  ASSERT_NE(block, nullptr);
  EXPECT_STREQ(block->getFileName(), "b.cpp");
  EXPECT_EQ(state.blockIndex, 2);
  EXPECT_EQ(state.cachedBlock, block);
  // With the cache allowed the cached block is answered as it is.
  state.spotLine = 12;
  EXPECT_EQ(state.getCurrentBlock(&store, true), block);
  EXPECT_STREQ(state.getCurrentBlock(&store, false)->getFileName(), "c.txt");

  clearMessageLog();
  state.spotLine = 500;
  EXPECT_EQ(state.getCurrentBlock(&store, false), nullptr);
  // A failed lookup also clears the cache, so the block found earlier does not linger there.
  EXPECT_EQ(state.cachedBlock, nullptr);
  EXPECT_TRUE(logHas("[error] error: fatal: missing text struct for line 500"));
}
