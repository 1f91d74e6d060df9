// Texts whose buffers lie above 2 GB. The 32-bit program is large-address
// aware, so on 64-bit Windows its allocations reach past 0x80000000; an
// address kept in a signed 32-bit number, or compared as one, would put such
// texts out of order in the address table or lose them in the lookups that
// map a line pointer back to its text. The test takes every free region below
// 2 GB first, so that the large buffers of the texts it loads must land above.
#include <gtest/gtest.h>
#include <windows.h>

#include <cstdint>
#include <string>
#include <vector>

#include "text/store_fixtures.h"
#include "text/textstore.h"

namespace {

const char* const HIGH_ADDRESS_HEADER = ":snapfile kft,1.0.7,lprefix=:file:,memory";
const uintptr_t TWO_GB = 0x80000000u;
const uintptr_t ALLOCATION_GRANULARITY = 0x10000;   // bytes; VirtualAlloc reserves on this grid

// Reserves every free region below 2 GB for its own life, so that the
// allocations made meanwhile land above (as they do in a process that has
// used up its lower 2 GB).
struct LowAddressesTaken {
  std::vector<void*> regions;
  LowAddressesTaken() {
    uintptr_t at = ALLOCATION_GRANULARITY;
    MEMORY_BASIC_INFORMATION info;
    while (at < TWO_GB && VirtualQuery((void*)at, &info, sizeof info) == sizeof info) {
      uintptr_t end = (uintptr_t)info.BaseAddress + info.RegionSize;
      if (info.State == MEM_FREE) {
        uintptr_t base = (at + ALLOCATION_GRANULARITY - 1) & ~(ALLOCATION_GRANULARITY - 1);
        uintptr_t stop = end < TWO_GB ? end : TWO_GB;
        if (base < stop) {
          void* taken = VirtualAlloc((void*)base, stop - base, MEM_RESERVE, PAGE_NOACCESS);
          if (taken) regions.push_back(taken);
        }
      }
      if (end <= at) break;
      at = end;
    }
  }
  ~LowAddressesTaken() {
    for (void* region : regions) VirtualFree(region, 0, MEM_RELEASE);
  }
};

// A record of lineCount lines of some 40 characters: a buffer of a megabyte
// and more, which the heap takes straight from the system.
Lines bigRecord(int number, int lineCount) {
  Lines record = {":file:", "big" + std::to_string(number)};
  for (int i = 0; i < lineCount; i++)
    record.push_back("line " + std::to_string(i) + " of text " + std::to_string(number) + " ....................");
  record.push_back("");
  return record;
}

}  // namespace

TEST(HighAddresses, TextsAbove2GBKeepTheirOrderAndAreFoundByAddress) {
  TextStore store;
  ASSERT_TRUE(feedLines(store, {HIGH_ADDRESS_HEADER, ""}));
  ASSERT_TRUE(feedLines(store, {":file:", "small", "a line below", ""}));   // before the low space is taken
  {
    LowAddressesTaken taken;
    for (int i = 0; i < 3; i++) ASSERT_TRUE(feedLines(store, bigRecord(i, 40000)));
    ASSERT_EQ(store.finishLoad(), 0);
  }
  int high = 0;
  for (uint32_t i = 0; i < store.getTextCount(); i++)
    if ((uintptr_t)store.getBlock((int32_t)i)->text >= TWO_GB) high++;
  ASSERT_GE(high, 3) << "no text buffer above 2 GB: the program is not large-address aware";

  for (const bool sorted : {true, false}) {
    for (const bool quicksort : {true, false}) {
      SwitchSetting sortedSetting(&storeLookup.useSortedBlockLookup, sorted);
      SwitchSetting quicksortSetting(&storeLookup.useQsortForBlockOrder, quicksort);
      store.resetLookupCache();
      ASSERT_EQ(store.renumberLines(), 0);
      if (sorted) {
        ASSERT_NE(store.sortedBlocks, nullptr);
        for (uint32_t i = 1; i < store.getTextCount(); i++)
          EXPECT_LT((uintptr_t)store.sortedBlocks[i - 1]->text, (uintptr_t)store.sortedBlocks[i]->text)
              << "quicksort " << quicksort;
        EXPECT_TRUE(storeLookup.useSortedBlockLookup) << "the order was found inconsistent";
      }
      for (uint32_t i = 0; i < store.getTextCount(); i++) {
        TextBlock* block = store.getBlock((int32_t)i);
        const uint32_t probes[] = {0, block->lineCount / 2, block->lineCount - 1};
        for (uint32_t j : probes) {
          const char* line = block->getLine(j);
          EXPECT_EQ(store.findTextByAddress(line, nullptr), block) << "text " << i << " line " << j;
          EXPECT_EQ(block->getLineNumberAt(line), block->firstLine + (int32_t)j) << "text " << i << " line " << j;
        }
        EXPECT_NE(store.findTextByAddress(block->text + block->used, nullptr), block) << "text " << i;
      }
    }
  }
  TextBlock* last = store.getBlock((int32_t)store.getTextCount() - 1);
  EXPECT_STREQ(store.getLine(last->firstLine + 2), "line 0 of text 2 .................... ");   // a bare line end keeps a blank before it
}
