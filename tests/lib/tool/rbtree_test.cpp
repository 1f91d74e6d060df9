// The red-black tree (order, colours and heights after every change) and the
// sorted string map (counting, case modes, index).
#include <gtest/gtest.h>

#include <cstdio>
#include <cstring>
#include <map>
#include <string>
#include <vector>

#include "lib/message_capture.h"
#include "lib/result.h"
#include "lib/tool/rbtree.h"

namespace {

// Checks the red-black rules below node; its black height, or -1.
int blackHeight(RbTree* tree, RbNode* node) {
  // The sentinel counts as black height 1, so an empty tree yields 1 and passes the caller's
  // "greater than 0" check.
  if (node == tree->nil) return 1;
  if (node->red && (node->left->red || node->right->red)) return -1;
  // An absent child is the shared sentinel, whose parent belongs to no single node, so the back
  // link is checked for real children alone.
  if (node->left != tree->nil && node->left->parent != node) return -1;
  if (node->right != tree->nil && node->right->parent != node) return -1;
  int left = blackHeight(tree, node->left), right = blackHeight(tree, node->right);
  // One comparison covers a failure on either side: a -1 from the right with a good left makes the
  // two differ, and a -1 from the left is caught by the sign.
  if (left < 0 || left != right) return -1;
  // A red leaf returns 1 and a black leaf returns 2, since both of its sentinel children give 1.
  return left + (node->red ? 0 : 1);
}

// Callback for both forEach and rbWalk. The context must point to exactly this vector type,
// because the cast is unchecked; the key is copied, so the entries outlive the tree's nodes.
void collectKey(const char* key, int32_t value, void* context, RbNode*) {
  ((std::vector<std::pair<std::string, int32_t>>*)context)->push_back({key, value});
}

std::vector<std::pair<std::string, int32_t>> entriesOf(SortedStringMap& map) {
  std::vector<std::pair<std::string, int32_t>> entries;
  map.forEach(collectKey, &entries);
  return entries;
}

// Since 10007 is prime and does not divide 7919, the numbers are distinct for n below 10007 and
// arrive in scattered order: n = 1 gives 07919, n = 2 gives 05831. Multiples of three get an
// 8-character key, the others 29 characters, which still fits the buffer with its terminator.
std::string keyNumber(int n) {
  char text[32];
  snprintf(text, sizeof(text), "k%05d-%s", (n * 7919) % 10007, n % 3 ? "long-key-beyond-inline" : "s");
  return text;
}

}  // namespace

TEST(RbTree, StaysBalancedAndOrderedThroughInsertsAndDeletes) {
  SortedStringMap map;
  std::map<std::string, int32_t> model;
  for (int n = 0; n < 600; n++) {
    std::string key = keyNumber(n);
    EXPECT_EQ(map.put(key.c_str(), n), model.count(key) ? 1 : 0);
    if (model.count(key)) model[key]++;
    else model[key] = n;
  }
  // The tree proper hangs below root->left; root itself is a header node and takes no part in the
  // balance check.
  ASSERT_GT(blackHeight(map.tree, map.tree->root->left), 0);
  // Steps of three pick just the short "-s" keys, 200 of the 600. The rules are checked again
  // after each removal, so a bad fix-up shows at the deletion that caused it.
  for (int n = 0; n < 600; n += 3) {
    std::string key = keyNumber(n);
    // The two results are opposite in sense: remove gives 0 for a key it deleted, erase gives 1.
    EXPECT_EQ(map.remove(key.c_str()), model.erase(key) ? 0 : 1);
    ASSERT_GT(blackHeight(map.tree, map.tree->root->left), 0) << n;
  }
  auto entries = entriesOf(map);
  // The sizes must agree before the loop below, which indexes entries by the model's length.
  ASSERT_EQ(entries.size(), model.size());
  size_t i = 0;
  for (const auto& entry : model) {
    EXPECT_EQ(entries[i].first, entry.first);
    EXPECT_EQ(entries[i].second, entry.second);
    i++;
  }
  EXPECT_EQ(map.size(), (int32_t)model.size());
  EXPECT_FALSE(map.tree->damaged);
  // Every missing child reads its colour from nil, so a red nil left behind by a deletion would
  // spoil later colour tests throughout the tree.
  EXPECT_FALSE(map.tree->nil->red);
}

