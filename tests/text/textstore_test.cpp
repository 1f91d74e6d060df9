// The text store: the intro text, global numbering, growth of the block
// table, lookups by line and by address with their switches, names, counts
// and the out-of-memory reporter.
#include <gtest/gtest.h>

#include <cstring>
#include <string>
#include <vector>

#include "settings/messagelog.h"
#include "store_fixtures.h"
#include "support/fixtures.h"
#include "support/testport.h"
#include "text/textstore.h"

namespace {
// Fed with one blank line, this makes block 0, a block of two lines. In the stores addRecords()
// fills in one run, record rN is therefore block N + 1.
const char* const DEFAULT_HEADER = ":snapfile kft,1.0.7,lprefix=:file:,memory";

// Adds records named r0, r1, ... with (i % 5) body lines each, so that the
// blocks differ in size, then finishes the load.
void addRecords(TextStore& store, int count, int firstNumber = 0) {
  // The header goes in only while the store holds no block, so a second call appends records to
  // the same load, and a call after clear() writes the header again.
  if (store.getTextCount() == 0) {
    ASSERT_TRUE(feedLines(store, {DEFAULT_HEADER, ""}));
  }
  for (int i = firstNumber; i < firstNumber + count; i++) {
    Lines record = {":file:", "r" + std::to_string(i)};
    for (int j = 0; j < i % 5; j++) record.push_back("line " + std::to_string(j) + " of r" + std::to_string(i));
    record.push_back("");
    ASSERT_TRUE(feedLines(store, record));
  }
}

// The message box callback has no parameter for a context pointer, so its results land in these
// globals; a test sets the counter to 0 before it counts.
int boxesShown = 0;
std::string lastBoxTitle;
bool countBox(int32_t, const char* title, const char*) {
  boxesShown++;
  lastBoxTitle = title;
  return true;
}
}  // namespace

TEST(TextStoreIntro, AnEmptyStoreGetsTheIntroText) {
  TextStore store;
  ASSERT_EQ(store.finishLoad(), 0);
  EXPECT_EQ(describeStore(store),
            "block 0 lines 0-2 name -\n"
            "  |:snapfile kft,1.0.7,lprefix=:file:,memory |\n"
            "  | |\n"
            "block 1 lines 2-5 name // intro\n"
            "  |:file: |\n"
            "  |// intro |\n"
            "  | |\n");
  // The header block counts as a text but not as a file, hence 1 against 2.
  EXPECT_EQ(store.getFileCount(), 1u);
  EXPECT_EQ(store.getTextCount(), 2u);
  EXPECT_EQ(store.getContentLineCount(), 5);   // 5 lines are fewer than 3 x 2
  EXPECT_EQ(store.findTextByName("// intro"), store.getBlock(1));

  // A store that holds something gets no intro.
  TextStore loaded;
  feedLines(loaded, {DEFAULT_HEADER, ":file:", "a", ""});
  EXPECT_EQ(loaded.finishLoad(), 0);
  EXPECT_EQ(loaded.findTextByName("// intro"), nullptr);
}

