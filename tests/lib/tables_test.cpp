// String, number and typed tables: growth, inserts and removals, index errors
// with their exact messages, typed entries, and the global string lists.
#include <gtest/gtest.h>

#include <cstring>
#include <functional>
#include <string>
#include <vector>

#include "lib/allocation.h"
#include "lib/result.h"
#include "lib/tables.h"
#include "message_capture.h"
#include "support/messagehost.h"

namespace {
// Copies the entries so that a whole table can be compared at once. A null entry becomes "<null>",
// since a std::string must not be built from a null pointer.
std::vector<std::string> entriesOf(const StringTable& table) {
  std::vector<std::string> out;
  for (int32_t i = 0; i < table.count; i++) out.push_back(table.entries[i] ? table.entries[i] : "<null>");
  return out;
}
}  // namespace

// The steps sit on both sides of each growth: ten entries still fit the first capacity, the 11th
// raises it to 20 and the 21st to 40. All three table types must keep the same pace.
TEST(TableGrowth, FirstAppendAllocatesTenThenTheCapacityDoubles) {
  StringTable strings;
  LongTable longs;
  NumTable nums;
  struct Step {
    int entries;
    int capacity;
  } steps[] = {{1, 10}, {10, 10}, {11, 20}, {20, 20}, {21, 40}};
  // Carries on from step to step, so the entries of a step are a total: going from 10 to 11
  // appends just one.
  int done = 0;
  for (const Step& s : steps) {
    for (; done < s.entries; done++) {
      ASSERT_EQ(strings.addEntry("x"), 0);
      ASSERT_EQ(longs.addEntry(done), 0);
      // From the second value on, the number lies wholly above the low 32 bits, so a table that
      // cut its values to 32 bits would read back 0.
      ASSERT_EQ(nums.addEntry((num)done << 33), 0);
    }
    EXPECT_EQ(strings.getCapacity(), s.capacity) << s.entries;
    EXPECT_EQ(longs.getCapacity(), s.capacity) << s.entries;
    EXPECT_EQ(nums.getCapacity(), s.capacity) << s.entries;
  }
  EXPECT_EQ(longs.getEntry(20, __LINE__), 20);
  EXPECT_EQ(nums.getEntry(20, __LINE__), (num)20 << 33);
  // A reset gives up the capacity as well as the entries, so the table is back in its state before
  // the first append.
  strings.reset();
  EXPECT_EQ(strings.getCapacity(), 0);
  EXPECT_EQ(strings.getCount(), 0);
}

TEST(TableInsert, InsertAtAnIndexMovesTheLaterEntriesUp) {
  StringTable table;
  EXPECT_EQ(table.addEntry("a"), 0);
  EXPECT_EQ(table.addEntry("b"), 0);
  EXPECT_EQ(table.addEntry("c"), 0);
  char* stored = nullptr;
  // The third argument receives the pointer held in the table's own slot, not that of a further
  // copy.
  EXPECT_EQ(table.addEntry("front", 0, &stored), 0);
  EXPECT_STREQ(stored, "front");
  EXPECT_EQ(stored, table.entries[0]);
  EXPECT_EQ(entriesOf(table), (std::vector<std::string>{"front", "a", "b", "c"}));
  EXPECT_EQ(table.addEntry(nullptr, 4), 0);   // at the count: appends
  EXPECT_EQ(table.addEntry("mid", 2), 0);
  EXPECT_EQ(entriesOf(table), (std::vector<std::string>{"front", "a", "mid", "b", "c", "<null>"}));
  EXPECT_EQ(table.removeEntry(0), 0);
  // The first removal has moved everything down by one, so index 4 is now the null entry that
  // stood at 5.
  EXPECT_EQ(table.removeEntry(4), 0);
  EXPECT_EQ(entriesOf(table), (std::vector<std::string>{"a", "mid", "b", "c"}));
  EXPECT_EQ(table.entries[4], nullptr);   // the freed last slot is cleared

  LongTable longs;
  for (int v : {1, 2, 3}) EXPECT_EQ(longs.addEntry(v), 0);
  EXPECT_EQ(longs.addEntry(0, 0), 0);
  // The value comes first and the index second: 9 at index 2 turns 0, 1, 2, 3 into 0, 1, 9, 2, 3.
  EXPECT_EQ(longs.addEntry(9, 2), 0);
  std::vector<int> values(longs.values, longs.values + longs.count);
  EXPECT_EQ(values, (std::vector<int>{0, 1, 9, 2, 3}));
  NumTable nums;
  for (num v : {10, 20}) EXPECT_EQ(nums.addEntry(v), 0);
  EXPECT_EQ(nums.addEntry(5, 0), 0);
  EXPECT_EQ(nums.getEntry(0, __LINE__), 5);
  EXPECT_EQ(nums.getEntry(2, __LINE__), 20);
}