TEST(RbTree, NeighboursFollowKeyOrder) {
  RbTree* tree = createRbTree(1, nullptr, nullptr, nullptr);
  ASSERT_NE(tree, nullptr);
  for (const char* key : {"m", "c", "x", "a", "e"}) ASSERT_NE(RBTreeInsert(tree, key, 1), nullptr);
  RbNode* node = rbFind(tree, "c");
  ASSERT_NE(node, nullptr);
  EXPECT_STREQ(rbSuccessor(tree, node)->key, "e");
  EXPECT_STREQ(rbPredecessor(tree, node)->key, "a");
  EXPECT_EQ(rbPredecessor(tree, rbFind(tree, "a")), tree->nil);
  EXPECT_EQ(rbSuccessor(tree, rbFind(tree, "x")), tree->nil);
  // A failed lookup gives a null pointer, whereas the neighbour functions signal the end of the
  // order with tree->nil; callers must not mix the two tests.
  EXPECT_EQ(rbFind(tree, "b"), nullptr);
  int32_t result = -1;
  EXPECT_EQ(RBTreeInsert(tree, "m", 5, &result), nullptr);
  EXPECT_EQ(result, RB_PRESENT);
  // The repeated insert raised the stored 1 by one. The 5 passed with it was neither added nor
  // stored.
  EXPECT_EQ(rbFind(tree, "m")->value, 2);
  rbDestroy(tree);
}

TEST(RbTree, KeysAboveSevenBitsOrderLikeTheCompare) {
  // Signed prefix bytes would put "\xE4..." before "a..." while strcmp puts it
  // after; every key must be found again either way.
  for (int caseSensitive : {1, 0}) {
    RbTree* tree = createRbTree(caseSensitive, nullptr, nullptr, nullptr);
    // With caseSensitive 0, "abcd" and "ABCD" are one key, so the second insert meets an entry
    // already there and the walk yields one entry fewer.
    std::vector<std::string> keys = {"abcd", "\xE4xyz", "\xE4", "a\xFF", "ABCD", "Z", "\x7F\x80", "\x80\x7F", "zz"};
    for (const std::string& key : keys) RBTreeInsert(tree, key.c_str(), 1);
    for (const std::string& key : keys) EXPECT_NE(rbFind(tree, key.c_str()), nullptr) << key;
    std::vector<std::pair<std::string, int32_t>> entries;
    rbWalk(tree, nullptr, collectKey, &entries);
    for (size_t i = 1; i < entries.size(); i++) {
      // Strictly less, so two neighbours that compare equal fail as well as two in the wrong
      // order.
      EXPECT_LT(compareKeys(entries[i - 1].first.c_str(), entries[i].first.c_str(), caseSensitive), 0);
    }
    rbDestroy(tree);
  }
}

TEST(SortedStringMap, AKeyPutThreeTimesCountsUp) {
  SortedStringMap map;
  EXPECT_EQ(map.put("word", 1), 0);
  EXPECT_EQ(map.put("word", 1), 1);
  EXPECT_EQ(map.put("word", 1), 1);
  EXPECT_EQ(map.get("word"), 3);
  EXPECT_TRUE(map.has("word"));
  // A missing key reads as 0, the same as a stored 0; has() is what tells them apart.
  EXPECT_EQ(map.get("other"), 0);
  EXPECT_FALSE(map.has("other"));
  EXPECT_EQ(map.remove("other"), 1);
  EXPECT_EQ(map.remove("word"), 0);
  EXPECT_FALSE(map.has("word"));
}

