// The bookmark list as clipboard text: its lines, a round trip of titles
// with brackets, the 100-bookmark limit, LF-only text and a last line
// without a line end, a bad paste that leaves the list, and a copy that
// has to cut.
#include <gtest/gtest.h>

#include <cstdlib>
#include <cstring>

#include "setfiles_fixture.h"
#include "text/clipboard.h"

using namespace bookmarktest;

namespace {

// The list is turned into text and back, and each step is checked against the shared
// testBookmarks() list. Copying writes a header and one line per bookmark, a title followed by its
// line and file or by a remark sign, to the clipboard, from where clipboardText() takes it as a
// string. Importing takes such text, mostly built by listText(), finds the store line for each
// reference and replaces the list only when the text can be read throughout. The clipboard holds
// the expected text only after a copy, so reading it comes second.
std::string clipboardText() {
  int32_t rc = 0;
  num size = 0;
  char* text = clipboard.getText(&rc, true, &size, false);
  // The text is copied before the buffer is freed, and a null result becomes an empty string.
  std::string copy = text ? text : "";
  free(text);
  return copy;
}

// Every line gets the line end, the header too, so an empty list of lines still gives a complete
// header line.
std::string listText(const std::vector<std::string>& lines, const char* lineEnd = "\r\n") {
  std::string text = std::string(BOOKMARK_LIST_HEADER_START) + "1.0" + lineEnd;
  for (const std::string& line : lines) text += line + lineEnd;
  return text;
}

}  // namespace

TEST_F(SetFiles, EachBookmarkIsALineOfTitleLineAndFile) {
  mark("see [this] here");
  copyString(testBookmarks().slots[0].remarkText, "see [this]", STATE_TEXT_SIZE);
  ASSERT_EQ(addBookmark(*view, 0, 1), 0);   // a spacer
  // The common folder length cuts the shared start of the path, which leaves the bare file name.
  // The line number counts from 1 within that file.
  formatBookmarkLine(*view, testBookmarks().slots[0], getCommonFolderLength(*view));
  EXPECT_STREQ(testBookmarks().lineBuffer, "see [this] [ line 1 in notes.txt ]");
  formatBookmarkLine(*view, testBookmarks().slots[1], 0);
  // The blank before the bracket separates title and reference, and it stays even when the title
  // is empty.
  EXPECT_STREQ(testBookmarks().lineBuffer, " [ remark ]");
  view->setSubfileFlags(false, false);   // no file records: the base path names the line
  formatBookmarkLine(*view, testBookmarks().slots[0], 0);
  // Without file records the number is the global line number, as spotLine holds it.
  EXPECT_EQ(std::string(testBookmarks().lineBuffer),
            "see [this] [ line " + std::to_string(testBookmarks().slots[0].spotLine) + " in " + base + " ]");
}

TEST_F(SetFiles, ACopiedListPastesBackWithItsTitles) {
  mark("a [bracketed] title line");
  mark("ends in blanks");
  // Brackets inside a title test that the reference is found at the end of the line, not at the
  // first bracket.
  copyString(testBookmarks().slots[0].remarkText, "a [bracketed] title", STATE_TEXT_SIZE);
  copyString(testBookmarks().slots[1].remarkText, "ends in blanks   ", STATE_TEXT_SIZE);
  view->search.state.findExpr.maskText[0] = '\0';
  copyString(view->search.state.findExpr.maskText, "a heading", SEARCH_MASK_SIZE);
  ASSERT_EQ(addBookmark(*view, 0, 1), 0);
  ASSERT_EQ(copyBookmarksToClipboard(*view), 0);
  EXPECT_STREQ(view->status.statusText, "Bookmark list copied to clipboard.");
  std::string text = clipboardText();
  // Three blanks of the title and the separating one make four before the bracket. On the way back
  // they all go, so the title returns as "ends in blanks".
  EXPECT_EQ(text, listText({"a [bracketed] title [ line 2 in notes.txt ]", "ends in blanks    [ line 3 in notes.txt ]",
                            "a heading [ remark ]"}));
  // The global line numbers are kept here because clearing the slots loses them, while the text
  // only has numbers within a file.
  std::vector<int32_t> lines = {testBookmarks().slots[0].spotLine, testBookmarks().slots[1].spotLine};
  testBookmarks().clearSlots();
  testBookmarks().changed = false;
  EXPECT_EQ(importBookmarks(*view, text.c_str()), 0);
  ASSERT_EQ(testBookmarks().count(), 3);
  EXPECT_STREQ(testBookmarks().slots[0].remarkText, "a [bracketed] title");
  EXPECT_STREQ(testBookmarks().slots[1].remarkText, "ends in blanks");
  EXPECT_STREQ(testBookmarks().slots[2].remarkText, "a heading");
  EXPECT_EQ(testBookmarks().slots[2].isRemark, 1);
  EXPECT_EQ(testBookmarks().slots[0].spotLine, lines[0]);
  EXPECT_EQ(testBookmarks().slots[1].spotLine, lines[1]);
  EXPECT_TRUE(testBookmarks().changed);
}