// An index equal to the count is already illegal for reading, setting and removing, but not for
// inserting, where it appends. With three strings, insertion therefore first fails at 4.
TEST(TableIndexErrors, EveryBadIndexIsReportedWithItsMessageAndANeutralResult) {
  MessageCapture capture;
  StringTable strings;
  EXPECT_EQ(strings.addEntry("a"), 0);
  EXPECT_EQ(strings.addEntry("b"), 0);
  EXPECT_EQ(strings.addEntry("c"), 0);
  LongTable longs;
  EXPECT_EQ(longs.addEntry(1), 0);
  NumTable nums;
  EXPECT_EQ(nums.addEntry(1), 0);
  EXPECT_EQ(nums.addEntry(2), 0);

  struct Case {
    const char* what;
    // The calls capture the tables by reference and run later, in the loop, so every row works on
    // the same tables. A refused call that changed one would disturb the rows after it.
    std::function<int64_t()> call;
    // Pointers are cast to a number so that one column serves all calls: a refused read gives null
    // (0) from strings and -1 from the number tables, and a refused change gives 9.
    int64_t result;
    // Empty where the call must stay silent: isValidIndex reports -1, but answers an index at the
    // count with a plain false.
    std::string message;
  } cases[] = {
      {"string get at count", [&] { return (int64_t)(intptr_t)strings.getEntry(3, 411); }, 0,
       "1:illegal StringTable index: 3 tline 411"},
      {"string get negative", [&] { return (int64_t)(intptr_t)strings.getEntry(-1, 7); }, 0,
       "1:illegal StringTable index: -1 tline 7"},
      {"string set", [&] { return (int64_t)strings.setEntry(3, "x"); }, 9, "1:illegal set index: 3"},
      {"string typed set", [&] { return (int64_t)strings.setTypedEntry(-2, "x", 's'); }, 9,
       "1:illegal set index: -2"},
      {"string remove", [&] { return (int64_t)strings.removeEntry(3); }, 9, "1:illegal remove index: 3"},
      {"string insert", [&] { return (int64_t)strings.addEntry("x", 4); }, 9, "1:illegal insert index: 4"},
      {"string valid negative", [&] { return (int64_t)strings.isValidIndex(-1); }, 0, "2:illegal index: -1"},
      {"string valid at count", [&] { return (int64_t)strings.isValidIndex(3); }, 0, ""},
      {"long get", [&] { return (int64_t)longs.getEntry(1, 88); }, -1, "1:illegal LongTable index: 1 1 tline 88"},
      {"long update", [&] { return (int64_t)longs.updateEntry(5, 1); }, 9, "1:wrong index for updateEntry: 1"},
      {"long insert", [&] { return (int64_t)longs.addEntry(5, -2); }, 9, "1:illegal insert index: -2"},
      {"num get", [&] { return (int64_t)nums.getEntry(-3, 12); }, -1, "1:illegal NumTable index: -3 2 tline 12"},
      {"num update", [&] { return (int64_t)nums.updateEntry(5, 2); }, 9, "1:illegal index for updateEntry: 2"},
  };
  for (Case& c : cases) {
    EXPECT_EQ(c.call(), c.result) << c.what;
    // Taken after each call, because the silent row comes right after one that reports and must
    // not see that row's message.
    EXPECT_EQ(capture.take(), c.message) << c.what;
  }
  EXPECT_EQ(entriesOf(strings), (std::vector<std::string>{"a", "b", "c"}));   // never touched
  EXPECT_EQ(longs.getCount(), 1);
  EXPECT_EQ(nums.getCount(), 2);
  // The tables still accept good indexes after the refusals. As with an insert, the value comes
  // before the index.
  EXPECT_EQ(longs.updateEntry(7, 0), 0);
  EXPECT_EQ(longs.getEntry(0, __LINE__), 7);
  EXPECT_EQ(nums.updateEntry(-7, 1), 0);
  EXPECT_EQ(nums.getEntry(1, __LINE__), -7);
}

