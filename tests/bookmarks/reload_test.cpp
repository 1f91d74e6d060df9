// Bookmarks, the history and the filter modes across a real reload of
// changed files: the reload scan brackets its rebuild with the
// RebuildBookmarks calls and the filter-mode memory.
#include <gtest/gtest.h>

#include <string>

#include "bookmarks_fixture.h"
#include "lib/result.h"
#include "search/codepage.h"
#include "support/testport.h"
#include "text/filtermode.h"
#include "text/load_fixture.h"

using namespace bookmarktest;

namespace {

std::string numberedLinesFromTo(const std::string& stem, int from, int to) {
  std::string out;
  for (int i = from; i <= to; i++) out += stem + " " + std::to_string(i) + "\n";
  return out;
}

// Files a (120 lines) and b (20 lines) in a folder, loaded; the view is view 0.
struct ReloadedBookmarks : LoadTest {
  std::unique_ptr<BookmarkSetting> setting;

  void SetUp() override {
    LoadTest::SetUp();
    store.classifier = &codePageSignatures();   // the searches for the bookmarks' lines go by the signatures
    setting.reset(new BookmarkSetting(view.get()));
    port.sleep = [](int32_t) {};
    view->rows = 40;
    view->clientH = 400;
    view->lineHeight = 10;
    view->charWidth = 8;
    view->clientW = 640;
    dir.write("tree/a.txt", numberedLinesFromTo("a", 1, 120));
    dir.write("tree/b.txt", numberedLinesFromTo("b", 1, 20));
    ASSERT_EQ(view->loadTexts(path("tree").c_str(), 0, nullptr), 0);
    ASSERT_EQ(store.getTextCount(), 3u);
  }
  void TearDown() override {
    setting.reset();
    LoadTest::TearDown();
  }
  int32_t line(const std::string& text) { return lineOf(store, text); }
  // New lines above the old ones: the files are longer, so they reload.
  void insertLinesAboveAll() {
    dir.write("tree/a.txt", numberedLinesFromTo("new a", 1, 5) + numberedLinesFromTo("a", 1, 120));
    dir.write("tree/b.txt", numberedLinesFromTo("new b", 1, 3) + numberedLinesFromTo("b", 1, 20));
    ASSERT_EQ(view->reloadScan(0, nullptr, nullptr, 0, false), 2);
  }
};

}  // namespace

TEST_F(ReloadedBookmarks, EveryBookmarkOfAFullListKeepsItsLineWhenLinesComeInAbove) {
  for (int32_t i = 0; i < BOOKMARK_LIST_SLOTS - 2; i++) {
    testBookmarks().selected = i - 1;
    ASSERT_EQ(addBookmark(*view, line("a " + std::to_string(i + 11)), 0), RESULT_DONE) << i;
  }
  testBookmarks().selected = BOOKMARK_LIST_SLOTS - 3;
  ASSERT_EQ(addBookmark(*view, line("b 7"), 0), RESULT_DONE);
  ASSERT_EQ(addBookmark(*view, line("b 20"), 0), RESULT_DONE);
  ASSERT_EQ(testBookmarks().count(), BOOKMARK_LIST_SLOTS);
  insertLinesAboveAll();
  for (int32_t i = 0; i < BOOKMARK_LIST_SLOTS - 2; i++)
    EXPECT_EQ(trimmedLine(store, testBookmarks().slots[i].spotLine), "a " + std::to_string(i + 11)) << "slot " << i;
  EXPECT_EQ(trimmedLine(store, testBookmarks().slots[98].spotLine), "b 7");
  EXPECT_EQ(trimmedLine(store, testBookmarks().slots[99].spotLine), "b 20");
  for (int32_t i = 0; i < BOOKMARK_LIST_SLOTS; i++) EXPECT_EQ(testBookmarks().slots[i].lost, 0) << i;
}

TEST_F(ReloadedBookmarks, AFilteredViewStaysFilteredAcrossAReload) {
  copyString(view->search.state.findExpr.maskText, "b 1", SEARCH_MASK_SIZE);
  view->compileSearch(false);
  view->toggleFilterMode(FILTER_MODE_FILTERED, true, 1);
  ASSERT_EQ(view->getFilterMode(), 1);
  int32_t before = view->search.state.hitCount;
  dir.write("tree/b.txt", numberedLinesFromTo("b", 1, 20) + "b 1 more\n");
  ASSERT_EQ(view->reloadScan(0, nullptr, nullptr, 0, false), 1);
  EXPECT_EQ(view->getFilterMode(), 1) << "entered again after the reload";
  EXPECT_EQ(view->search.state.hitCount, before + 1) << "built over the reloaded text";
  EXPECT_EQ(view->filter.rememberedFilterMode, 0);
}

// A position is kept as its text and its line in that text: lines that come
// in above it in an earlier text move its global line, not its place.
TEST_F(ReloadedBookmarks, AStoredPositionSurvivesLinesInsertedAboveIt) {
  ASSERT_EQ(vlConfig.setString(OPT_HISTORY_STEPS, "5"), 0);
  view->search.state.topLine = line("b 10");
  setUndo(*view, "test");
  view->search.state.topLine = line("a 3");
  dir.write("tree/a.txt", numberedLinesFromTo("new a", 1, 5) + numberedLinesFromTo("a", 1, 120));
  ASSERT_EQ(view->reloadScan(0, nullptr, nullptr, 0, false), 1);
  ASSERT_EQ(useUndo(*view, false), 1);
  EXPECT_EQ(trimmedLine(store, view->search.state.topLine), "b 10");
  ASSERT_EQ(useRedo(*view, false), 1);
  EXPECT_EQ(trimmedLine(store, view->search.state.topLine), "new a 3") << "the reload kept the top line's place in its text";
}