TEST(TextStoreLookup, LinesNoBlockHoldsGiveNullTextsAndSpareWords) {
  TextStore store;
  EXPECT_EQ(store.finishLoad(), 0);
  // The three values are one below the first line, one past the last line and one far outside.
  for (int32_t line : {-1, store.getLineCount(), 1000000}) {
    // Each accessor has its own null text ([null2], [null3], [null4]), so a text that turns up in
    // output shows which call missed.
    EXPECT_STREQ(store.getLine(line), "[null3]") << line;
    // Starts at 7 so that the 0 checked below proves the miss wrote to it; the index preset to 5
    // further down serves the same purpose.
    uint32_t flags = 7;
    EXPECT_STREQ(store.getLineAndFlags(line, &flags), "[null4]");
    EXPECT_EQ(flags, 0u);
    EXPECT_EQ(store.getLineFlags(line), &store.spareFlags);
    // Misses hand out a usable address instead of null. The word for updates is a separate one, so
    // a write through it does not change what getLineFlags() hands out on a miss.
    EXPECT_EQ(store.getLineFlagsForUpdate(line), &store.spareFlagsForUpdate);
    int32_t index = 5;
    // The last argument is the caller's number, which comes back in brackets in the log note and
    // tells which call asked.
    EXPECT_EQ(store.getBlockForLine(line, nullptr, &index, 77), &store.emptyBlock);
    EXPECT_EQ(index, -1);
    EXPECT_TRUE(logHas("[note] no text block for line " + std::to_string(line) + " (77)", 1));
    int notFound = 0;
    // On a miss the result is 0, which is also the valid index of the first block; only notFound
    // tells the two apart.
    EXPECT_EQ(store.getBlockIndexForLine(line, &notFound), 0);
    EXPECT_EQ(notFound, 1);
    EXPECT_TRUE(logHas("[note] no text index for line " + std::to_string(line), 1));
  }
  EXPECT_EQ(store.getBlock(-1), &store.emptyBlock);
  EXPECT_TRUE(logHas("no text block for index -1", 1));
  // The store holds blocks 0 and 1, so 2 is the first index past the end.
  EXPECT_EQ(store.getBlock(2), &store.emptyBlock);
  EXPECT_STREQ(store.getBlock(2)->getLine(0), "[null2]");
}

TEST(TextStoreLookup, AnEmptyStoreAnswersQuietly) {
  // finishLoad() is left out on purpose here: it would add the intro, and the store would no
  // longer be empty.
  TextStore store;
  logMessage("marker before empty lookups");
  int32_t index = 0;
  int notFound = 0;
  EXPECT_EQ(store.getBlockForLine(0, nullptr, &index, 1), &store.emptyBlock);
  EXPECT_EQ(index, -1);
  EXPECT_EQ(store.getBlockIndexForLine(0, &notFound), 0);
  // Without blocks a missing line does not count as not found, unlike in a store that has some.
  EXPECT_EQ(notFound, 0);
  EXPECT_EQ(store.getBlock(0), &store.emptyBlock);
  EXPECT_STREQ(store.getLine(0), "[null3]");
  // The marker is still the newest log line, so none of the lookups above logged a note.
  EXPECT_EQ(newestLogLine(), "marker before empty lookups");
  EXPECT_EQ(store.getFileCount(), 0u);
}

// With fewer than 3 lines per text the total is returned unchanged; otherwise it is total - 3 x
// texts + 1. The 1 makes up for the header block, which has two lines, not three: 8 lines in 2
// texts give 3, the lines "1", "2" and "3". A total of exactly 3 x texts already takes the second
// way and gives 1.
TEST(TextStoreLookup, ContentLinesLeaveOutThreeFrameLinesPerRecord) {
  struct Case {
    Lines lines;
    int32_t total;
    int32_t content;
  } cases[] = {
      {{DEFAULT_HEADER, "", ":file:", "x"}, 4, 4},                           // 4 < 3 x 2
      {{DEFAULT_HEADER, "", ":file:", "a", "1", "2", "3", ""}, 8, 3},        // 8 - 6 + 1
      {{"plain", "text", "only"}, 3, 1},                                     // 3 - 3 + 1
  };
  for (const Case& c : cases) {
    TextStore store;
    feedLines(store, c.lines);
    EXPECT_EQ(store.finishLoad(), 0);
    EXPECT_EQ(store.getLineCount(), c.total) << c.lines[0];
    EXPECT_EQ(store.getContentLineCount(), c.content) << c.lines[0];
  }
}

