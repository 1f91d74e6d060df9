// Sorted maps: order, case modes, growth, numeric keys, owned texts, colour
// blocks, the intrusive list and "$version:" records.
#include <gtest/gtest.h>

#include <algorithm>
#include <cstring>
#include <random>
#include <set>
#include <string>
#include <vector>

#include "lib/allocation.h"
#include "lib/keymap.h"
#include "lib/result.h"
#include "message_capture.h"

namespace {
// Exercises the sorted map, its two text-owning variants, the intrusive list and the version
// record parser, mostly through their calls and in places through their fields. The plain map
// stores bare pointers, so these three integers serve as distinct addresses: tests compare the
// pointers and never the numbers behind them. Keys go in by put, come back by get or by index, and
// keysInOrder turns the index order into a list that can be compared. Tests of failing memory arm
// the global allocationFailureCountdown, and MessageCapture collects what gets reported, so both
// must be in place before the call under test.
int valueA = 1, valueB = 2, valueC = 3;

// Walks the indexes from 0 to the count, so the result shows the stored order as well as the
// stored spelling of each key. The keys are copied into strings, which keeps the list valid after
// the map changes.
std::vector<std::string> keysInOrder(KeyMap& map) {
  std::vector<std::string> keys;
  for (int32_t i = 0; i < map.getCount(); i++) {
    const char* key = nullptr;
    map.getByIndex(i, &key);
    // A std::string must not be built from a null pointer, so this relies on each index below the
    // count delivering a key.
    keys.push_back(key);
  }
  return keys;
}
}  // namespace

TEST(KeyMapOrder, EntriesComeOutAscendingOrDescendingWhateverTheInsertOrder) {
  struct Case {
    bool reverse;
    std::vector<std::string> expected;
  } cases[] = {{false, {"a", "b", "c"}}, {true, {"c", "b", "a"}}};
  for (const Case& c : cases) {
    KeyMap map;
    // The direction has to be chosen while the map is still empty, which is why each case starts
    // with a new map.
    map.setReverse(c.reverse);
    // Starting with the middle key makes the next two inserts land on either side of it:
    // ascending, "a" goes in front and "c" behind, descending the other way round.
    EXPECT_EQ(map.put("b", &valueB), 0);
    EXPECT_EQ(map.put("a", &valueA), 0);
    EXPECT_EQ(map.put("c", &valueC), 0);
    EXPECT_EQ(keysInOrder(map), c.expected) << "reverse " << c.reverse;
    EXPECT_EQ(map.get("a"), &valueA);
    EXPECT_EQ(map.get("c"), &valueC);
  }
}

TEST(KeyMapOrder, ManyRandomKeysStaySortedFoundAndRemovable) {
  for (bool caseSensitive : {true, false}) {
    KeyMap map;
    map.setCaseSensitive(caseSensitive);
    // The fixed seed gives the same key series on each run, so a failure can be repeated.
    std::mt19937 random(7);
    std::set<std::string> present;
    std::vector<std::string> keys;
    // 1500 draws from 900 possible numbers must contain at least 600 repeats, so replacing an
    // existing key is tested along with inserting a new one.
    for (int i = 0; i < 1500; i++) keys.push_back("k" + std::to_string(random() % 900));
    for (const std::string& k : keys) {
      ASSERT_EQ(map.put(k.c_str(), (void*)&valueA), 0);
      present.insert(k);
    }
    ASSERT_EQ((size_t)map.getCount(), present.size());
    // The set supplies the expected order by comparing characters, so "k10" comes before "k2". All
    // keys use a lower-case k and digits, hence the same order holds in both case modes.
    std::vector<std::string> sorted(present.begin(), present.end());
    EXPECT_EQ(keysInOrder(map), sorted);
    for (const std::string& k : sorted) {
      int32_t index = -1;
      // The index reported by get must lead back to the same key through getByIndex, which ties
      // the two ways of access together.
      EXPECT_EQ(map.get(k.c_str(), &index), &valueA) << k;
      const char* found = nullptr;
      map.getByIndex(index, &found);
      EXPECT_STREQ(found, k.c_str());
    }
    int removed = 0;
    // Removes the entries at even positions of the sorted list. With five keys, positions 0, 2 and
    // 4 go, removed becomes 3 and two entries remain.
    for (size_t i = 0; i < sorted.size(); i += 2, removed++) EXPECT_EQ(map.remove(sorted[i].c_str()), 0);
    EXPECT_EQ((size_t)map.getCount(), sorted.size() - removed);
    // Each removal shifts the entries stored behind it, so the survivors at odd positions are
    // looked up by key again to show that the search still works.
    for (size_t i = 0; i < sorted.size(); i++) EXPECT_EQ(map.isSet(sorted[i].c_str()), i % 2 == 1) << sorted[i];
  }
}