TEST(TableIndexErrors, WithoutACallbackTheMessageReachesTheConsole) {
  std::string printed;
  {
    // Lasts for the inner scope only, so the message goes to standard error there, and the
    // comparison below runs after the scope has ended.
    NoMessageHost noHost;
    StringTable table;
    testing::internal::CaptureStderr();
    EXPECT_EQ(table.getEntry(0, 55), nullptr);
    printed = testing::internal::GetCapturedStderr();
  }
  EXPECT_EQ(printed, "error: illegal StringTable index: 0 tline 55\n");
}

TEST(TableEntries, TypedEntriesSetAndFind) {
  StringTable table;
  // The type character is stored as the first character of the text: "text" with 's' becomes
  // "stext". The lookups below compare the stored form, which is why "text" does not match this
  // entry.
  EXPECT_EQ(table.addTypedEntry("text", 's'), 0);
  EXPECT_EQ(table.addEntry(nullptr), 0);
  EXPECT_EQ(table.addEntry("text"), 0);
  EXPECT_STREQ(table.getEntry(0, __LINE__), "stext");
  EXPECT_EQ(table.find("text"), 2);   // the null entry is skipped
  EXPECT_EQ(table.find("stext"), 0);
  EXPECT_EQ(table.find("none"), -1);
  EXPECT_EQ(table.setEntry(1, "filled"), 0);
  EXPECT_EQ(table.setTypedEntry(2, "7f", 'i'), 0);
  EXPECT_EQ(entriesOf(table), (std::vector<std::string>{"stext", "filled", "i7f"}));
  // Null is a legal value to set. It empties the slot, and reading it gives null without the index
  // being wrong.
  EXPECT_EQ(table.setEntry(0, nullptr), 0);
  EXPECT_EQ(table.getEntry(0, __LINE__), nullptr);
}

TEST(TableEntries, DumpListsEveryEntryIndented) {
  StringTable table;
  EXPECT_EQ(table.addEntry("one"), 0);
  EXPECT_EQ(table.addEntry(nullptr), 0);
  testing::internal::CaptureStdout();
  // The indent of 2 follows the bracket and its blank, giving three blanks before the heading; the
  // entries stand two further in, with five.
  table.dump(2);
  std::string printed = testing::internal::GetCapturedStdout();
  // The heading is split off because the text between its name and its count is not fixed by this
  // test. Only its start and end are checked, while the entries must match exactly.
  std::string head = printed.substr(0, printed.find('\n') + 1);
  EXPECT_EQ(head.rfind("]   stringtable ", 0), 0u) << head;
  EXPECT_NE(head.find(", 2 entries:\n"), std::string::npos) << head;
  EXPECT_EQ(printed.substr(head.size()), "]     one\n]     <null>\n");
}