// The table starts as an array inside the store and moves to an owned one when it grows, each time
// to twice the capacity plus 4: 106, 216, 436, 876. Only the table moves; the TextBlock objects
// stay where they are, so block pointers held by callers remain valid.
TEST(TextStoreTable, GrowsBeforeThe104thBlockAndKeepsEveryBlockInPlace) {
  TextStore store;
  addRecords(store, 102);
  EXPECT_EQ(store.finishLoad(), 0);
  // 102 records and the header block.
  ASSERT_EQ(store.getTextCount(), 103u);
  EXPECT_EQ(store.blockCapacity, 106u);
  EXPECT_EQ(store.blocks, store.initialBlockTable);
  EXPECT_FALSE(store.ownsBlockTable);
  std::vector<TextBlock*> before;
  std::vector<int32_t> firstLines;
  for (uint32_t i = 0; i < 103; i++) {
    before.push_back(store.getBlock((int32_t)i));
    firstLines.push_back(store.getBlock((int32_t)i)->firstLine);
  }
  Lines linesBefore = globalLines(store);

  // The finished load left lookup data that describes the old set of blocks, so it is dropped
  // before more blocks are added.
  store.resetLookupCache();
  addRecords(store, 1, 102);
  EXPECT_EQ(store.getTextCount(), 104u);
  EXPECT_EQ(store.blockCapacity, 216u);
  EXPECT_TRUE(store.ownsBlockTable);
  EXPECT_EQ(store.blocks, store.ownedBlockTable);

  store.resetLookupCache();
  addRecords(store, 400, 103);   // past 216 x 2 + 4 as well
  EXPECT_EQ(store.finishLoad(), 0);
  EXPECT_EQ(store.getTextCount(), 504u);
  // 504 blocks do not fit into 436 entries, so the table grew twice more, to 436 x 2 + 4.
  EXPECT_EQ(store.blockCapacity, 876u);
  for (uint32_t i = 0; i < 103; i++) {
    EXPECT_EQ(store.getBlock((int32_t)i), before[i]) << i;
    EXPECT_EQ(store.getBlock((int32_t)i)->firstLine, firstLines[i]) << i;
  }
  Lines linesAfter = globalLines(store);
  // The new records only follow the old ones, so cutting to the old length leaves just the lines
  // that must be unchanged.
  linesAfter.resize(linesBefore.size());
  EXPECT_EQ(linesAfter, linesBefore);
  EXPECT_STREQ(store.getBlock(503)->getFileName(), "r502");

  store.clear();
  // clear() goes back to the built-in array with capacity 0; the next block added sets the table
  // up again.
  EXPECT_EQ(store.blockCapacity, 0u);
  EXPECT_EQ(store.blocks, store.initialBlockTable);
  addRecords(store, 3);
  EXPECT_EQ(store.finishLoad(), 0);
  EXPECT_EQ(store.getTextCount(), 4u);
  EXPECT_STREQ(store.getBlock(3)->getFileName(), "r2");
}

TEST(TextStoreTable, AppendedBlocksMustBeNewOrExternal) {
  TextStore store;
  EXPECT_EQ(store.finishLoad(), 0);
  TextBlock loose(&store);
  // A block made by the caller is refused unless it is marked external. The count stays at 2, the
  // header and the intro.
  EXPECT_EQ(store.appendBlock(&loose), nullptr);
  EXPECT_TRUE(logHas("int. #2129209", 1));
  EXPECT_EQ(store.getTextCount(), 2u);

  // An external block is listed but never freed by the store.
  TextBlock* external = new TextBlock(&store);
  // The mark has to be set before appendBlock(), which checks it. The caller remains the owner and
  // deletes the block after the store has let go of it.
  external->external = true;
  EXPECT_EQ(store.appendBlock(external), external);
  TextBlock* fresh = store.appendBlock();
  ASSERT_NE(fresh, nullptr);
  // A block made by appendBlock() starts closed; openForAdding() has to come before addText().
  EXPECT_FALSE(fresh->isOpen());
  EXPECT_EQ(store.getTextCount(), 4u);
  store.clear();
  EXPECT_EQ(external->store, &store);   // still alive
  delete external;

  // Appending to a store that has no block yet sets up the table first.
  TextStore empty;
  ASSERT_NE(empty.appendBlock(), nullptr);
  EXPECT_EQ(empty.blockCapacity, 106u);
}