TEST(KeyMapLookup, AbsentKeysGiveNullAndTheLastProbe) {
  KeyMap map;
  // Starting from 99 makes it visible that get writes the index even when it finds nothing.
  int32_t index = 99;
  EXPECT_EQ(map.get("x", &index), nullptr);   // empty map: probe 0
  EXPECT_EQ(index, 0);
  EXPECT_EQ(map.remove("x"), 1);
  EXPECT_EQ(map.put("b", &valueB), 0);
  EXPECT_EQ(map.put("d", &valueA), 0);
  EXPECT_EQ(map.get("c", &index), nullptr);
  // With two entries the search may end on either neighbour of the missing key, so a test or
  // caller must not count on one particular index after a miss.
  EXPECT_TRUE(index == 0 || index == 1);
  EXPECT_EQ(map.remove("c"), 1);
  EXPECT_EQ(map.getCount(), 2);
  const char* key = "unchanged";
  // Index 2 equals the count and is the first one out of range. The key pointer must be
  // overwritten with null, so the caller can't go on with an old key.
  EXPECT_EQ(map.getByIndex(2, &key), nullptr);
  EXPECT_EQ(key, nullptr);
  key = "unchanged";
  EXPECT_EQ(map.getByIndex(-1, &key), nullptr);
  EXPECT_EQ(key, nullptr);
  EXPECT_EQ(map.put("b", &valueC), 0);   // replaces, count stays
  EXPECT_EQ(map.get("b"), &valueC);
  EXPECT_EQ(map.getCount(), 2);
}

TEST(KeyMapCase, InsensitiveMapFindsAndKeepsTheFirstSpelling) {
  KeyMap map;
  map.setCaseSensitive(false);
  EXPECT_EQ(map.put("Key", &valueA), 0);
  EXPECT_EQ(map.get("KEY"), &valueA);
  EXPECT_TRUE(map.isSet("key"));
  // The second put matches the stored "Key" regardless of case, so it replaces the value only. The
  // key text stays as first written.
  EXPECT_EQ(map.put("KEY", &valueB), 0);
  EXPECT_EQ(map.getCount(), 1);
  EXPECT_EQ(map.get("key"), &valueB);
  EXPECT_EQ(keysInOrder(map), std::vector<std::string>{"Key"});
  EXPECT_EQ(map.remove("kEy"), 0);
  EXPECT_EQ(map.getCount(), 0);
}

TEST(KeyMapCase, SensitiveMapKeepsSpellingsApart) {
  KeyMap map;
  EXPECT_EQ(map.put("Key", &valueA), 0);
  EXPECT_EQ(map.put("KEY", &valueB), 0);
  EXPECT_EQ(map.getCount(), 2);
  EXPECT_EQ(map.get("key"), nullptr);
  // The comparison goes by character code: 'E' is 69 and 'e' is 101, so "KEY" comes before "Key".
  EXPECT_EQ(keysInOrder(map), (std::vector<std::string>{"KEY", "Key"}));
}

TEST(KeyMapCase, ResetKeepsTheCaseModeAndOrderOfTheMap) {
  KeyMap map;
  map.setCaseSensitive(false);
  map.setReverse(true);
  EXPECT_EQ(map.put("alpha", &valueA), 0);
  // reset gives up the entries and the capacity, so the next put has to allocate again, but the
  // two mode settings must survive it.
  map.reset();
  EXPECT_EQ(map.getCount(), 0);
  EXPECT_EQ(map.getCapacity(), 0);
  EXPECT_EQ(map.put("Beta", &valueB), 0);
  EXPECT_EQ(map.put("alpha", &valueA), 0);
  EXPECT_EQ(map.get("BETA"), &valueB);   // still case-insensitive
  // This order needs both modes. Ignoring case, b ranks above a and comes first when descending.
  // With exact case 'a' (97) would rank above 'B' (66), and "alpha" would lead.
  EXPECT_EQ(keysInOrder(map), (std::vector<std::string>{"Beta", "alpha"}));   // still descending
}

