// CoiTable: sorted inserts by name, size and time, growth, index errors, and
// entries that outlive the table while someone still holds them.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "lib/coi/coitable.h"
#include "lib/coi/libfixtures.h"
#include "lib/result.h"

namespace {

// Names of the table's entries in order.
std::vector<std::string> namesOf(CoiTable& table) {
  // This relies on each slot holding an entry: a null set with setEntry comes back as null from
  // getEntry, and the getName call would then dereference it.
  std::vector<std::string> names;
  for (int32_t i = 0; i < table.getCount(); i++) names.push_back(table.getEntry(i, __LINE__)->getName());
  return names;
}

// Adds a Coi with a known size and time under the sort key.
void addKnown(CoiTable& table, const char* name, num size, num time, char key) {
  // The object dies when this function returns, so later reads of the table depend on addSorted
  // having stored its own copy.
  Coi coi(name, nullptr);
  coi.setSize(size);
  coi.setTimes(time, time);
  EXPECT_EQ(table.addSorted(&coi, key, true), 0);
}

}  // namespace

TEST(CoiTableSort, SizesTimesAndNamesInBothDirections) {
  struct Case {
    char key;
    std::vector<std::string> order;
  } cases[] = {
      {'S', {"one", "three", "five"}}, {'s', {"five", "three", "one"}}, {'T', {"five", "three", "one"}},
      {'t', {"one", "three", "five"}}, {'N', {"five", "one", "three"}}, {'n', {"three", "one", "five"}},
  };
  // Capital S and T sort upward and small s and t downward. Size and time run opposite ways across
  // the three entries (5/100, 3/200, 1/300), so a key that read the wrong field would give the
  // reverse order.
  for (const Case& c : cases) {
    CoiTable table;
    // Arriving as 5, 1, 3 makes the inserts work at different places: under 'S' the 1 goes in
    // front of the 5 and the 3 lands between them.
    addKnown(table, "five", 5, 100, c.key);
    addKnown(table, "one", 1, 300, c.key);
    addKnown(table, "three", 3, 200, c.key);
    EXPECT_EQ(namesOf(table), c.order) << c.key;
  }
}

TEST(CoiTableSort, EqualEntriesKeepTheirOrderOfArrival) {
  CoiTable table;
  Coi first("same", "first"), second("same", "second"), other("Same", "third");
  ASSERT_EQ(table.addSorted(&first, 'N', true), 0);
  ASSERT_EQ(table.addSorted(&second, 'N', true), 0);
  // False makes the comparison ignore case, so "Same" equals the two earlier entries and goes
  // behind them. Compared byte by byte, the capital S would have put it first.
  ASSERT_EQ(table.addSorted(&other, 'N', false), 0);
  EXPECT_STREQ(table.getEntry(0, __LINE__)->getRoot(false), "first");
  EXPECT_STREQ(table.getEntry(1, __LINE__)->getRoot(false), "second");
  EXPECT_STREQ(table.getEntry(2, __LINE__)->getRoot(false), "third");
}

TEST(CoiTableSort, SizesAreReadFromTheFilesWhenNeeded) {
  TempDir dir;
  dir.write("big.txt", "123456789");
  dir.write("small.txt", "1");
  CoiTable table;
  // No size is set on either object, so the sort has to fetch 9 and 1 from disk. The larger file
  // goes in first because two unknown, equal sizes would leave it in front and fail the check.
  Coi big(libraryPath(dir, "big.txt").c_str(), nullptr), small(libraryPath(dir, "small.txt").c_str(), nullptr);
  ASSERT_EQ(table.addSorted(&big, 'S', true), 0);
  ASSERT_EQ(table.addSorted(&small, 'S', true), 0);
  EXPECT_STREQ(table.getEntry(0, __LINE__)->getBaseName(), "small.txt");
  EXPECT_EQ(table.getEntry(1, __LINE__)->getSize(), 9);
}

TEST(CoiTableSort, UnknownKeyIsAnInternalErrorOnceAComparisonIsNeeded) {
  CoiTable table;
  Coi a("a", nullptr), b("b", nullptr);
  LibraryMessages capture;
  EXPECT_EQ(table.addSorted(&a, 'x', true), 0);   // nothing to compare with yet
  // The failed comparison stops the insert before the table changes, so the count stays at 1.
  EXPECT_EQ(table.addSorted(&b, 'x', true), RESULT_REPORTED);
  EXPECT_EQ(capture.only(), "internal #141272256");
  EXPECT_EQ(table.getCount(), 1);
}