TEST(TextStoreLookup, AHintHoldingTheLineIsReturnedWithoutLookingFurther) {
  TextStore store;
  addRecords(store, 5);
  EXPECT_EQ(store.finishLoad(), 0);
  TextBlock* third = store.getBlock(3);
  store.getLine(0);   // caches block 0
  int32_t index = 42;
  EXPECT_EQ(store.getBlockForLine(third->firstLine + 1, third, &index, 1), third);
  // A hit on the hint leaves the index output untouched, so a caller that passes a hint cannot
  // rely on it being set. After a real lookup, as below, it is written.
  EXPECT_EQ(index, 42);
  EXPECT_EQ(store.cachedIndex, 0);   // the cache was not consulted or changed
  // A hint that does not hold the line is passed over.
  EXPECT_EQ(store.getBlockForLine(0, third, &index, 1), store.getBlock(0));
  EXPECT_EQ(index, 0);
}

TEST(TextStoreLookup, BinaryAndLinearLookupsAgree) {
  TextStore store;
  addRecords(store, 40);
  // Closes r39 first, so that the block without lines stands between two finished neighbours.
  EXPECT_EQ(store.closeLastBlock(), 0);
  TextBlock* empty = store.appendBlock();   // a block without lines between others
  ASSERT_NE(empty, nullptr);
  store.resetLookupCache();
  addRecords(store, 9, 40);
  EXPECT_EQ(store.finishLoad(), 0);
  // Its range is empty, so it starts at the same line as the block after it. A search that looks
  // at first lines alone could stop at the wrong one of the two.
  ASSERT_EQ(empty->firstLine, empty->endLine);

  std::vector<int32_t> binary, linear;
  Lines binaryLines, linearLines;
  {
    SwitchSetting on(&storeLookup.useBinaryLineLookup, true);
    // Runs from two lines before the text to two past its end, so entry i of the results belongs
    // to line i - 2.
    for (int32_t line = -2; line <= store.getLineCount() + 1; line++) {
      binary.push_back(store.lookupLine(line));
      binaryLines.push_back(store.getLine(line));
    }
  }
  {
    SwitchSetting off(&storeLookup.useBinaryLineLookup, false);
    // Drops the range cached by the binary pass, so that it cannot answer for the linear search.
    store.resetLookupCache();
    for (int32_t line = -2; line <= store.getLineCount() + 1; line++) {
      linear.push_back(store.lookupLine(line));
      linearLines.push_back(store.getLine(line));
    }
  }
  EXPECT_EQ(binary, linear);
  EXPECT_EQ(binaryLines, linearLines);
  // Leaves out the two entries at each end, which belong to lines outside the text. Agreement
  // alone would not show that both searches are right, so each block found is checked against its
  // line range.
  for (size_t i = 2; i + 2 < binary.size(); i++) {
    TextBlock* block = store.getBlock(binary[i]);
    int32_t line = (int32_t)i - 2;
    EXPECT_TRUE(line >= block->firstLine && line < block->endLine) << line;
  }
}

TEST(TextStoreLookup, ABrokenCacheIsReportedOnceAndPassedOver) {
  TextStore store;
  addRecords(store, 3);
  EXPECT_EQ(store.finishLoad(), 0);
  std::string expected = store.getLine(3);
  store.cachedFirstLine = 0;
  store.cachedEndLine = 100;
  store.cachedIndex = 999;
  EXPECT_EQ(std::string(store.getLine(3)), expected);
  EXPECT_TRUE(logHas("int. #215280721", 1));
  store.cachedIndex = 999;
  logMessage("marker after the first cache report");
  EXPECT_EQ(std::string(store.getLine(3)), expected);
  // The same damage again still gives the right line, but the marker stays the newest log line: no
  // second report.
  EXPECT_EQ(newestLogLine(), "marker after the first cache report");
}

TEST(TextStoreLookup, LinesOfABlockOpenForAddingAreNotHandedOut) {
  TextStore store;
  addRecords(store, 2);
  EXPECT_EQ(store.finishLoad(), 0);
  TextBlock* last = store.getBlock(2);
  int32_t line = last->firstLine + 1;
  ASSERT_STREQ(store.getLine(line), "r1 ");
  ASSERT_EQ(last->openForAdding(), 0);
  // Enough text to move the buffer: the old line pointers would dangle.
  for (int i = 0; i < 2000; i++) EXPECT_EQ(last->addText("more text to grow the buffer", true), 0);
  // While the block is open, its lines count as missing, even those that were there before.
  // Closing it makes them available again under their old numbers.
  EXPECT_STREQ(store.getLine(line), "[null3]");
  EXPECT_EQ(store.getLineFlags(line), &store.spareFlags);
  EXPECT_EQ(last->close(), 0);
  EXPECT_STREQ(store.getLine(line), "r1 ");
}