TEST(KeyMapCase, AFilledMapRefusesAModeChangeThatWouldBreakItsOrder) {
  MessageCapture capture;
  KeyMap map;
  EXPECT_EQ(map.put("b", &valueB), 0);
  // Changing the comparison under existing entries would leave them in an order the search no
  // longer expects. Each refused call leaves its field as it was and reports one message, two in
  // all.
  map.setCaseSensitive(false);
  map.setReverse(true);
  EXPECT_EQ(map.caseSensitive, 1);
  EXPECT_EQ(map.reverse, 0);
  EXPECT_EQ(capture.messages().size(), 2u);
  map.setCaseSensitive(true);   // no change: no message
  EXPECT_EQ(capture.messages().size(), 2u);
}

TEST(KeyMapGrowth, FirstPutAllocatesTwentyAndTheEleventhDoubles) {
  KeyMap map;
  EXPECT_EQ(map.getCapacity(), 0);
  // The steps show the growth rule: 20 slots take 10 entries, 40 take 30 and 80 take 70. Ten slots
  // stay free, and the put that would use one of them doubles the capacity first.
  struct Step {
    int puts;      // entries after the puts
    int capacity;  // capacity then
  } steps[] = {{1, 20}, {10, 20}, {11, 40}, {30, 40}, {31, 80}, {70, 80}, {71, 160}};
  int done = 0;
  for (const Step& s : steps) {
    // done runs on across the steps, so each step adds only the missing entries. The key is the
    // running number, which makes every put a new entry.
    for (; done < s.puts; done++) ASSERT_EQ(map.putNum(done, &valueA), 0);
    EXPECT_EQ(map.getCapacity(), s.capacity) << s.puts << " puts";
    EXPECT_LE(map.getCount(), map.getCapacity() - KEYMAP_SPARE_SLOTS);
  }
  for (int i = 0; i < 71; i++) map.removeNum(i);
  EXPECT_EQ(map.getCount(), 0);
  EXPECT_EQ(map.getCapacity(), 160);   // removal never shrinks
}

TEST(KeyMapNumeric, KeysAreMarkedHexTextsAndDecodeBack) {
  KeyMap map;
  EXPECT_EQ(map.putNum(255, &valueA), 0);
  const char* key = nullptr;
  map.getByIndex(0, &key);
  // The literal is split because a hex escape takes all hex digits that follow: written in one
  // piece, the zeros and the FF would become part of the escape. The key is the mark plus 16
  // upper-case digits, so 255 ends in FF.
  EXPECT_EQ(std::string(key), std::string("\x01") + "00000000000000FF");
  num decoded = 0;
  EXPECT_EQ(map.getNumByIndex(0, &decoded), &valueA);
  EXPECT_EQ(decoded, 255);

  EXPECT_EQ(map.putNum(-1, &valueB), 0);
  EXPECT_EQ(map.putNum(0x123456789ALL, &valueC), 0);
  EXPECT_EQ(map.putNum(7, &valueC), 0);
  std::vector<num> order;
  for (int32_t i = 0; i < map.getCount(); i++) {
    map.getNumByIndex(i, &decoded);
    order.push_back(decoded);
  }
  // The fixed width makes text order equal to number order for values from zero up. As 16 digits
  // -1 is FFFFFFFFFFFFFFFF, the highest text there is.
  EXPECT_EQ(order, (std::vector<num>{7, 255, 0x123456789ALL, -1}));   // negatives sort last
  EXPECT_EQ(map.getNum(-1), &valueB);
  EXPECT_TRUE(map.isSetNum(7));
  EXPECT_FALSE(map.isSetNum(8));
  EXPECT_EQ(map.removeNum(7), 0);
  EXPECT_EQ(map.removeNum(7), 1);
}

TEST(KeyMapNumeric, ATextKeyReadAsNumberIsReportedAndDecodesAsZero) {
  MessageCapture capture;
  KeyMap map;
  EXPECT_EQ(map.put("plain", &valueA), 0);
  // The value 42 would remain if the failed decoding did not write its zero. The entry's own
  // pointer is still returned.
  num decoded = 42;
  EXPECT_EQ(map.getNumByIndex(0, &decoded), &valueA);
  EXPECT_EQ(decoded, 0);
  EXPECT_EQ(capture.take(), "1:wrong keymap key for index 0");
}

