// Re-anchoring: the text of a read bookmark found by its name or the tail of
// it, the nearby search in both directions, the blank-insensitive match, the
// global search with and without asking, the empty title, and the two
// RebuildBookmarks calls around a rebuild of the store.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "bookmarks_fixture.h"
#include "lib/result.h"
#include "search/codepage.h"
#include "text/snapstream.h"

using namespace bookmarktest;

namespace {

// Numbers from 1, so the line "x 10" of a list stands at index 9; the tests below write their
// indexes as 10 - 1 for that reason.
std::vector<std::string> numbered(const std::string& stem, int count) {
  std::vector<std::string> lines;
  for (int i = 1; i <= count; i++) lines.push_back(stem + " " + std::to_string(i));
  return lines;
}

// Each test calls load first, since neither the view nor the bookmark setting exists before it.
// The name of the text a bookmark belongs to is not part of the bookmark here: tests write it to
// testBookmarks().subfileName and pass the line within that text to anchorBookmark.
class Anchoring : public testing::Test {
 protected:
  TextStore store{&codePageSignatures()};
  std::unique_ptr<View> view;
  std::unique_ptr<BookmarkSetting> setting;

  void load(const SnapStream& stream) {
    loadSnapStream(store, stream);
    view = viewOver(store);
    view->setSubfileFlags(true, false);
    setting.reset(new BookmarkSetting(view.get()));
  }
  // The setting was made with the view, so it is released first, while view and store are still
  // there.
  void TearDown() override { setting.reset(); }
  // A bookmark as a set file gives it: its line text and its title.
  Bookmark readBookmark(const std::string& lineText, const std::string& title) {
    Bookmark bookmark = {};
    // All other fields stay zero, spotLine included; anchorBookmark fills in the place.
    bookmark.valid = 1;
    copyString(bookmark.lineText, lineText.c_str(), STATE_TEXT_CHARS + 1);
    copyString(bookmark.remarkText, title.c_str(), STATE_TEXT_CHARS + 1);
    return bookmark;
  }
};

}  // namespace

// With exact set the whole line has to agree, otherwise it is enough that the line contains the
// text. Blanks are ignored altogether, not just collapsed, so "intx=1;" equals "  int x = 1;".
TEST(BookmarkText, BlanksAndTabsDoNotCount) {
  struct Case {
    const char* line;
    const char* text;
    bool exact;
    bool matches;
  } cases[] = {
      {"int  x =\t1; ", "int x = 1;", true, true},
      {"  int x = 1;", "intx=1;", true, true},
      {"int x = 1; // more", "int x = 1;", true, false},
      {"int x = 1; // more", "x = 1", false, true},
      {"anything", "", false, false},   // an empty title matches nothing
      {"   ", "", true, true},           // an empty line text is a blank line
      {"y = 2;", "x", false, false},
  };
  for (const Case& c : cases)
    EXPECT_EQ(compareIgnoringWhitespace(c.line, c.text, c.exact), c.matches) << c.line << " / " << c.text;
}

// One name has to be the tail of the other, starting at a folder boundary.
// "D:\old\work\docs\a.txt" and the loaded "C:\work\docs\a.txt" share an ending, but neither is the
// tail of the other; "s\a.txt" is a tail that starts in the middle of "docs".
TEST_F(Anchoring, AFileLoadedFromAnotherFolderIsFoundByTheTailOfItsName) {
  load(SnapStream().file("notes\\b.txt", numbered("b", 5)).file("C:\\work\\docs\\a.txt", numbered("a", 5)));
  struct Case {
    const char* stored;
    int result;
    const char* line;   // where the bookmark ends up
  } cases[] = {
      {"C:\\WORK\\docs\\a.txt  ", BOOKMARK_FOUND, "a 3"},   // case and trailing blanks do not count
      {"docs\\a.txt", BOOKMARK_FOUND, "a 3"},
      {"C:\\old\\notes\\b.txt", BOOKMARK_FOUND, "b 3"},   // the loaded name is the tail
      {"D:\\old\\work\\docs\\a.txt", BOOKMARK_FILE_NOT_LOADED, ""},
      {"s\\a.txt", BOOKMARK_FILE_NOT_LOADED, ""},
  };
  for (const Case& c : cases) {
    copyString(testBookmarks().subfileName, c.stored, BOOKMARK_SUBFILE_NAME_SIZE);
    // Errors and log are emptied for each case, so that the checks below cannot be met by what an
    // earlier case left.
    clearRecentErrors();
    clearMessageLog();
    Bookmark bookmark = readBookmark(c.line, "");
    EXPECT_EQ(anchorBookmark(*view, bookmark, 4), c.result) << c.stored;   // prefix, name, a 1, a 2, a 3
    if (c.result == BOOKMARK_FOUND) {
      EXPECT_EQ(trimmedLine(store, bookmark.spotLine), c.line) << c.stored;
    } else {
      EXPECT_TRUE(logHas("[note] bookmark lost, file not present:")) << c.stored;
      // A bookmark whose file is missing goes to the first line of block 0; the loaded files are
      // the blocks from 1 on.
      EXPECT_EQ(bookmark.spotLine, store.getBlock(0)->firstLine);
      EXPECT_TRUE(hasRecentErrors());
    }
  }
}