TEST(TableMemory, AFailedAllocationIsReportedAndLeavesTheTableUnchanged) {
  MessageCapture capture;
  StringTable table;
  // Fills the table to its capacity of 10, so that the next add needs two allocations: first the
  // entry's text, then the larger table.
  for (int i = 0; i < 10; i++) EXPECT_EQ(table.addEntry("x"), 0);
  struct Case {
    int failing;            // which allocation of the add fails
    std::string message;
  } cases[] = {{1, "1:out of memory: stringtable entry"}, {2, "1:out of memory: stringtable"}};
  for (const Case& c : cases) {
    // Counts allocations from here on and fails the one that brings it to zero: 1 hits the text, 2
    // hits the table.
    allocationFailureCountdown = c.failing;
    // Inserts at the front because that would move every entry. The moves may only start once both
    // allocations have succeeded, or entry 0 would no longer be "x".
    EXPECT_EQ(table.addEntry("y", 0), RESULT_REPORTED);
    EXPECT_EQ(capture.take(), c.message);
    EXPECT_EQ(table.getCount(), 10);
    EXPECT_EQ(table.getCapacity(), 10);
    EXPECT_STREQ(table.entries[0], "x");
  }
  allocationFailureCountdown = 1;
  // The new text must be allocated before the old one is given up, so a failure leaves entry 3 as
  // it was.
  EXPECT_EQ(table.setEntry(3, "new"), RESULT_REPORTED);
  EXPECT_STREQ(table.entries[3], "x");
  EXPECT_EQ(capture.take(), "1:out of memory: stringtable entry");

  LongTable longs;
  // Number tables store no separate text, so the very first allocation is already that of the
  // table.
  allocationFailureCountdown = 1;
  EXPECT_EQ(longs.addEntry(1), RESULT_REPORTED);
  EXPECT_EQ(capture.take(), "1:out of memory: longtable");
  EXPECT_EQ(longs.getCount(), 0);
  NumTable nums;
  allocationFailureCountdown = 1;
  EXPECT_EQ(nums.addEntry(1), RESULT_REPORTED);
  EXPECT_EQ(capture.take(), "1:out of memory: numtable");
  EXPECT_EQ(nums.getCount(), 0);

  Array array("mem");
  allocationFailureCountdown = 2;   // the row table itself
  EXPECT_EQ(array.addRow(__LINE__), RESULT_REPORTED);
  EXPECT_EQ(capture.take(), "1:out of memory: array row");
  EXPECT_EQ(array.rowCount, 0);
  // Zero turns the forced failure off. The retry on the same array must then make row 0, which
  // shows that the failed attempt left it usable.
  allocationFailureCountdown = 0;
  EXPECT_EQ(array.addRow(__LINE__), 0);
  EXPECT_EQ(array.rowCount, 1);
}

TEST(TypedArray, FirstRowIsMadeOnFirstUseAndAfterReset) {
  Array array("grep");
  EXPECT_EQ(array.getCurrentRowSize(), 0);   // touching it made row 0
  EXPECT_EQ(array.rowCount, 1);
  EXPECT_EQ(array.addStringToCurrentRow("x"), 0);
  // Row 0 already exists, so this adds row 1 and makes it current. On the emptied array below, the
  // same call makes row 0 instead of two rows.
  EXPECT_EQ(array.addRow(__LINE__), 0);
  EXPECT_EQ(array.currentRow, 1);
  array.reset();
  EXPECT_EQ(array.rowCount, 0);
  EXPECT_EQ(array.currentRow, 0);
  EXPECT_EQ(array.addRow(__LINE__), 0);
  EXPECT_EQ(array.rowCount, 1);   // only row 0
  EXPECT_EQ(array.currentRow, 0);
  // Goes to the row just made and not to the "x" of before the reset, so the row's size is 1.
  EXPECT_EQ(array.addStringToCurrentRow("word"), 0);
  EXPECT_EQ(array.getRowSize(0), 1);
  EXPECT_STREQ(array.getStringAt(0, 0), "word");
}

TEST(TypedArray, RowsGrowAndTheCurrentRowFollows) {
  Array array("rows");
  for (int i = 0; i < 25; i++) ASSERT_EQ(array.addRow(__LINE__), 0);
  EXPECT_EQ(array.rowCount, 25);   // the first addRow made row 0 only
  // The list of rows has the capacity that the tables above reach with their 21st entry.
  EXPECT_EQ(array.rowCapacity, 40);
  EXPECT_EQ(array.currentRow, 24);
  // Moves the current row back from 24 to 3. The add and the getLong below name no row and must
  // both follow it.
  EXPECT_EQ(array.setRow(3, __LINE__), 0);
  EXPECT_EQ(array.addLongToCurrentRow(42, __LINE__), 0);
  EXPECT_EQ(array.getRowSize(3), 1);
  EXPECT_EQ(array.getLong(0), 42);
  EXPECT_TRUE(array.hasRow(24));
  EXPECT_FALSE(array.hasRow(25));
}

