// A red-black tree keyed by strings, with a sentinel node and a root holder,
// and on top of it SortedStringMap: a map from strings to 32-bit values that
// counts repeated insertions and can build an index for access by position.
//
// The one idea: the descent orders keys first by a packed 4-byte prefix and
// only on equal prefixes by the whole key; the prefix is packed from unsigned
// bytes, folded exactly as the compare function folds them, so that prefix
// order and key order never disagree (keys above 0x7F included).
//
// Nothing here ends the process: an allocation failure is reported ("out of
// memory") and returned; a failed internal check is reported with its text
// and marks the tree as damaged.
#pragma once

#include <cstdint>

// ---- limits --------------------------------------------------------------------------

const int32_t RB_INLINE_KEY_SIZE = 20;   // bytes of inline key storage in a node
const int32_t RB_INLINE_KEY_LIMIT = 17;  // keys of up to this many characters are stored inline
const int32_t MAP_INDEX_SPARE = 16;      // entries of spare room in a map's index

// ---- records --------------------------------------------------------------------------

// One node. Invariant: key points to inlineKey when the key has at most
// RB_INLINE_KEY_LIMIT characters, else to an own copy.
struct RbNode {
  const char* key;              // the key (NUL-terminated)
  uint32_t keyPrefix;           // the first four (folded) key bytes, first in the top byte
  char inlineKey[RB_INLINE_KEY_SIZE];
  int32_t value;
  int32_t red;                  // 1 red, 0 black
  RbNode* left;
  RbNode* right;
  RbNode* parent;
};

// Compares two keys as strcmp does, case-sensitively or not.
typedef int (*RbKeyCompare)(const char* a, const char* b, int32_t caseSensitive);
typedef void (*RbKeyRelease)(char* key);        // frees a key that is not inline
typedef void (*RbValueRelease)(int32_t value);  // releases what a value stands for
// Called for every node of a walk: key, value, context, node.
typedef void (*RbVisit)(const char* key, int32_t value, void* context, RbNode* node);

// Invariants: nil is black and its children point to itself; root->left is
// the real root (nil when empty); root is never a key node.
struct RbTree {
  int32_t caseSensitive;        // 1 case-sensitive compare and prefix
  RbKeyCompare compare;
  RbKeyRelease releaseKey;      // null: nothing is released
  RbValueRelease releaseValue;  // null: nothing is released
  RbNode* root;                 // the root holder
  RbNode* nil;                  // the sentinel
  int32_t count;                // key nodes
  uint8_t damaged;              // an internal check failed
};

// ---- the tree -----------------------------------------------------------------------------

// The default compare: strcmp, or without case the same order over folded bytes.
int compareKeys(const char* a, const char* b, int32_t caseSensitive);
// The prefix of a key as the tree of that case mode packs it.
uint32_t keyPrefix(const char* key, int32_t caseSensitive);

// A new empty tree; null after "out of memory" was reported.
RbTree* createRbTree(int32_t caseSensitive, RbKeyCompare compare, RbKeyRelease releaseKey,
                     RbValueRelease releaseValue);
// Results of RBTreeInsert in outResult.
const int32_t RB_ADDED = 0;      // a new node holds the key
const int32_t RB_PRESENT = 1;    // the key was there; its value was raised by one
const int32_t RB_FAILED = 9;     // out of memory, reported
// The new node, or null when the key was present (its value then grows by
// one) or the node could not be made.
RbNode* RBTreeInsert(RbTree* tree, const char* key, int32_t value, int32_t* outResult = nullptr);
RbNode* rbFind(RbTree* tree, const char* key);
// Unlinks and frees the node, releasing its key and value.
void RBDelete(RbTree* tree, RbNode* node);
// The neighbour in key order, or tree->nil.
RbNode* rbSuccessor(RbTree* tree, RbNode* node);
RbNode* rbPredecessor(RbTree* tree, RbNode* node);
// Visits the subtree of node (null: the whole tree) in key order.
void rbWalk(RbTree* tree, RbNode* node, RbVisit visit, void* context);
// Frees every node, the holder, the sentinel and the tree.
void rbDestroy(RbTree* tree);
// The steps.
void LeftRotate(RbTree* tree, RbNode* node);
void RightRotate(RbTree* tree, RbNode* node);
void TreeInsertHelp(RbTree* tree, RbNode* node);
void RBDeleteFixUp(RbTree* tree, RbNode* node);
// Reports "Assertion Failed: %s" when the condition fails and marks the tree damaged.
bool rbCheck(RbTree* tree, bool condition, const char* text);

// ---- the map ----------------------------------------------------------------------------------

// Strings to 32-bit values, case-sensitive by default. Invariant: index is
// null and indexSize -1 unless buildIndex ran since the last change of the
// key set (put of a new key, remove, reset).
struct SortedStringMap {
  RbTree* tree;          // null when it could not be made (reported)
  int32_t indexSize;     // entries of the index, -1 while there is none
  int32_t indexFilled;   // entries filled
  RbNode** index;        // nodes in key order (owned), or null

  SortedStringMap();
  ~SortedStringMap();
  SortedStringMap(const SortedStringMap&) = delete;
  SortedStringMap& operator=(const SortedStringMap&) = delete;

  // An empty tree of the same case mode, no index. RESULT_DONE or RESULT_REPORTED.
  [[nodiscard]] int32_t reset();
  // Only an empty map changes its case mode: RESULT_DONE, else RESULT_REFUSED (reported).
  [[nodiscard]] int32_t setCaseSensitive(bool flag);
  // 0 added with the value; 1 present, its value raised by one; 9 out of memory (reported).
  [[nodiscard]] int32_t put(const char* key, int32_t value);
  int32_t get(const char* key);   // the value, 0 when absent
  bool has(const char* key);
  int32_t remove(const char* key);   // 0 removed, 1 absent
  void forEach(RbVisit visit, void* context);
  int32_t size() const { return tree ? tree->count : 0; }
  // RESULT_DONE or RESULT_REPORTED (out of memory).
  [[nodiscard]] int32_t buildIndex();
  // The value at position and its key in outKey (null when none); 0 with an
  // error for a missing index or a position outside it.
  int32_t getByIndex(int32_t position, const char** outKey);

 private:
  void dropIndex();
};