TEST_F(Anchoring, AMovedLineIsFoundAtTheNearerPlaceAndTheLowerOneAtEqualDistances) {
  // "target" was line 10 of the text; it now stands 3 lines up and 5 lines down.
  std::vector<std::string> lines = numbered("x", 20);
  lines[10 - 1 - 3] = "target";
  lines[10 - 1 + 5] = "target";
  std::vector<std::string> even = numbered("y", 20);
  even[10 - 1 - 4] = "target";
  even[10 - 1 + 4] = "target";
  load(SnapStream().file("a.txt", lines).file("b.txt", even));
  copyString(testBookmarks().subfileName, "a.txt", BOOKMARK_SUBFILE_NAME_SIZE);
  Bookmark moved = readBookmark("target", "");
  ASSERT_EQ(anchorBookmark(*view, moved, 11), BOOKMARK_FOUND);   // prefix and name lines first
  EXPECT_EQ(moved.spotLine, lineOf(store, "x 10") - 3);
  copyString(testBookmarks().subfileName, "b.txt", BOOKMARK_SUBFILE_NAME_SIZE);
  Bookmark tied = readBookmark("target", "");
  ASSERT_EQ(anchorBookmark(*view, tied, 11), BOOKMARK_FOUND);
  EXPECT_EQ(tied.spotLine, lineOf(store, "y 10") + 4);
  EXPECT_EQ(tied.topLine, tied.spotLine - 10) << "a quarter of the view above it (10 rows without a line height)";
}

TEST_F(Anchoring, ALineThatDiffersOnlyInBlanksIsFoundAtItsOldPlace) {
  std::vector<std::string> lines = numbered("x", 10);
  lines[4] = "if (a)\t{  return b; }";
  load(SnapStream().file("a.txt", lines));
  copyString(testBookmarks().subfileName, "a.txt", BOOKMARK_SUBFILE_NAME_SIZE);
  Bookmark bookmark = readBookmark("if (a) { return b; }", "");
  ASSERT_EQ(anchorBookmark(*view, bookmark, 6), BOOKMARK_FOUND);
  EXPECT_EQ(bookmark.spotLine, lineOf(store, "x 4") + 1);
}

TEST_F(Anchoring, AnUnknownLineIsLostAndAnEmptyTitleKeepsTheBookmarkAtItsLine) {
  load(SnapStream().file("a.txt", numbered("x", 10)));
  copyString(testBookmarks().subfileName, "a.txt", BOOKMARK_SUBFILE_NAME_SIZE);
  // With 2 the whole store is searched without a question.
  liveConfig.farBookSearch = 2;
  Bookmark untitled = readBookmark("gone", "");
  EXPECT_EQ(anchorBookmark(*view, untitled, 5), BOOKMARK_FOUND);
  EXPECT_EQ(trimmedLine(store, untitled.spotLine), "x 4");
  Bookmark titled = readBookmark("gone", "nowhere at all");
  clearMessageLog();
  EXPECT_EQ(anchorBookmark(*view, titled, 5), BOOKMARK_NOT_FOUND);
  EXPECT_TRUE(logHas("[note] bookmark text not found anywhere:"));
  // Without a name and with the subfile flags off, the line number counts through the whole store;
  // the line count itself is one past the last valid line.
  testBookmarks().subfileName[0] = '\0';
  view->setSubfileFlags(false, false);
  Bookmark beyond = readBookmark("x 1", "");
  EXPECT_EQ(anchorBookmark(*view, beyond, store.getLineCount()), BOOKMARK_NOT_FOUND);
  EXPECT_TRUE(logHas("[note] bookmark lost, no such line:"));
}

TEST_F(Anchoring, TheQuestionBeforeAGlobalSearchComesOnlyOverALargeStore) {
  load(SnapStream().file("a.txt", numbered("x", 10)).file("b.txt", {"far away"}));
  copyString(testBookmarks().subfileName, "a.txt", BOOKMARK_SUBFILE_NAME_SIZE);
  // With 1 the global search asks first, but only when the store has more lines than
  // farBookSearchLimit.
  liveConfig.farBookSearch = 1;
  Bookmark bookmark = readBookmark("gone", "far away");
  EXPECT_EQ(anchorBookmark(*view, bookmark, 5), BOOKMARK_FOUND);
  EXPECT_EQ(questions->asked, 0) << "100,000 lines or fewer: no question";
  EXPECT_EQ(trimmedLine(store, bookmark.spotLine), "far away");

  // The two files hold eleven lines of text, more than this limit, so the same search now asks,
  // and the refusal leaves the bookmark unfound.
  liveConfig.farBookSearchLimit = 5;
  questions->answer = false;
  Bookmark declined = readBookmark("gone", "far away");
  EXPECT_EQ(anchorBookmark(*view, declined, 5), BOOKMARK_NOT_FOUND);
  EXPECT_EQ(questions->asked, 1);
  EXPECT_NE(questions->lastText.find("\"far away\""), std::string::npos) << questions->lastText;
  EXPECT_EQ(liveConfig.farBookSearch, 0) << "no: off for the rest of the run";
}

