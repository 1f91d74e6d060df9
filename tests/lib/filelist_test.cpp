// File lists: sorted inserts by time, size and name, lookups that match once,
// and lists that stay in step when memory runs out.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "lib/allocation.h"
#include "lib/filelist.h"
#include "message_capture.h"

namespace {

std::vector<std::string> namesOf(FileList& list) {
  std::vector<std::string> names;
  for (int32_t i = 0; i < list.getCount(); i++) names.push_back(list.names.getEntry(i, __LINE__));
  return names;
}

// A file is one index across four parallel lists. Equal counts are the condition for reading any
// of them by an index taken from another, so this check follows inserts, lookups, failures and
// resets.
void expectInStep(const FileList& list) {
  EXPECT_EQ(list.rootNames.getCount(), list.names.getCount());
  EXPECT_EQ(list.times.getCount(), list.names.getCount());
  EXPECT_EQ(list.sizes.getCount(), list.names.getCount());
}

}  // namespace

TEST(FileListSort, EveryModeInBothDirections) {
  // The sizes are a=30, b=10, c=20 and the times a=200, b=300, c=100. 'S' therefore gives b, c, a
  // and 'T' gives c, a, b; the small letters reverse each order. Mode 0 and an unknown letter such
  // as 'x' keep the order of arrival.
  struct Case {
    char mode;
    std::vector<std::string> order;
  } cases[] = {
      {'S', {"b", "c", "a"}}, {'s', {"a", "c", "b"}}, {'T', {"c", "a", "b"}},
      {'t', {"b", "a", "c"}}, {'N', {"a", "b", "c"}}, {'n', {"c", "b", "a"}},
      {0, {"a", "b", "c"}},   {'x', {"a", "b", "c"}},
  };
  for (const Case& c : cases) {
    // The mode is passed with each insert and not stored at creation, so a new list per case keeps
    // the orders from mixing.
    FileList list;
    ASSERT_EQ(list.addFile("a", "r", 200, 30, c.mode), 0);
    ASSERT_EQ(list.addFile("b", "r", 300, 10, c.mode), 0);
    ASSERT_EQ(list.addFile("c", "r", 100, 20, c.mode), 0);
    EXPECT_EQ(namesOf(list), c.order) << c.mode;
    expectInStep(list);
  }
}

TEST(FileListSort, AllFourListsMoveTogether) {
  FileList list;
  EXPECT_EQ(list.addFile("big", "root1", 1, 300, 'S'), 0);
  // small (100) has to go in front of big (300), so name, root, time and size must all be inserted
  // at index 0. A list that appended instead would pair small with the data of big.
  EXPECT_EQ(list.addFile("small", "root2", 2, 100, 'S'), 0);
  EXPECT_STREQ(list.names.getEntry(0, __LINE__), "small");
  EXPECT_STREQ(list.rootNames.getEntry(0, __LINE__), "root2");
  EXPECT_EQ(list.times.getEntry(0, __LINE__), 2);
  EXPECT_EQ(list.sizes.getEntry(0, __LINE__), 100);
}

TEST(FileListSort, EqualKeysKeepTheirOrderOfArrival) {
  FileList list;
  EXPECT_EQ(list.addFile("first", "r", 50, 1, 'T'), 0);
  EXPECT_EQ(list.addFile("second", "r", 50, 1, 'T'), 0);
  // A new entry goes behind those with an equal key in both directions, so even the descending 't'
  // leaves third at the end.
  EXPECT_EQ(list.addFile("third", "r", 50, 1, 't'), 0);
  EXPECT_EQ(namesOf(list), (std::vector<std::string>{"first", "second", "third"}));
}