// Text is stored behind an 's', and a number behind an 'i' as lower-case hex without leading
// zeros: 255 becomes "iff". A null has no type character and stays a null pointer, so it counts as
// neither text nor number.
TEST(TypedArray, EntriesAreTypedByTheirFirstCharacter) {
  Array array("types");
  // Works on a new array without a call of addRow, since row 0 is made on first use.
  EXPECT_EQ(array.addStringToRow(0, "text"), 0);
  EXPECT_EQ(array.addLongToRow(0, 255, __LINE__), 0);
  EXPECT_EQ(array.addLongToRow(0, -1, __LINE__), 0);
  EXPECT_EQ(array.addNullToRow(0), 0);
  StringTable* row = array.rows[0];
  EXPECT_STREQ(row->entries[0], "stext");
  EXPECT_STREQ(row->entries[1], "iff");
  EXPECT_STREQ(row->entries[2], "iffffffff");
  EXPECT_EQ(row->entries[3], nullptr);
  EXPECT_STREQ(array.getString(0), "text");
  EXPECT_EQ(array.getLongAt(0, 1, __LINE__), 255);
  // A negative number is kept as its 32-bit pattern, so "iffffffff" has to come back as -1 and not
  // as 4294967295.
  EXPECT_EQ(array.getLongAt(0, 2, __LINE__), -1);
  EXPECT_TRUE(array.isStringAt(0, 0));
  EXPECT_FALSE(array.isStringAt(0, 1));
  EXPECT_FALSE(array.isStringAt(0, 3));
  EXPECT_FALSE(array.isStringAt(0, 4));   // past the end: no message
  EXPECT_TRUE(array.isLongAt(0, 1));
  EXPECT_FALSE(array.isLongAt(0, 0));
  // Takes no row and so asks about the current one, row 0, whose four entries end at column 3.
  EXPECT_TRUE(array.isValidColumn(3));
  EXPECT_FALSE(array.isValidColumn(4));
  // Setting replaces the type along with the value: column 1 turns from number to text, and column
  // 0 from text to number, where 16 is stored as "i10".
  EXPECT_EQ(array.setStringAt(0, 1, "now text"), 0);
  EXPECT_EQ(array.setLongAt(0, 0, 16), 0);
  EXPECT_STREQ(array.getStringAt(0, 1), "now text");
  EXPECT_EQ(array.getLongAt(0, 0, __LINE__), 16);
  EXPECT_STREQ(row->entries[0], "i10");
}

TEST(TypedArray, BadRowsColumnsAndTypesAreReportedWithTheArraysName) {
  MessageCapture capture;
  Array array("grep");
  // Columns 0, 1 and 2 get a text, a number and a null, so that each reader below can be pointed
  // at the wrong kind.
  EXPECT_EQ(array.addStringToRow(0, "text"), 0);
  EXPECT_EQ(array.addLongToRow(0, 3, __LINE__), 0);
  EXPECT_EQ(array.addNullToRow(0), 0);
  struct Case {
    const char* what;
    std::function<int64_t()> call;
    // Refused adds and sets, and the size of a missing row, give 9. Refused reads give null or 0,
    // unlike LongTable, whose neutral value is -1.
    int64_t result;
    // Row errors carry the array's name. A missing column is found by the row's StringTable, so
    // its message names that type instead, with the line number that was passed to getLongAt.
    std::string message;
  } cases[] = {
      {"add at rowCount", [&] { return (int64_t)array.addStringToRow(1, "x"); }, 9, "1:grep: illegal row 1"},
      {"add null bad row", [&] { return (int64_t)array.addNullToRow(-1); }, 9, "1:grep: illegal row -1"},
      {"add long bad row", [&] { return (int64_t)array.addLongToRow(2, 1, 5); }, 9, "1:grep: illegal row 2"},
      {"row size", [&] { return (int64_t)array.getRowSize(1); }, 9, "1:grep: illegal row 1"},
      {"set row", [&] { return (int64_t)array.setRow(1, 314); }, 9,
       "1:grep: illegal row index: 1 on setRow, tline 314"},
      {"has row negative", [&] { return (int64_t)array.hasRow(-1); }, 0, "1:grep: illegal row index: -1 on hasRow"},
      {"has row beyond", [&] { return (int64_t)array.hasRow(1); }, 0, ""},
      {"string of number", [&] { return (int64_t)(intptr_t)array.getStringAt(0, 1); }, 0,
       "1:grep: no string entry type at 0 1"},
      {"string of null", [&] { return (int64_t)(intptr_t)array.getString(2); }, 0,
       "1:grep: no string entry type at 0 2"},
      {"string bad row", [&] { return (int64_t)(intptr_t)array.getStringAt(4, 0); }, 0, "1:grep: illegal row 4"},
      {"long of text", [&] { return (int64_t)array.getLongAt(0, 0, 9); }, 0, "1:no long entry type at row 0 col 0"},
      {"long bad column", [&] { return (int64_t)array.getLongAt(0, 3, 77); }, 0,
       "1:illegal StringTable index: 3 tline 77"},
      {"long bad row", [&] { return (int64_t)array.getLongAt(-1, 0, 77); }, 0, "1:grep: illegal row -1"},
      {"current row number", [&] { return (int64_t)array.isStringInCurrentRow(1); }, 0,
       "1:no string type at grep:0:1"},
      {"set at missing column", [&] { return (int64_t)array.setStringAt(0, 3, "x"); }, 9, "1:illegal set index: 3"},
  };
  for (Case& c : cases) {
    EXPECT_EQ(c.call(), c.result) << c.what;
    EXPECT_EQ(capture.take(), c.message) << c.what;
  }
  // None of the refused calls may have added to the row or removed from it.
  EXPECT_EQ(array.getRowSize(0), 3);
}