TEST(TextStoreAddress, EveryLineFindsItsBlockWithEachMethod) {
  TextStore store;
  addRecords(store, 60);
  EXPECT_EQ(store.finishLoad(), 0);
  // The three ways to find a block from an address: a sorted array built by quicksort or by
  // insertion, or a scan over all blocks without an array.
  struct Method {
    const char* name;
    bool sorted;
    bool quicksort;
  } methods[] = {{"quicksort", true, true}, {"insertion", true, false}, {"linear", false, false}};
  for (const Method& m : methods) {
    SwitchSetting sorted(&storeLookup.useSortedBlockLookup, m.sorted);
    SwitchSetting quick(&storeLookup.useQsortForBlockOrder, m.quicksort);
    store.resetLookupCache();
    // The switches are read when the array is built, so the old one is dropped and renumberLines()
    // runs again for each method.
    EXPECT_EQ(store.renumberLines(), 0);
    EXPECT_EQ(store.sortedBlocks != nullptr, m.sorted) << m.name;
    // The counters are shared by all stores and keep growing, so the checks compare with this copy
    // rather than with fixed numbers.
    BlockLookupStats before = storeLookup.stats;
    for (uint32_t i = 0; i < store.getTextCount(); i++) {
      TextBlock* block = store.getBlock((int32_t)i);
      for (uint32_t j = 0; j < block->lineCount; j++) {
        const char* line = block->getLine(j);
        ASSERT_EQ(store.findTextByAddress(line, nullptr), block) << m.name << " " << i << " " << j;
        ASSERT_EQ(store.findTextByAddress(line + strlen(line), nullptr), block) << m.name;   // its terminator
      }
      // The first byte past the used text no longer belongs to the block: the address range is
      // half open, while each line's terminator is still inside.
      EXPECT_NE(store.findTextByAddress(block->text + block->used, nullptr), block) << m.name;
    }
    char elsewhere = 0;
    EXPECT_EQ(store.findTextByAddress(&elsewhere, nullptr), nullptr) << m.name;
    if (m.sorted)
      EXPECT_GT(storeLookup.stats.sortedFound, before.sortedFound) << m.name;
    else
      EXPECT_GT(storeLookup.stats.linearScans, before.linearScans) << m.name;
    EXPECT_GT(storeLookup.stats.notFound, before.notFound) << m.name;
    if (!m.sorted) continue;
    // Ordered by address and ended by a null entry.
    EXPECT_EQ(store.sortedBlocks[store.getTextCount()], nullptr) << m.name;
    for (uint32_t i = 1; i < store.getTextCount(); i++)
      EXPECT_LE((uintptr_t)store.sortedBlocks[i - 1]->text, (uintptr_t)store.sortedBlocks[i]->text) << m.name;
  }
}

TEST(TextStoreAddress, HintsAndBusyMode) {
  TextStore store;
  addRecords(store, 4);
  EXPECT_EQ(store.finishLoad(), 0);
  TextBlock* second = store.getBlock(2);
  int32_t hits = storeLookup.stats.hintHits;
  EXPECT_EQ(store.findTextByAddress(second->getLine(1), second), second);
  EXPECT_EQ(storeLookup.stats.hintHits, hits + 1);
  int32_t misses = storeLookup.stats.hintMisses;
  EXPECT_EQ(store.findTextByAddress(store.getBlock(1)->getLine(0), second), store.getBlock(1));
  // A wrong hint costs only a counted miss; the normal lookup follows and still finds the block.
  EXPECT_EQ(storeLookup.stats.hintMisses, misses + 1);
  {
    BusyGuard busy(1, nullptr);
    // While the guard lives, lookups by address and by name give null even for a correct hint.
    // Callers must be ready for null although the text exists.
    EXPECT_EQ(store.findTextByAddress(second->getLine(1), second), nullptr);
    EXPECT_EQ(store.findTextByName("r1"), nullptr);
  }
  EXPECT_EQ(store.findTextByName("r1"), store.getBlock(2));
}

