// Finding a text by its file name for another view.
#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

#include "support/testsurroundings.h"
#include "lib/basic.h"
#include "search/codepage.h"
#include "search/namematch.h"
#include "settings/busyguard.h"
#include "settings/optiontable.h"
#include "text/textblock.h"
#include "text/textstore.h"
#include "view/view.h"

namespace {
std::string reversed(const char* text, int32_t size = NAME_MATCH_KEY_CHARS) {
  std::vector<char> out((size_t)size + 1);
  reverseLowerName(text, out.data(), size);
  return out.data();
}

int32_t score(const char* a, const char* b) { return scoreTrailingComponents(reversed(a).c_str(), reversed(b).c_str()); }

// Header block, then one block per named file with one body line each.
void feedFiles(TextStore& store, const std::vector<std::string>& names) {
  ASSERT_EQ(store.addLine(":snapfile kft,1.0.7,lprefix=:file:,memory", true), 0);
  ASSERT_EQ(store.addLine("", true), 0);
  for (const std::string& name : names)
    for (const char* line : {":file:", name.c_str(), "body", ""}) ASSERT_EQ(store.addLine(line, true), 0);
  ASSERT_EQ(store.finishLoad(), 0);
}

std::unique_ptr<View> viewOverNames(TextStore& store, const char* pathMask) {
  initSearchCharClasses(1252);
  EXPECT_EQ(vlConfig.resetToDefaults(), 0);
  std::unique_ptr<View> view(new View(testSurroundings()));
  view->load.store = &store;
  copyString(view->search.state.pathMask, pathMask, PATH_MASK_SIZE);
  return view;
}
}  // namespace

TEST(ReverseLowerName, ReversesLowersAndDropsTrailingWhiteSpace) {
  EXPECT_EQ(reversed("C:\\Dir\\File.TXT"), "txt.elif\\rid\\:c");
  EXPECT_EQ(reversed("name.txt  \t\n"), "txt.eman");
  EXPECT_EQ(reversed(""), "");
  EXPECT_EQ(reversed("   "), "");
  EXPECT_EQ(reversed("abcdef", 3), "fed");   // the end of the name is kept
}

TEST(TrailingComponents, CountWholeComponentsFromTheEnd) {
  struct Case {
    const char* a;
    const char* b;
    int32_t score;
  } cases[] = {
      {"file.txt", "file.txt", 2},
      {"a\\file.txt", "a\\file.txt", 3},
      {"file.txt", "C:\\x\\file.txt", 1},
      {"C:\\x\\file.txt", "file.txt", 1},
      {"y\\file.txt", "C:\\x\\file.txt", 1},
      {"x\\file.txt", "C:\\x\\file.txt", 2},
      {"file.txt", "C:\\x\\myfile.txt", 0},
      {"other.txt", "file.txt", 0},
      {"FILE.TXT  ", "c:\\x\\file.txt", 1},
  };
  for (const Case& c : cases) EXPECT_EQ(score(c.a, c.b), c.score) << c.a << " / " << c.b;
}

TEST(FindBestNameMatch, PrefersTheTargetsSelectionThenTheNearestBlock) {
  TextStore store{&codePageSignatures()};
  feedFiles(store, {"C:\\a\\notes.txt", "C:\\b\\notes.txt", "C:\\c\\other.txt", "C:\\d\\notes.txt"});
  bool outside = true;

  // Everything selected: the nearest of the equal matches wins.
  auto all = viewOverNames(store, "");
  int32_t lineOfBlock4 = store.getBlock(4)->firstLine;
  EXPECT_EQ(findBestNameMatch(&store, &all.get()->search, "notes.txt", lineOfBlock4, &outside), store.getBlock(4));
  EXPECT_FALSE(outside);
  EXPECT_EQ(findBestNameMatch(&store, &all.get()->search, "notes.txt", 0, &outside), store.getBlock(1));
  // More trailing components beat nearness.
  EXPECT_EQ(findBestNameMatch(&store, &all.get()->search, "X:\\b\\notes.txt", lineOfBlock4, &outside), store.getBlock(2));

  // Only \b\ selected: it wins over nearer texts outside the selection.
  auto onlyB = viewOverNames(store, "\\b\\");
  EXPECT_EQ(findBestNameMatch(&store, &onlyB.get()->search, "notes.txt", lineOfBlock4, &outside), store.getBlock(2));
  EXPECT_FALSE(outside);
  // A match only outside the selection is still found and said to be outside.
  EXPECT_EQ(findBestNameMatch(&store, &onlyB.get()->search, "other.txt  ", 0, &outside), store.getBlock(3));
  EXPECT_TRUE(outside);
  // A name nowhere in the store.
  EXPECT_EQ(findBestNameMatch(&store, &all.get()->search, "missing.txt", 0, &outside), nullptr);
  EXPECT_EQ(findBestNameMatch(&store, nullptr, "notes.txt", 0, &outside), nullptr);

  // A new path mask on the target is used at once, not the selection built
  // for the old one.
  onlyB->setPathMask("\\d\\", true);
  EXPECT_EQ(findBestNameMatch(&store, &onlyB.get()->search, "notes.txt", 0, &outside), store.getBlock(4));
  EXPECT_FALSE(outside);

  int savedBusy = busyMode;
  busyMode = 1;
  EXPECT_EQ(findBestNameMatch(&store, &all.get()->search, "notes.txt", 0, &outside), nullptr);
  busyMode = savedBusy;
}
