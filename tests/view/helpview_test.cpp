// The help block: built once at the end of the store with its contents, and
// the jumps to its anchors; fixed texts as blocks of their own.
#include <gtest/gtest.h>

#include <cstring>
#include <string>

#include "support/testsurroundings.h"
#include "search/codepage.h"
#include "settings/messagelog.h"
#include "support/fixtures.h"
#include "text/filtermode.h"
#include "text/helptext.h"
#include "text/textblock.h"
#include "text/textstore.h"
#include "view/lineclasses.h"
#include "view/pictures.h"
#include "view/screen.h"
#include "view/view.h"

namespace {
void feedOneFile(TextStore& store) {
  for (const char* line : {":snapfile kft,1.0.7,lprefix=:file:,memory", "", ":file:", "a.txt", "alpha", ""})
    ASSERT_EQ(store.addLine(line, true), 0);
  ASSERT_EQ(store.finishLoad(), 0);
}

// The help decodes the pictures once per run; each test leaves none behind.
struct PicturesFreed {
  ~PicturesFreed() {
    freeHelpPictures();
    memset(helpPictureSet.pictures, 0, sizeof(helpPictureSet.pictures));
  }
};

std::string lineText(TextStore& store, int32_t line) {
  std::string text = store.getLine(line);
  while (!text.empty() && text.back() == ' ') text.pop_back();
  return text;
}
}  // namespace

TEST(HelpView, OpensOnceWithItsContentsAndJumpsToAnchors) {
  PicturesFreed freed;
  initSearchCharClasses(1252);
  TextStore store{&codePageSignatures()};
  feedOneFile(store);
  View view{testSurroundings()};
  view.load.store = &store;
  uint32_t before = store.getTextCount();
  clearMessageLog();
  view.openHelp(nullptr);
  ASSERT_EQ(store.getTextCount(), before + 1);
  TextBlock* help = store.getBlock((int32_t)before);
  ASSERT_TRUE(help->helpText);
  EXPECT_STREQ(help->name, "// help");
  EXPECT_EQ(view.search.state.topLine, help->firstLine - 1);
  EXPECT_FALSE(logHas("int. #"));   // the store was ready for a new block

  // The contents follow the title lines: one entry per chapter and section.
  bool sawContents = false;
  for (int32_t line = help->firstLine; line < help->endLine && !sawContents; line++)
    sawContents = lineText(store, line) == "   <<1: What the program does/Chapter 1: What the program does>>";
  EXPECT_TRUE(sawContents);

  view.openHelp("2");
  EXPECT_EQ(store.getTextCount(), before + 1);   // built once
  int32_t anchor = findHelpAnchor("2");
  ASSERT_GT(anchor, 0);
  EXPECT_EQ(view.search.state.topLine, help->firstLine + anchor - 2);
  EXPECT_EQ(lineText(store, help->firstLine + anchor).find("Whatever you type"), 0u);

  view.openHelp("nosuch");
  EXPECT_TRUE(logHas("broken help link: nosuch"));
  EXPECT_EQ(view.search.state.topLine, help->firstLine - 1);
}

// Whatever the store held before, every help line is of the help kind, so
// that the view draws its pictures and links instead of their markup.
TEST(HelpView, EveryHelpLineShowsItsMarkupDrawn) {
  PicturesFreed freed;
  initSearchCharClasses(1252);
  buildKeywordSets();
  // -help opens it before the first load, the start screen has only the
  // intro, or a file is loaded. The store is classified as start-up
  // classifies the program's: the indexer asks each text's kind.
  for (int withFile : {0, 1, 2}) {
    TextStore store(&programLineClassifier());
    if (withFile == 2) {
      feedOneFile(store);
    } else if (withFile == 1) {
      ASSERT_EQ(store.finishLoad(), 0);
    }
    View view{testSurroundings()};
    view.load.store = &store;
    view.openHelp(nullptr);
    TextBlock* help = store.getBlock((int32_t)store.getTextCount() - 1);
    ASSERT_TRUE(help->helpText);
    int32_t pictures = 0, links = 0;
    for (int32_t line = help->firstLine; line < help->endLine; line++) {
      EXPECT_EQ(*view.getLineFlags(line, 0) & KIND_LANGUAGE_MASK, LANGUAGE_HELP) << withFile << " " << line;
      std::string raw = store.getLine(line);
      pictures += raw.find("{pic:") != std::string::npos;
      links += raw.find("<<") != std::string::npos;
      std::string shown = view.getShownLineText(line, 0);
      EXPECT_EQ(shown.find("{pic:"), std::string::npos) << withFile << " " << shown;
      EXPECT_EQ(shown.find("<<"), std::string::npos) << withFile << " " << shown;
    }
    EXPECT_GT(pictures, 0);
    EXPECT_GT(links, 10);
  }
}