// ---- around a rebuild ---------------------------------------------------------------------------

TEST_F(Anchoring, AVanishedLineIsLostEvenWithAnEmptyTitle) {
  load(SnapStream().file("a.txt", numbered("a", 30)));
  int32_t line = lineOf(store, "a 12");
  // Searched near its place only, it stays in its text; searched everywhere
  // too, it goes to the top.
  struct Case {
    uint8_t farSearch;
    int32_t expectedLine;
  } cases[] = {{0, store.getBlock(1)->firstLine}, {2, 0}};
  for (const Case& c : cases) {
    // Empties the slots so that the bookmark of the second round lands in slot 0 again.
    testBookmarks().clearSlots();
    liveConfig.farBookSearch = c.farSearch;
    // The line is changed in place in the store, with its length and all line numbers kept. The
    // first round leaves 'z' there, so each round starts by putting the 'a' back.
    char* text = const_cast<char*>(store.getLine(line));
    text[0] = 'a';
    ASSERT_EQ(addBookmark(*view, line, 0), RESULT_DONE);
    ASSERT_STREQ(testBookmarks().slots[0].remarkText, "") << "no phrase: an empty title";
    // The bookmark is added and this call made while the line still reads "a 12"; the change that
    // follows plays the part of the rebuild.
    anchorBookmarksBeforeReload(*view);
    text[0] = 'z';   // the line is gone
    reanchorBookmarksAfterReload(*view, true);
    EXPECT_EQ(testBookmarks().slots[0].lost, 1) << "farbooksearch " << (int)c.farSearch;
    EXPECT_EQ(testBookmarks().slots[0].spotLine, c.expectedLine) << "farbooksearch " << (int)c.farSearch;
  }
}

// Both files hold the same lines, so "a 4" exists twice and an anchor looked up in the wrong text
// would end in a.txt without any other sign of it.
TEST_F(Anchoring, TheTextIsLookedUpByItsIndexAfterARebuild) {
  load(SnapStream().file("a.txt", numbered("a", 10)).file("b.txt", numbered("a", 10)));
  // The lookup starts at block 2, which is b.txt, to get past the "a 4" of a.txt.
  int32_t inB = lineOf(store, "a 4", store.getBlock(2)->firstLine);
  ASSERT_EQ(addBookmark(*view, inB, 0), RESULT_DONE);
  anchorBookmarksBeforeReload(*view);
  // A pointer left from before the rebuild, to another text, is never followed.
  testBookmarks().slots[0].cachedBlock = store.getBlock(1);
  reanchorBookmarksAfterReload(*view, true);
  EXPECT_EQ(testBookmarks().slots[0].spotLine, inB);
  EXPECT_EQ(testBookmarks().slots[0].cachedBlock, store.getBlock(2));
}

TEST_F(Anchoring, RemarksAreNeverSearchedNorLost) {
  load(SnapStream().file("a.txt", numbered("a", 10)));
  // The remark takes its text from the view's search mask, as the last check shows; the 1 passed
  // to addBookmark makes it a remark instead of a line bookmark.
  copyString(view->search.state.findExpr.maskText, "heading", SEARCH_MASK_SIZE);
  ASSERT_EQ(addBookmark(*view, 0, 1), RESULT_DONE);
  // A copy, so the two direct searches cannot alter the slot that the rebuild calls work on
  // afterwards.
  Bookmark remark = testBookmarks().slots[0];
  EXPECT_EQ(searchBookmarkNearby(*view, "reload", remark, true, true), BOOKMARK_FOUND);
  EXPECT_EQ(searchBookmarkEverywhere(*view, "reload", remark, true, true), BOOKMARK_FOUND);
  anchorBookmarksBeforeReload(*view);
  reanchorBookmarksAfterReload(*view, true);
  EXPECT_EQ(testBookmarks().slots[0].lost, 0);
  EXPECT_STREQ(testBookmarks().slots[0].remarkText, "heading");
}

TEST_F(Anchoring, OpeningEmptiesTheList) {
  load(SnapStream().file("a.txt", numbered("a", 10)));
  ASSERT_EQ(addBookmark(*view, lineOf(store, "a 3"), 0), RESULT_DONE);
  // Moved off 0 first, so that the return to the top can be seen.
  view->search.state.spotLine = 5;
  clearTextsAndBookmarks(*view);
  EXPECT_EQ(testBookmarks().count(), 0);
  EXPECT_EQ(testBookmarks().selected, -1);
  EXPECT_EQ(store.getTextCount(), 0u);
  EXPECT_EQ(view->search.state.spotLine, 0);
}