TEST(KeyMapMemory, AFailedAllocationIsReportedAndLeavesTheMapUnchanged) {
  MessageCapture capture;
  KeyMap map;
  EXPECT_EQ(map.put("a", &valueA), 0);
  // The countdown names the allocation that fails, counted from here. The first put has already
  // set up the arrays, so the next allocation is the key's text.
  allocationFailureCountdown = 1;   // the copy of the key
  EXPECT_EQ(map.put("b", &valueB), RESULT_REPORTED);
  EXPECT_EQ(capture.take(), "1:out of memory: keymap.put");
  EXPECT_EQ(map.getCount(), 1);
  EXPECT_FALSE(map.isSet("b"));

  // Fills the map up to the last entry that fits without growing, so the next new key has to
  // enlarge the arrays.
  for (int i = 0; map.getCount() < map.getCapacity() - KEYMAP_SPARE_SLOTS; i++)
    EXPECT_EQ(map.put(("k" + std::to_string(i)).c_str(), &valueC), 0);
  int32_t count = map.getCount(), capacity = map.getCapacity();
  // If the second array fails, the first has already been allocated. Count, capacity and lookups
  // must then still be those of the old arrays.
  for (int failing : {1, 2}) {   // either of the two grown arrays
    allocationFailureCountdown = failing;
    EXPECT_EQ(map.put("zz", &valueB), RESULT_REPORTED);
    EXPECT_EQ(capture.take(), "1:out of memory: keymap.grow");
    EXPECT_EQ(map.getCount(), count);
    EXPECT_EQ(map.getCapacity(), capacity);
    EXPECT_EQ(map.get("a"), &valueA);
  }
  // Turns the failures off; the same put must now succeed, which shows that the failed attempts
  // left the map usable.
  allocationFailureCountdown = 0;
  EXPECT_EQ(map.put("zz", &valueB), 0);
}

TEST(KeyMapLifetime, DeleteSelfFreesAMapMadeWithNew) {
  KeyMap* map = new KeyMap();
  EXPECT_EQ(map->put("x", &valueA), 0);
  map->deleteSelf(1);   // the leak checker sees whether it was freed
  KeyMap kept;
  EXPECT_EQ(kept.put("x", &valueA), 0);
  // The argument 0 empties the map without freeing the object. A map on the stack must not be
  // passed 1, since its memory did not come from new.
  kept.deleteSelf(0);
  EXPECT_EQ(kept.getCount(), 0);
}

TEST(StringMapValues, TextsAreCopiedReplacedAndDefaulted) {
  StringMap map;
  char text[] = "one";
  EXPECT_EQ(map.put("k", text), 0);
  text[0] = 'X';
  EXPECT_STREQ(map.get("k"), "one");   // a private copy
  EXPECT_EQ(map.put("k", "two"), 0);                  // the old copy is freed (leak checker)
  EXPECT_STREQ(map.get("k", "def"), "two");
  EXPECT_STREQ(map.get("absent", "def"), "def");
  // A null text is a legal value: the key counts as set, yet get answers with the caller's
  // default, just as for an absent key. Only isSet tells the two apart.
  EXPECT_EQ(map.put("nothing", nullptr), 0);
  EXPECT_TRUE(map.isSet("nothing"));
  EXPECT_STREQ(map.get("nothing", "def"), "def");
  EXPECT_EQ(map.get("nothing"), nullptr);
  EXPECT_EQ(map.remove("k"), 0);
  EXPECT_EQ(map.remove("k"), 1);
  const char* key = nullptr;
  EXPECT_EQ(map.getByIndex(0, &key), nullptr);
  EXPECT_STREQ(key, "nothing");
}

TEST(StringMapValues, NumericKeysHaveNoMark) {
  StringMap map;
  EXPECT_EQ(map.putNum(255, "ff"), 0);
  EXPECT_EQ(map.putNum(16, "ten"), 0);
  const char* key = nullptr;
  // 16 is stored as ...10 and 255 as ...FF, so 255 takes index 1 although it was put first.
  map.getByIndex(1, &key);
  EXPECT_STREQ(key, "00000000000000FF");
  num decoded = 0;
  EXPECT_STREQ(map.getNumByIndex(0, &decoded), "ten");
  EXPECT_EQ(decoded, 16);
  EXPECT_STREQ(map.getNum(255), "ff");
  EXPECT_STREQ(map.getNum(1, "none"), "none");
  EXPECT_EQ(map.removeNum(255), 0);
  EXPECT_EQ(map.getCount(), 1);
}