TEST(HelpView, FixedTextsBecomeBlocksOfTheirOwn) {
  initSearchCharClasses(1252);
  TextStore store{&codePageSignatures()};
  feedOneFile(store);
  View view{testSurroundings()};
  view.load.store = &store;
  uint32_t before = store.getTextCount();
  std::string tooLong(4087, 'x');
  clearMessageLog();
  view.loadFixedText("notes", "first\r\nsecond\nno line end", true);
  ASSERT_EQ(store.getTextCount(), before + 1);
  TextBlock* block = store.getBlock((int32_t)before);
  EXPECT_STREQ(block->name, "notes");
  EXPECT_EQ(lineText(store, block->firstLine + 3), "first");
  EXPECT_EQ(lineText(store, block->firstLine + 4), "second");
  EXPECT_EQ(block->endLine - block->firstLine, 5);
  EXPECT_EQ(view.search.state.topLine, block->firstLine - 1);
  EXPECT_FALSE(logHas("int. #"));

  view.loadFixedText("long", ("ok\n" + tooLong + "\nafter\n").c_str(), false);
  EXPECT_TRUE(logHas("text overflow"));
  TextBlock* second = store.getBlock((int32_t)before + 1);
  EXPECT_EQ(second->endLine - second->firstLine, 4);
}

// "-help" builds the help before anything is loaded: the store first gets
// the intro text, so the help stands where F1 after a start without files
// puts it, and so does a fixed text.
TEST(HelpView, TextsAddedToAnEmptyStoreFollowTheIntroText) {
  PicturesFreed freed;
  initSearchCharClasses(1252);
  struct Case {
    const char* name;
    int32_t nameLine;   // the line of the text's name, relative to its first line
    void (*add)(View& view);
  } cases[] = {
      {"// help", 1, [](View& view) { view.openHelp(nullptr); }},
      {"notes", 2, [](View& view) { view.loadFixedText("notes", "first\n", true); }},
  };
  for (const Case& c : cases) {
    clearMessageLog();
    TextStore store{&codePageSignatures()};
    View view{testSurroundings()};
    view.load.store = &store;
    c.add(view);
    ASSERT_EQ(store.getTextCount(), 3u) << c.name;
    EXPECT_FALSE(logHas("int. #")) << c.name;
    EXPECT_TRUE(store.snapfileStyle) << c.name;
    EXPECT_STREQ(store.getRecordPrefixText(), ":file:") << c.name;
    EXPECT_EQ(store.getBlock(0)->endLine, 2) << c.name;
    EXPECT_STREQ(store.getBlock(1)->name, "// intro") << c.name;
    TextBlock* text = store.getBlock(2);
    EXPECT_STREQ(text->name, c.name);
    EXPECT_EQ(text->firstLine, store.getBlock(1)->endLine) << c.name;
    EXPECT_EQ(text->endLine, store.getLineCount()) << c.name;
    EXPECT_EQ(lineText(store, text->firstLine + c.nameLine - 1), ":file:") << c.name;
    EXPECT_EQ(lineText(store, text->firstLine + c.nameLine), c.name);
    EXPECT_EQ(store.findTextByAddress(text->getLine(0)), text) << c.name;
    EXPECT_EQ(view.search.state.topLine, text->firstLine - 1) << c.name;
  }
}

// A view that shows its filtered rows leaves them when the help or a fixed
// text opens in it: the arrays of its rows are handed back, none kept by
// the view, and the view shows the normal texts.
TEST(HelpView, TheHelpAndAFixedTextTakeTheirViewOutOfItsFilterMode) {
  PicturesFreed freed;
  initSearchCharClasses(1252);
  struct Case {
    const char* name;
    void (*add)(View& view);
  } cases[] = {
      {"// help", [](View& view) { view.openHelp(nullptr); }},
      {"notes", [](View& view) { view.loadFixedText("notes", "first\n", true); }},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    TextStore store{&codePageSignatures()};
    feedOneFile(store);
    View view{testSurroundings()};
    view.load.store = &store;
    (void)view.setFindMask("alpha", false);   // as typed; the search is not waited for
    view.toggleFilterMode(FILTER_MODE_FILTERED, true, 1);
    ASSERT_EQ(view.filter.filterMode, FILTER_MODE_FILTERED);
    ASSERT_NE(view.filter.filteredLines, nullptr);
    ASSERT_GT(view.filter.filterCapacity, 0);
    c.add(view);
    EXPECT_EQ(view.filter.filterMode, FILTER_MODE_NONE);
    EXPECT_EQ(view.filter.filteredLines, nullptr);
    EXPECT_EQ(view.filter.filteredFlags, nullptr);
    EXPECT_EQ(view.filter.filterCapacity, 0);
    EXPECT_EQ(view.filter.rememberedFilterMode, FILTER_MODE_NONE);
    EXPECT_STREQ(store.getBlock((int32_t)store.getTextCount() - 1)->name, c.name);
  }
}