TEST(TypedArray, DebugTracesAndDumpGoToStandardOutput) {
  Array array("dbg");
  // This switch is global, so it is set back to 0 once the traces are taken; the dump further down
  // is printed without it.
  globalOptions.debug = 1;
  testing::internal::CaptureStdout();
  EXPECT_EQ(array.addRow(10), 0);
  EXPECT_EQ(array.addRow(11), 0);
  EXPECT_EQ(array.addStringToRow(1, "w"), 0);
  EXPECT_EQ(array.addLongToRow(1, 4, 12), 0);
  std::string traces = testing::internal::GetCapturedStdout();
  globalOptions.debug = 0;
  // Searched for instead of compared as a whole, so other trace lines may stand around these. Row
  // 0 came from the first addRow, so the growth to 2 rows is credited to tline 11.
  EXPECT_NE(traces.find("array dbg extended to 2 rows [tln 11]\n"), std::string::npos) << traces;
  EXPECT_NE(traces.find("] array dbg: add to row 1 entry w. [2 rows total]\n"), std::string::npos) << traces;
  EXPECT_NE(traces.find("] array dbg: add to row 1 entry 4 [tline 12]\n"), std::string::npos) << traces;
  testing::internal::CaptureStdout();
  array.dump();
  std::string dumped = testing::internal::GetCapturedStdout();
  EXPECT_EQ(dumped.rfind("] array dbg dump:\n", 0), 0u);
  // The dump shows entries as stored, with their type character: "sw" and "i4", where the traces
  // give "w" and "4".
  EXPECT_NE(dumped.find("]        sw\n"), std::string::npos) << dumped;
  EXPECT_NE(dumped.find("]        i4\n"), std::string::npos) << dumped;
}

TEST(GlobalLists, RecordedMessagesAndStaleArchives) {
  // The list is global, so it is emptied before and after use; otherwise index 0 below could be
  // another test's message.
  recordedMessages.reset();
  testing::internal::CaptureStdout();
  EXPECT_EQ(printAndRecordMessage("copied %d files", 3), 0);
  EXPECT_EQ(testing::internal::GetCapturedStdout(), "copied 3 files\n");
  // The line end belongs to the printed form only and is not recorded.
  EXPECT_STREQ(recordedMessages.getEntry(0, __LINE__), "copied 3 files");
  // Longer than a recorded message can be: of the 5000 characters, 4095 are kept.
  std::string huge(5000, 'm');
  testing::internal::CaptureStdout();
  printAndRecordMessage("%s", huge.c_str());
  testing::internal::GetCapturedStdout();
  EXPECT_EQ(strlen(recordedMessages.getEntry(1, __LINE__)), 4095u);
  recordedMessages.reset();

  staleArchives.reset();
  EXPECT_EQ(addStaleArchive(".\\backup\\a.zip"), 0);
  // The leading dot and backslash are dropped before comparing, so this is the archive already
  // listed. A duplicate is not an error: the result is 0 and the list keeps one entry.
  EXPECT_EQ(addStaleArchive("backup\\a.zip"), 0);
  EXPECT_EQ(addStaleArchive("b.zip"), 0);
  EXPECT_EQ(entriesOf(staleArchives), (std::vector<std::string>{"backup\\a.zip", "b.zip"}));
  staleArchives.reset();
}