TEST(SortedStringMap, SeventeenCharacterKeysAreInlineEighteenAreCopied) {
  SortedStringMap map;
  std::string seventeen(17, 's'), eighteen(18, 'e');
  EXPECT_EQ(map.put(seventeen.c_str(), 1), 0);
  EXPECT_EQ(map.put(eighteen.c_str(), 2), 0);
  RbNode* inlineNode = rbFind(map.tree, seventeen.c_str());
  RbNode* copiedNode = rbFind(map.tree, eighteen.c_str());
  ASSERT_TRUE(inlineNode && copiedNode);
  // These compare addresses, not text: an inline key points into its own node, so a node cannot be
  // copied byte for byte without key still pointing at the old one.
  EXPECT_EQ(inlineNode->key, inlineNode->inlineKey);
  EXPECT_NE(copiedNode->key, copiedNode->inlineKey);
  EXPECT_EQ(map.remove(eighteen.c_str()), 0);   // the leak checker sees the copy freed
  EXPECT_STREQ(rbFind(map.tree, seventeen.c_str())->key, seventeen.c_str());
}

TEST(SortedStringMap, CaseInsensitiveKeysMeetAndTheModeChangesOnlyWhenEmpty) {
  MessageCapture messages;
  SortedStringMap map;
  EXPECT_EQ(map.setCaseSensitive(false), RESULT_DONE);
  EXPECT_EQ(map.put("Abc", 1), 0);
  EXPECT_EQ(map.put("aBC", 1), 1);
  EXPECT_EQ(map.get("ABC"), 2);
  EXPECT_EQ(map.setCaseSensitive(true), RESULT_REFUSED);
  EXPECT_NE(messages.take().find("case mode of a filled map"), std::string::npos);
  // The refused change left the old mode in force, so a third spelling still finds the entry.
  EXPECT_EQ(map.get("abc"), 2);
  EXPECT_EQ(map.reset(), RESULT_DONE);
  EXPECT_EQ(map.setCaseSensitive(true), RESULT_DONE);
  EXPECT_EQ(map.put("Abc", 1), 0);
  EXPECT_FALSE(map.has("abc"));
}

TEST(SortedStringMap, TheIndexGivesKeysByPositionAndGoesStaleOnChange) {
  MessageCapture messages;
  SortedStringMap map;
  for (const char* key : {"pear", "apple", "fig"}) EXPECT_EQ(map.put(key, (int32_t)strlen(key)), 0);
  const char* key = nullptr;
  EXPECT_EQ(map.getByIndex(0, &key), 0);
  EXPECT_EQ(key, nullptr);
  EXPECT_NE(messages.take().find("internal #77290735"), std::string::npos);
  ASSERT_EQ(map.buildIndex(), RESULT_DONE);
  const struct {
    int32_t position;
    const char* key;
    int32_t value;
  } cases[] = {{0, "apple", 5}, {1, "fig", 3}, {2, "pear", 4}, {3, nullptr, 0}, {-1, nullptr, 0}};
  for (const auto& c : cases) {
    EXPECT_EQ(map.getByIndex(c.position, &key), c.value) << c.position;
    if (c.key) {
      EXPECT_STREQ(key, c.key);
    } else {
      // After the "pear" case key held a valid pointer, so null here shows that a position out of
      // range overwrites the output instead of leaving the last key in it.
      EXPECT_EQ(key, nullptr);
      EXPECT_NE(messages.take().find("internal #77290736"), std::string::npos) << c.position;
    }
  }
  // Two keys remain and position 1 would still exist, yet the lookup fails until buildIndex runs
  // again.
  map.remove("fig");
  EXPECT_EQ(map.getByIndex(1, &key), 0);
  EXPECT_NE(messages.take().find("internal #77290735"), std::string::npos);
  EXPECT_EQ(map.buildIndex(), 0);
  EXPECT_EQ(map.reset(), 0);
  EXPECT_EQ(map.getByIndex(0, &key), 0);
  EXPECT_NE(messages.take().find("internal #77290735"), std::string::npos);
}