TEST_F(SetFiles, AnImportTakesLfLinesALastLineAndAtMostAHundred) {
  std::vector<std::string> many;
  for (int i = 0; i < 150; i++) many.push_back("alpha " + std::to_string(i % 20 + 1) + " [ line 1 in alpha.txt ]");
  EXPECT_EQ(importBookmarks(*view, listText(many).c_str()), 0);
  EXPECT_EQ(testBookmarks().count(), 100);
  EXPECT_EQ(testBookmarks().slots[99].spotLine, lineOf(store, "alpha 20"));

  std::string lfOnly = listText({"beta 4 [ line 4 in beta.txt ]", "a heading [ remark ]"}, "\n");
  lfOnly += "alpha 1 [ line 1 in alpha.txt ]";
  // An import replaces the list and does not add to it, so the 100 bookmarks from before are gone.
  EXPECT_EQ(importBookmarks(*view, lfOnly.c_str()), 0);
  ASSERT_EQ(testBookmarks().count(), 3);
  EXPECT_EQ(testBookmarks().slots[0].spotLine, lineOf(store, "beta 4"));
  EXPECT_STREQ(testBookmarks().slots[1].remarkText, "a heading");
  EXPECT_EQ(testBookmarks().slots[2].spotLine, lineOf(store, "alpha 1"));
}

TEST_F(SetFiles, ABadPasteLeavesTheListAndSaysWhy) {
  mark("alpha 7");
  const struct {
    std::string text;
    int result;
    const char* error;
  } cases[] = {
      {std::string(BOOKMARK_LIST_HEADER_START) + "1.0", 9, "bookmark import error: wrong format, missing line end"},
      {listText({"short"}), 16, "bookmark import error: line too short:"},
      {listText({"no reference at all"}), 32, "missing \"[ \""},
      {listText({"x [ lines 5 in a.txt ]"}), 32, "missing \"[ line\""},
      {listText({"x [ line 5 at a.txt ]"}), 32, "missing \" in \""},
      {listText({"x [ line 5 in a.txt"}), 32, "missing \" ]\""},
      // One bad line among good ones: the list stays as it was all the same.
      {listText({"alpha 1 [ line 1 in alpha.txt ]", "short", "beta 2 [ line 2 in beta.txt ]"}), 16,
       "bookmark import error: line too short:"},
      {listText({"beta 2 [ line 2 in beta.txt ]", "a heading [ remark ]", "no reference at all"}), 32,
       "missing \"[ \""},
  };
  // Marking set this flag, so it is cleared to show that a failed import does not set it.
  testBookmarks().changed = false;
  for (const auto& c : cases) {
    // The result tells the kind of error: 9 for a header without a line end, 16 for a line that is
    // too short, 32 for a broken reference.
    EXPECT_EQ(importBookmarks(*view, c.text.c_str()), c.result) << c.text;
    ASSERT_EQ(testBookmarks().count(), 1) << c.text;
    EXPECT_EQ(testBookmarks().slots[0].spotLine, lineOf(store, "alpha 7")) << c.text;
    EXPECT_EQ(testBookmarks().selected, 0) << c.text;
    EXPECT_FALSE(testBookmarks().changed) << c.text;
    // Only the first 40 characters are compared, so the longest message is checked up to "wrong
    // format, mis" and the others in full.
    EXPECT_NE(recentErrorsText().find(std::string(c.error).substr(0, 40)), std::string::npos)
        << c.text << ": " << recentErrorsText();
  }
  // The header alone is an empty list.
  EXPECT_EQ(importBookmarks(*view, listText({}).c_str()), 0);
  EXPECT_EQ(testBookmarks().count(), 0);
  // A bookmark of a file that is not loaded stays, lost.
  EXPECT_EQ(importBookmarks(*view, listText({"gone [ line 1 in gamma.txt ]"}).c_str()), 64);
  // The result 64 reports the missing file, yet the import went through and replaced the list.
  ASSERT_EQ(testBookmarks().count(), 1);
  EXPECT_EQ(testBookmarks().slots[0].lost, 1);
}

TEST_F(SetFiles, ACopyThatMustCutSaysHowManyFit) {
  for (int i = 0; i < 40; i++) mark("alpha " + std::to_string(i % 20 + 1));
  // A line then takes about 426 bytes: 400 of title, 24 of reference and 2 of line end. 23 of them
  // need some 9800, and one more would pass the limit checked below.
  for (int i = 0; i < 40; i++) copyString(testBookmarks().slots[i].remarkText, std::string(400, 't').c_str(), STATE_TEXT_SIZE);
  ASSERT_EQ(copyBookmarksToClipboard(*view), 0);
  std::string text = clipboardText();
  EXPECT_LE(text.size(), 9901u);
  size_t lines = 0;
  for (char c : text) lines += c == '\n';
  // The header ends in a line feed as well, hence one more than the bookmarks that fit.
  EXPECT_EQ(lines, 1u + 23u);
  EXPECT_STREQ(view->status.statusText, "Bookmark list copied to clipboard, only the first 23 of 40 bookmarks fit.");
}