TEST(StringMapValues, ResetFreesTextsAndKeepsTheCaseMode) {
  StringMap map;
  map.setCaseSensitive(false);
  EXPECT_EQ(map.put("Word", "w"), 0);
  map.reset();
  EXPECT_EQ(map.getCount(), 0);
  EXPECT_EQ(map.put("Word", "w2"), 0);
  EXPECT_STREQ(map.get("WORD"), "w2");
}

TEST(StringMapValues, AFailedCopyKeepsTheOldText) {
  MessageCapture capture;
  StringMap map;
  EXPECT_EQ(map.put("k", "old"), 0);
  // A put copies the text before it reaches the inner map. Failing allocation 1 therefore hits the
  // text and reports stringmap.put, failing allocation 2 hits the key and reports keymap.put.
  allocationFailureCountdown = 1;
  EXPECT_EQ(map.put("k", "new"), RESULT_REPORTED);
  EXPECT_EQ(capture.take(), "1:out of memory: stringmap.put");
  EXPECT_STREQ(map.get("k"), "old");
  allocationFailureCountdown = 2;   // the text copy works, the key copy fails
  EXPECT_EQ(map.put("other", "text"), RESULT_REPORTED);
  EXPECT_EQ(capture.take(), "1:out of memory: keymap.put");
  EXPECT_EQ(map.getCount(), 1);
  // The countdown is global and would otherwise carry over into later tests.
  allocationFailureCountdown = 0;
}

TEST(ColorStringMapBlocks, TextAndAttributesComeBackTogether) {
  ColorStringMap map;
  EXPECT_EQ(map.put("k", "abc", "rgb"), 0);
  // Each character has one attribute: "ab" has two characters, so only "xy" of "xyzzy" is kept.
  EXPECT_EQ(map.put("long", "ab", "xyzzy"), 0);   // attributes cut to the text
  EXPECT_EQ(map.putNum(5, "n", "f"), 0);
  const char* attributes = nullptr;
  EXPECT_STREQ(map.get("k", &attributes), "abc");
  EXPECT_STREQ(attributes, "rgb");
  EXPECT_STREQ(map.get("long", &attributes), "ab");
  EXPECT_STREQ(attributes, "xy");
  num key = 0;
  EXPECT_STREQ(map.getNumByIndex(0, &key, &attributes), "n");   // digits sort before letters
  EXPECT_EQ(key, 5);
  EXPECT_STREQ(map.getNum(5, &attributes), "n");
  const char* textKey = nullptr;
  EXPECT_STREQ(map.getByIndex(1, &textKey, &attributes), "abc");
  EXPECT_STREQ(textKey, "k");
  // The attribute pointer still holds the previous answer here, so a miss has to set it to null.
  EXPECT_EQ(map.get("absent", &attributes), nullptr);
  EXPECT_EQ(attributes, nullptr);
  EXPECT_EQ(map.put("k", "new", "ggg"), 0);   // the old block is freed (leak checker)
  EXPECT_STREQ(map.get("k", &attributes), "new");
}

TEST(ColorStringMapBlocks, ADamagedBlockIsReportedAndGivesNull) {
  MessageCapture capture;
  ColorStringMap map;
  EXPECT_EQ(map.put("k", "ab", "xy"), 0);
  // Goes past the colour map to the inner map, whose value is the raw block. For this entry 'a' is
  // at offset 0, 'x' at 3 and the end byte at 6.
  char* block = (char*)map.map.get("k");
  block[6] = 'Z';   // the end byte behind "ab\0xy\0"
  const char* attributes = "set";
  EXPECT_EQ(map.get("k", &attributes), nullptr);
  EXPECT_EQ(attributes, nullptr);
  ASSERT_EQ(capture.messages().size(), 1u);
  const std::string& m = capture.messages()[0];
  EXPECT_EQ(m.rfind("1:color string failure, ", 0), 0u) << m;
  EXPECT_NE(m.find(" \"ab\" \"ab\" \"xy\""), std::string::npos) << m;
  // Puts the end byte back so that the map is destroyed with an intact block.
  block[6] = (char)COLOR_BLOCK_END;
}