TEST(TextStoreAddress, BlocksAddedAfterTheSortedArrayWasBuiltAreSafe) {
  TextStore store;
  addRecords(store, 3);
  EXPECT_EQ(store.finishLoad(), 0);
  ASSERT_NE(store.sortedBlocks, nullptr);
  // A caller that forgot to reset the cache before adding a block.
  TextBlock* added = store.appendBlock();
  ASSERT_NE(added, nullptr);
  EXPECT_EQ(added->openForAdding(), 0);
  EXPECT_EQ(added->addText("new text", true), 0);
  EXPECT_EQ(added->close(), 0);
  EXPECT_EQ(store.findTextByAddress(store.getBlock(1)->getLine(0), nullptr), store.getBlock(1));
  TextBlock* found = store.findTextByAddress(added->getLine(0), nullptr);
  // The new block is not in the old array, so finding nothing is acceptable here; returning some
  // other block is not.
  EXPECT_TRUE(found == nullptr || found == added);
  // Renumbering then notices the stale array and builds a fresh one.
  EXPECT_EQ(store.renumberLines(), 0);
  EXPECT_TRUE(logHas("int. #205080651", 2));
  EXPECT_EQ(store.findTextByAddress(added->getLine(0), nullptr), added);
}

TEST(TextStoreNames, PrefixListsAndTrimmedComparison) {
  // The list holds words separated by blanks, and quotes keep a blank inside a word. A name
  // matches if it starts with any of the words, ignoring case.
  struct PrefixCase {
    const char* name;
    const char* list;
    bool matches;
  } prefixCases[] = {
      {"C:\\Src\\a.c", "c:\\src", true},
      {"C:\\Src\\a.c", "d:\\ c:\\s", true},
      {"C:\\Src\\a.c", "d:\\  e:\\", false},
      {"C:\\My Files\\a.c", "\"c:\\my files\"", true},
      {"C:\\My Files\\a.c", "c:\\my files", true},   // the word "c:\my" matches on its own
      {"C:\\Myfiles", "\"c:\\my files\"", false},
      {"abc", "\"\" x", false},                   // an empty word matches nothing
      {"abc", "\"ab", true},                      // an open quote runs to the end
      {"abc", "", false},
      {"ab", "abc", false},
  };
  for (const PrefixCase& c : prefixCases)
    EXPECT_EQ(matchesPrefixList(c.name, c.list), c.matches) << c.name << " / " << c.list;

  // The result says only equal (0) or different (1), not which name sorts first: "name.txt"
  // against "name.txx" gives 1. Trailing white space is ignored either way; leading blanks count
  // only with keepLeading set.
  struct TrimCase {
    const char* a;
    const char* b;
    int keepLeading;
    int result;
  } trimCases[] = {
      {"Name.TXT", "name.txt", 0, 0},
      {"name.txt \t\r\n", "NAME.txt", 1, 0},
      {"  name.txt", "name.txt", 0, 0},
      {"  name.txt", "name.txt", 1, 1},
      {"name.txt", "name.tx", 0, 1},
      {"name.txt", "name.txx", 0, 1},
      {"", "   ", 0, 0},
  };
  for (const TrimCase& c : trimCases)
    EXPECT_EQ(compareNamesTrimmed(c.a, c.b, c.keepLeading), c.result) << "'" << c.a << "' '" << c.b << "'";

  TextStore store;
  feedLines(store, {DEFAULT_HEADER, "", ":file:", "c:\\src\\a.c", "", ":file:", "C:\\SRC\\b.c", "", ":file:",
                    "d:\\x.c", ""});
  EXPECT_EQ(store.finishLoad(), 0);
  EXPECT_EQ(store.countTextsByPrefixList("c:\\src\\"), 2);
  // All three files match one of the two words; the header block has no name and is not counted.
  EXPECT_EQ(store.countTextsByPrefixList("d: c:"), 3);
  EXPECT_EQ(store.findTextByName("c:\\src\\a.c"), store.getBlock(1));
  EXPECT_EQ(store.findTextByName("C:\\src\\a.c"), nullptr);   // names compare exactly
}