TEST(CoiTableGrowth, TenSlotsThenDoubling) {
  CoiTable table;
  Coi coi("x", nullptr);
  ASSERT_EQ(table.addEntry(&coi, -1), 0);
  EXPECT_EQ(table.capacity, 10);
  // Index -1 appends. Nine more entries fill the ten slots exactly without growth, and only the
  // eleventh add doubles the capacity. Adding the same object repeatedly is allowed.
  for (int i = 1; i < 10; i++) EXPECT_EQ(table.addEntry(&coi, -1), 0);
  EXPECT_EQ(table.capacity, 10);
  EXPECT_EQ(table.addEntry(&coi, -1), 0);
  EXPECT_EQ(table.capacity, 20);
  EXPECT_EQ(table.getCount(), 11);
  table.reset();
  EXPECT_EQ(table.capacity, 0);
  EXPECT_EQ(table.getCount(), 0);
}

TEST(CoiTableEntries, InsertRemoveAndReplace) {
  CoiTable table;
  Coi a("a", nullptr), b("b", nullptr), c("c", nullptr);
  EXPECT_EQ(table.addEntry(&a, -1), 0);
  EXPECT_EQ(table.addEntry(&c, -1), 0);
  // Inserting at index 1 moves "c" up to index 2 instead of replacing it.
  EXPECT_EQ(table.addEntry(&b, 1), 0);
  EXPECT_EQ(namesOf(table), (std::vector<std::string>{"a", "b", "c"}));
  EXPECT_NE(table.getEntry(0, __LINE__), &a);   // a copy, not the object itself
  EXPECT_EQ(table.removeAt(0), 0);
  // After the first removal two entries are left, so index 2 is now one past the end.
  EXPECT_EQ(table.removeAt(2), RESULT_REPORTED);
  EXPECT_EQ(namesOf(table), (std::vector<std::string>{"b", "c"}));
  EXPECT_EQ(table.setEntry(1, &a), 0);
  EXPECT_EQ(namesOf(table), (std::vector<std::string>{"b", "a"}));
  // A null entry is legal and keeps its slot. getEntry then returns null, just as for a bad index,
  // but without the index being wrong.
  EXPECT_EQ(table.setEntry(0, nullptr), 0);
  EXPECT_EQ(table.getEntry(0, __LINE__), nullptr);
}

TEST(CoiTableEntries, BadIndexesAreReportedWithTheCallersLine) {
  CoiTable table;
  Coi a("a", nullptr);
  EXPECT_EQ(table.addEntry(&a, -1), 0);
  LibraryMessages capture;
  EXPECT_EQ(table.getEntry(-1, 4711), nullptr);
  EXPECT_EQ(table.getEntry(1, 12), nullptr);
  EXPECT_EQ(table.setEntry(1, &a), RESULT_REPORTED);
  // A negative index is reported even by this plain question, while index 1, just past the end, is
  // answered false in silence. That is why five failing calls leave four messages.
  EXPECT_FALSE(table.isValidIndex(-2));
  EXPECT_TRUE(table.isValidIndex(0));
  EXPECT_FALSE(table.isValidIndex(1));
  std::vector<std::string> expected = {"illegal CoiTable index: -1 tline 4711", "illegal CoiTable index: 1 tline 12",
                                       "illegal set index: 1", "illegal index: -2"};
  ASSERT_EQ(capture.count(), expected.size());
  for (size_t i = 0; i < expected.size(); i++) EXPECT_EQ(capture.messages[i].text, expected[i]);
  EXPECT_EQ(table.getCount(), 1);
}

TEST(CoiTableEntries, HeldEntryOutlivesTheTable) {
  Coi* held = nullptr;
  // The capture stands outside the inner block so that it is still listening when the table's
  // destructor reports the open reference.
  LibraryMessages capture;
  {
    CoiTable table;
    Coi a("held", nullptr);
    EXPECT_EQ(table.addEntry(&a, -1), 0);
    held = table.getEntry(0, __LINE__);
    // This extra reference is what makes the destructor leave the entry alone; the test must give
    // it back with releaseCoi.
    held->incRef();
  }
  EXPECT_EQ(capture.only(), "url has 1 refs open, cannot dtr: held");
  EXPECT_STREQ(held->getName(), "held");   // still allocated: ASan would object otherwise
  releaseCoi(held);
}