TEST(LinkedListLinks, AppendPrependInsertAndRemoveKeepHeadAndTail) {
  // The nodes belong to the test, and the list only links them. Declared before the list, they
  // outlive it.
  ListNode a, b, c, d;
  LinkedList list;
  list.append(&b);
  EXPECT_EQ(list.head, &b);
  EXPECT_EQ(list.tail, &b);
  EXPECT_EQ(b.next, nullptr);
  EXPECT_EQ(b.previous, nullptr);
  list.prepend(&a);
  list.insertAfter(&b, &d);   // d becomes the tail
  EXPECT_EQ(list.tail, &d);
  list.insertAfter(&b, &c);
  // Walking from both ends checks the next and the previous links separately; a wrong back link
  // would not show in the forward walk.
  std::vector<ListNode*> forward, backward;
  for (ListNode* n = list.head; n; n = n->next) forward.push_back(n);
  for (ListNode* n = list.tail; n; n = n->previous) backward.push_back(n);
  EXPECT_EQ(forward, (std::vector<ListNode*>{&a, &b, &c, &d}));
  EXPECT_EQ(backward, (std::vector<ListNode*>{&d, &c, &b, &a}));
  list.remove(&a);
  EXPECT_EQ(list.head, &b);
  EXPECT_EQ(b.previous, nullptr);
  EXPECT_EQ(a.next, nullptr);
  list.remove(&d);
  EXPECT_EQ(list.tail, &c);
  EXPECT_EQ(c.next, nullptr);
  list.remove(&b);
  list.remove(&c);
  EXPECT_EQ(list.head, nullptr);
  EXPECT_EQ(list.tail, nullptr);
}

TEST(VersionRecord, PairsAreReadUntilOneIsUnfinished) {
  // A pair counts once a ',' or '$' follows its value, and a '$' does not stop the reading. Text
  // without the leading "$version:" gives 9, and a record without any finished pair is still a
  // success.
  struct Case {
    const char* text;
    int32_t result;
    std::string pairs;   // key=value;... in key order
  } cases[] = {
      {"$version:a=1,b=2$", 0, "a=1;b=2;"},
      {"$version:a=1,b=2", 0, "a=1;"},            // the last pair has no ',' or '$' behind it
      {"$version:a=1,a=3,", 0, "a=3;"},           // the last one wins
      {"$version:name=x$tail=y,", 0, "name=x;tail=y;"},
      {"$version:novalue$", 0, ""},
      {"$version:", 0, ""},
      {"version:a=1,", 9, ""},
      {"", 9, ""},
  };
  for (const Case& c : cases) {
    // A new map for each case, since the parser adds to the map it is given.
    StringMap map;
    EXPECT_EQ(parseVersionRecord(c.text, (int32_t)strlen(c.text), map), c.result) << c.text;
    std::string pairs;
    for (int32_t i = 0; i < map.getCount(); i++) {
      const char* key = nullptr;
      const char* value = map.getByIndex(i, &key);
      pairs += std::string(key) + "=" + value + ";";
    }
    EXPECT_EQ(pairs, c.pairs) << c.text;
  }
}

TEST(VersionRecord, OnlyTheFirst290CharactersAndTheGivenLengthAreRead) {
  StringMap map;
  // "$version:" takes 9 characters and "a=1" another 3, so a length of 12 ends just before the
  // comma and the pair stays unfinished.
  EXPECT_EQ(parseVersionRecord("$version:a=1,b=2,", 12, map), 0);   // "$version:a=1" only
  EXPECT_EQ(map.getCount(), 0);
  // "$version:k=" has 11 characters and the value 275, which makes 286. The comma is the 287th and
  // z=1 fills 288 to 290, so the comma that would finish z is the 291st and goes unread.
  std::string record = "$version:k=" + std::string(275, 'v') + ",z=1,";
  EXPECT_EQ(parseVersionRecord(record.c_str(), (int32_t)record.size(), map), 0);
  EXPECT_EQ(map.getCount(), 1);   // z lies behind the 290th character
  EXPECT_EQ(strlen(map.get("k")), 275u);
}
