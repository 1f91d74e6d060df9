// The clipboard word-group match: words of a line found in the clipboard
// text and not found, case folding, long words, words at the end of a long
// row, and switching it on and off with its refusals.
#include <gtest/gtest.h>

#include <cstring>
#include <string>

#include "search/codepage.h"
#include "text/clipboard.h"
#include "view/clipwords.h"
#include "view/typingtest.h"
#include "view/view.h"
#include "view/viewset.h"

using namespace typingtest;

namespace {

// The attributes as letters: F found, M missing, . untouched.
std::string marks(const ClipWordSet& set, const CharMap& fold, const std::string& line, int32_t cells) {
  // The marking writes straight into this string, so it needs one character for each cell of the
  // line.
  std::string attrs(line.size(), '.');
  markClipWordCells(set, fold, line.c_str(), (uint8_t*)&attrs[0], cells);
  for (char& c : attrs) c = c == (char)ATTR_CLIP_WORD_FOUND ? 'F' : c == (char)ATTR_CLIP_WORD_MISSING ? 'M' : c;
  return attrs;
}

TEST(ClipWordMatch, WordsAreMarkedFoundOrMissing) {
  // Fixes the character classes to code page 1252, so the word limits do not depend on what an
  // earlier test left.
  initSearchCharClasses(1252);
  CharMap ignoringCase, sensitive;
  ignoringCase.buildFoldTable(false, false, false);
  // With true as first argument the case counts: Alpha is missing when the clipboard holds alpha.
  sensitive.buildFoldTable(true, false, false);
  // An underscore belongs to a word, so one_two in the clipboard does not make one or two found. A
  // word of 190 characters stays unmarked, and the word after it is still looked up; one of 189 is
  // marked as usual.
  struct Case {
    const char* clip;
    const CharMap* fold;
    std::string line;
    std::string expected;
  } cases[] = {
      {"alpha\r\nbeta, gamma", &ignoringCase, "alpha delta beta", "FFFFF.MMMMM.FFFF"},
      {"alpha", &ignoringCase, "Alpha ALPHA", "FFFFF.FFFFF"},
      {"alpha", &sensitive, "Alpha alpha", "MMMMM.FFFFF"},
      {"one_two", &ignoringCase, "one_two one two", "FFFFFFF.MMM.MMM"},
      {"x", &ignoringCase, std::string(190, 'x') + " x", std::string(190, '.') + ".F"},
      {"x", &ignoringCase, std::string(189, 'x'), std::string(189, 'M')},
  };
  for (const Case& c : cases) {
    ClipWordSet set;
    // The clipboard words and the line have to go through the same fold table, or equal words
    // could differ in case.
    set.addWords(c.clip, *c.fold);
    EXPECT_EQ(marks(set, *c.fold, c.line, (int32_t)c.line.size()), c.expected) << c.line;
  }
}

TEST(ClipWordMatch, TheLastWordsOfAFullRowAreMarkedUpToItsEnd) {
  initSearchCharClasses(1252);
  CharMap fold;
  fold.buildFoldTable(false, false, false);
  ClipWordSet set;
  set.addWords("end tail", fold);
  std::string line = std::string(780, ' ') + "end of the tailpiece";   // 800 characters
  std::string attrs = marks(set, fold, line, 798);
  // The limit of 798 cells cuts tailpiece: its first seven letters, cells 791 to 797, are marked
  // missing and the last two stay untouched. The clipboard word tail does not match the start of a
  // longer word.
  EXPECT_EQ(attrs.substr(780), "FFF.MM.MMM.MMMMMMM..");
}

TEST(ClipWordMatch, SwitchingOnAndOffSaysSoAndRefusesTooLargeText) {
  TextStore store{&codePageSignatures()};
  load(store, Stream().file("a.txt", {"alpha beta"}));
  auto view = viewOver(store);
  view->search.wordFold.buildFoldTable(false, false, false);   // what compiling the find mask leaves
  // The clipboard is reached through the first view.
  View* savedFirst = views[0];
  int32_t savedCount = viewCount;
  views[0] = view.get();
  viewCount = 1;
  // The megabyte is decimal: 1000000 bytes are still taken, one more is refused.
  struct Case {
    size_t bytes;
    bool taken;
  } sizes[] = {{999999, true}, {1000000, true}, {1000001, false}, {1000002, false}, {3000000, false}};
  for (const Case& c : sizes) {
    ASSERT_EQ(clipboard.putText(std::string(c.bytes, 'a').c_str()), 0);
    // Emptied so that the refusal text found below must come from this round.
    view->status.statusText[0] = '\0';
    view->toggleClipWordMatch();
    EXPECT_EQ(view->composer.clipWordList != nullptr, c.taken) << c.bytes;
    if (!c.taken) {
      EXPECT_STREQ(view->status.statusText, "Clipboard text too large. Select less than 1 MB.") << c.bytes;
    }
    // Left on, the next toggle would switch the match off instead of reading the new clipboard
    // text.
    if (view->composer.clipWordList) view->toggleClipWordMatch();   // off again
  }

  ASSERT_EQ(clipboard.putText("beta"), 0);
  view->toggleClipWordMatch();
  ASSERT_NE(view->composer.clipWordList, nullptr);
  EXPECT_STREQ(view->status.statusText, "Clipboard word group match on.");
  EXPECT_TRUE(view->composer.clipWordList->contains("beta", 4));
  view->search.state.topLine = lineOf(store, "alpha beta");
  view->composeScreen(1);
  int32_t row = -1;
  // The row is looked up by its text, so the test does not depend on where the composer puts the
  // top line.
  for (int32_t r = 0; r < view->rows && row < 0; r++)
    if (strncmp(view->screen.text[r], "alpha beta", 10) == 0) row = r;
  ASSERT_GE(row, 0);
  // alpha is not in the clipboard and gets the missing attribute, beta gets the found one, and the
  // blank between them keeps its blank.
  EXPECT_EQ(std::string(view->screen.attrs[row], 10), "\x1d\x1d\x1d\x1d\x1d \x1c\x1c\x1c\x1c");
  view->toggleClipWordMatch();
  EXPECT_EQ(view->composer.clipWordList, nullptr);
  EXPECT_STREQ(view->status.statusText, "Clipboard word group match off.");
  // The view ends with this test, so the global list must not go on pointing to it.
  views[0] = savedFirst;
  viewCount = savedCount;
}

}  // namespace