TEST(FileListSort, NamesFollowTheCaseOptionAndSkipASortKey) {
  FileList ignoring;
  EXPECT_EQ(ignoring.addFile("b.txt", "r", 0, 0, 'N'), 0);
  EXPECT_EQ(ignoring.addFile("A.txt", "r", 0, 0, 'N'), 0);
  EXPECT_EQ(namesOf(ignoring), (std::vector<std::string>{"A.txt", "b.txt"}));
  // The option is consulted while names are inserted, and it is global, so it goes back to 0
  // before the next list is filled. With exact case B (66) sorts before a (97).
  globalOptions.caseSensitive = 1;
  FileList exact;
  EXPECT_EQ(exact.addFile("a.txt", "r", 0, 0, 'N'), 0);
  EXPECT_EQ(exact.addFile("B.txt", "r", 0, 0, 'N'), 0);
  globalOptions.caseSensitive = 0;
  EXPECT_EQ(namesOf(exact), (std::vector<std::string>{"B.txt", "a.txt"}));
  // Five digits of key length, a blank and the key sort before the name does.
  FileList keyed;
  EXPECT_EQ(keyed.addFile("00001 zC:\\a.txt", "r", 0, 0, 'N'), 0);
  EXPECT_EQ(keyed.addFile("00001 yC:\\b.txt", "r", 0, 0, 'N'), 0);
  EXPECT_EQ(namesOf(keyed), (std::vector<std::string>{"00001 zC:\\a.txt", "00001 yC:\\b.txt"}));
  // Five digits, a blank and three key characters make nine skipped characters, which leaves name.
  // In the next line nine key characters are announced but three follow, so the text comes back
  // whole.
  EXPECT_STREQ(sortedNamePart("00003 keyname"), "name");
  EXPECT_STREQ(sortedNamePart("00009 key"), "00009 key");
  // An ordinary name is compared whole, however long it is.
  EXPECT_STREQ(sortedNamePart("zebra123.txt"), "zebra123.txt");
  FileList plain;
  EXPECT_EQ(plain.addFile("zebra123", "r", 0, 0, 'N'), 0);
  EXPECT_EQ(plain.addFile("apple999", "r", 0, 0, 'N'), 0);
  EXPECT_EQ(namesOf(plain), (std::vector<std::string>{"apple999", "zebra123"}));
}

TEST(FileListMatch, ListedNameMatchesOnce) {
  FileList list;
  EXPECT_EQ(list.addFile(".\\a.txt", "r", 0, 10, 0), 0);
  EXPECT_EQ(list.addFile("b.txt", "r", 0, 20, 0), 0);
  EXPECT_STREQ(list.names.getEntry(0, __LINE__), "a.txt");
  // The result is 0 for a match, 1 for a name that is not available and 2 for a listed name with
  // another size. A match uses the entry up, hence 1 on the second try; a size mismatch does not,
  // so b.txt still matches afterwards.
  EXPECT_EQ(list.matchFile("a.txt", 10), 0);
  EXPECT_EQ(list.matchFile("a.txt", 10), 1);
  EXPECT_EQ(list.matchFile("b.txt", 21), 2);
  EXPECT_EQ(list.matchFile(".\\b.txt", 20), 0);
  EXPECT_EQ(list.matchFile("c.txt", 0), 1);
  // An empty name finds nothing, even with size 10, which belongs to the entry already used up.
  EXPECT_EQ(list.matchFile("", 10), 1);
  expectInStep(list);
}

TEST(FileListMemory, FailedInsertLeavesTheListsInStep) {
  FileList list;
  EXPECT_EQ(list.addFile("a", "r", 1, 1, 0), 0);
  MessageCapture capture;
  for (int failAt = 1; failAt <= 6; failAt++) {   // each of the six allocations in turn
    FileList fresh;
    // The countdown makes the allocation with that number fail. Whichever of the six it is, the
    // insert must return 9 and take back what it had already added, so that the count stays 0.
    allocationFailureCountdown = failAt;
    int result = fresh.addFile("x", "r", 1, 1, 'S');
    allocationFailureCountdown = 0;
    EXPECT_EQ(result, 9) << failAt;
    EXPECT_EQ(fresh.getCount(), 0) << failAt;
    expectInStep(fresh);
  }
  EXPECT_FALSE(capture.messages().empty());
  // This list was filled before the failures began, so the reset has an entry to remove from each
  // of the four lists.
  list.reset();
  EXPECT_EQ(list.getCount(), 0);
  expectInStep(list);
}