TEST(TextStoreText, AddTextCutsLongLinesVisibly) {
  TextStore store;
  std::string longLine(5000, 'w');
  std::string text = std::string(DEFAULT_HEADER) + "\n\n:file:\nlong.txt\n" + longLine + "\nshort\nlast";
  ASSERT_EQ(store.addText(text.c_str()), 0);
  EXPECT_TRUE(logHas("[note] 1 lines cut to 4086 characters", 1));
  EXPECT_EQ(store.finishLoad(), 0);
  EXPECT_EQ(std::string(store.getLine(4)), std::string(4086, 'w') + " ");
  EXPECT_STREQ(store.getLine(5), "short ");
  EXPECT_STREQ(store.getLine(6), "last ");   // a final piece without LF is added
  EXPECT_EQ(store.getLineCount(), 7);
}

TEST(TextStoreMemory, TotalsAndTheirLogLine) {
  TextStore store;
  addRecords(store, 10);
  EXPECT_EQ(store.finishLoad(), 0);
  num capacity = 0, used = 0, lines = 0;
  for (uint32_t i = 0; i < store.getTextCount(); i++) {
    capacity += store.getBlock((int32_t)i)->capacity;
    used += store.getBlock((int32_t)i)->used;
    lines += store.getBlock((int32_t)i)->lineCount;
  }
  // The store's totals must equal the sums over its blocks, the header block included.
  EXPECT_EQ(store.allocatedBytes, capacity);
  EXPECT_EQ(store.usedBytes, used);
  EXPECT_EQ(store.lineEntries, lines);
  EXPECT_EQ(store.getAllocatedMB(), 0);
  store.logMemoryStats();
  // Ten small records stay below one unit in each figure, so the log line shows zeros although the
  // totals are not zero.
  EXPECT_EQ(newestLogLine(), "atext=0 utext=0 alin=0 ulin=0");
}

TEST(TextStoreMemory, OnlyTheFirstThreeOutOfMemoryReportsShowABox) {
  TestPort testPort;
  int32_t savedBoxes = messageLog.outOfMemoryBoxes;
  port.messageBox = countBox;
  // The count of boxes lives in the global message log, so it is set to 0 here and put back at the
  // end, whatever earlier tests left in it.
  messageLog.outOfMemoryBoxes = 0;
  boxesShown = 0;
  for (int i = 1; i <= 4; i++) {
    // A size of -1 means none is known: the message then ends after the number, "(904)", while the
    // others go on with a comma and the size. The fourth report is still logged, only its box is
    // left out.
    EXPECT_EQ(reportOutOfMemory(900 + i, i == 4 ? -1 : 1000 * i), 0);
    EXPECT_TRUE(logHas(i == 4 ? "out of memory. (904)" : "out of memory. (90" + std::to_string(i) + ", ", 1));
  }
  EXPECT_EQ(boxesShown, 3);
  EXPECT_EQ(lastBoxTitle, "error:");
  EXPECT_TRUE(messageLog.outOfMemory);
  messageLog.outOfMemoryBoxes = savedBoxes;
  messageLog.outOfMemory = false;   // other tests expect buffers to shrink on close again
}

TEST(TextStoreEdits, UnsavedCountIsCachedUntilMarkedStale) {
  TextStore store;
  addRecords(store, 2);
  EXPECT_EQ(store.finishLoad(), 0);
  EXPECT_EQ(store.countUnsavedTexts(), 0);
  // This only marks the cached count as stale. The next countUnsavedTexts() counts afresh and
  // clears the mark, so code that changes a text's unsaved state has to call it.
  store.invalidateUnsavedCount();
  EXPECT_TRUE(store.unsavedCountStale);
  EXPECT_EQ(store.countUnsavedTexts(), 0);
  EXPECT_FALSE(store.unsavedCountStale);
}
