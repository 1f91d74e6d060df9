// The red-black tree (sentinel and root holder, the classic insertion and
// deletion fix-ups) and the sorted string map over it.
#include "lib/tool/rbtree.h"

#include <cstdlib>
#include <cstring>

#include "lib/output.h"
#include "lib/result.h"

// ---- keys --------------------------------------------------------------------------------

static uint8_t foldKeyByte(uint8_t byte, int32_t caseSensitive) {
  if (!caseSensitive && byte >= 'A' && byte <= 'Z') return (uint8_t)(byte + ('a' - 'A'));
  return byte;
}

// Only ASCII letters fold, and bytes compare as unsigned, as in strcmp; both keep the result in
// line with keyPrefix. "ab" comes before "abc" because its terminator is the smaller byte.
int compareKeys(const char* a, const char* b, int32_t caseSensitive) {
  if (caseSensitive) return strcmp(a, b);
  const uint8_t* x = (const uint8_t*)a;
  const uint8_t* y = (const uint8_t*)b;
  for (;; x++, y++) {
    uint8_t p = foldKeyByte(*x, 0), q = foldKeyByte(*y, 0);
    if (p != q) return p < q ? -1 : 1;
    if (!p) return 0;
  }
}

// Packs the first four bytes with the first one highest, so comparing two prefixes as numbers
// orders them like the keys: "ab" gives 0x61620000 and sorts before "abc" with 0x61626300. At the
// terminator key stops moving, so a short key is filled up with zeros and not read past its end.
uint32_t keyPrefix(const char* key, int32_t caseSensitive) {
  uint32_t prefix = 0;
  for (int i = 0; i < 4; i++) {
    uint8_t byte = key[0] ? foldKeyByte((uint8_t)*key++, caseSensitive) : 0;
    prefix = (prefix << 8) | byte;
  }
  return prefix;
}

// Orders two nodes' keys: prefixes first, whole keys on equal prefixes.
static int compareNodeKeys(RbTree* tree, const RbNode* a, const RbNode* b) {
  // Different prefixes settle the order without a call to compare. A compare function given to
  // createRbTree must therefore agree with the byte order that keyPrefix produces.
  if (a->keyPrefix != b->keyPrefix) return a->keyPrefix < b->keyPrefix ? -1 : 1;
  return tree->compare(a->key, b->key, tree->caseSensitive);
}

static void releaseNode(RbTree* tree, RbNode* node) {
  if (node->key != node->inlineKey && tree->releaseKey) tree->releaseKey((char*)node->key);
  if (tree->releaseValue) tree->releaseValue(node->value);
  free(node);
}

// ---- the tree -----------------------------------------------------------------------------

bool rbCheck(RbTree* tree, bool condition, const char* text) {
  if (condition) return true;
  tree->damaged = 1;
  reportError("Assertion Failed: %s\n", text);
  return false;
}

RbTree* createRbTree(int32_t caseSensitive, RbKeyCompare compare, RbKeyRelease releaseKey,
                     RbValueRelease releaseValue) {
  RbTree* tree = (RbTree*)calloc(1, sizeof(RbTree));
  RbNode* nil = (RbNode*)calloc(1, sizeof(RbNode));
  RbNode* root = (RbNode*)calloc(1, sizeof(RbNode));
  if (!tree || !nil || !root) {
    free(tree);
    free(nil);
    free(root);
    reportError("out of memory. (%ld)", (long)(sizeof(RbTree) + 2 * sizeof(RbNode)));
    return nullptr;
  }
  tree->caseSensitive = caseSensitive;
  tree->compare = compare ? compare : compareKeys;
  tree->releaseKey = releaseKey;
  tree->releaseValue = releaseValue;
  // nil stands for a missing child; it is black and points to itself, so the fix-ups can read
  // colours without null tests. The real top node is root->left. root itself is only a black
  // holder that gives the top node a parent and ends upward climbs.
  nil->left = nil->right = nil->parent = nil;
  nil->red = 0;
  nil->key = nil->inlineKey;
  root->left = root->right = root->parent = nil;
  root->red = 0;
  root->key = root->inlineKey;
  tree->nil = nil;
  tree->root = root;
  return tree;
}

// Moves y, the right child of x, into the place of x and makes x its left child. The keys between
// the two pass from y to x, so the order is kept. x->right must not be nil.
void LeftRotate(RbTree* tree, RbNode* x) {
  RbNode* nil = tree->nil;
  RbNode* y = x->right;
  x->right = y->left;
  // The parent of nil is left alone, because during a deletion it holds the position that
  // RBDeleteFixUp works from.
  if (y->left != nil) y->left->parent = x;
  y->parent = x->parent;
  if (x == x->parent->left) {
    x->parent->left = y;
  } else {
    x->parent->right = y;
  }
  y->left = x;
  x->parent = y;
  rbCheck(tree, !nil->red, "nil not red in LeftRotate");
}

void RightRotate(RbTree* tree, RbNode* y) {
  RbNode* nil = tree->nil;
  RbNode* x = y->left;
  y->left = x->right;
  if (x->right != nil) x->right->parent = y;
  x->parent = y->parent;
  if (y == y->parent->left) {
    y->parent->left = x;
  } else {
    y->parent->right = x;
  }
  x->right = y;
  y->parent = x;
  rbCheck(tree, !nil->red, "nil not red in RightRotate");
}

void TreeInsertHelp(RbTree* tree, RbNode* z) {
  RbNode* nil = tree->nil;
  z->left = z->right = nil;
  RbNode* y = tree->root;
  RbNode* x = tree->root->left;
  while (x != nil) {
    y = x;
    x = compareNodeKeys(tree, x, z) > 0 ? x->left : x->right;
  }
  z->parent = y;
  if (y == tree->root || compareNodeKeys(tree, y, z) > 0) {
    y->left = z;
  } else {
    y->right = z;
  }
  rbCheck(tree, !nil->red, "nil not red in TreeInsertHelp");
}

// A new node holding a copy of the key; null after reporting.
static RbNode* makeNode(RbTree* tree, const char* key, int32_t value) {
  size_t length = strlen(key);
  RbNode* node = (RbNode*)calloc(1, sizeof(RbNode));
  char* own = nullptr;
  if (node && length > (size_t)RB_INLINE_KEY_LIMIT) {
    own = (char*)malloc(length + 1);
    if (!own) {
      free(node);
      node = nullptr;
    }
  }
  if (!node) {
    reportError("out of memory. (%ld)", (long)(sizeof(RbNode) + length + 1));
    return nullptr;
  }
  if (own) {
    memcpy(own, key, length + 1);
    node->key = own;
  } else {
    memcpy(node->inlineKey, key, length + 1);
    node->key = node->inlineKey;
  }
  node->keyPrefix = keyPrefix(key, tree->caseSensitive);
  node->value = value;
  return node;
}

// A key already present gets 1 added to its value and the value argument is not used, so inserting
// a key three times with 1 leaves 3. Null comes back both then and when memory runs out; only
// outResult tells the two apart.
RbNode* RBTreeInsert(RbTree* tree, const char* key, int32_t value, int32_t* outResult) {
  int32_t ignored = 0;
  int32_t& result = outResult ? *outResult : ignored;
  RbNode* present = rbFind(tree, key);
  if (present) {
    present->value++;
    result = RB_PRESENT;
    return nullptr;
  }
  RbNode* x = makeNode(tree, key, value);
  if (!x) {
    result = RB_FAILED;
    return nullptr;
  }
  TreeInsertHelp(tree, x);
  RbNode* created = x;
  // A red node leaves the number of black nodes on each path unchanged, so the only rule it can
  // break is that a red node has no red parent. The top node is black, so a red parent has a real
  // grandparent.
  x->red = 1;
  while (x->parent->red) {
    if (x->parent == x->parent->parent->left) {
      RbNode* y = x->parent->parent->right;
      // With a red uncle, recolouring is enough here, but the grandparent turns red and may clash
      // with its own parent, so the loop goes on from there.
      if (y->red) {
        x->parent->red = 0;
        y->red = 0;
        x->parent->parent->red = 1;
        x = x->parent->parent;
      } else {
        // An inner grandchild is first turned into an outer one. The recolouring and the rotation
        // at the grandparent then put a black node on top, which ends the loop.
        if (x == x->parent->right) {
          x = x->parent;
          LeftRotate(tree, x);
        }
        x->parent->red = 0;
        x->parent->parent->red = 1;
        RightRotate(tree, x->parent->parent);
      }
    } else {
      RbNode* y = x->parent->parent->left;
      if (y->red) {
        x->parent->red = 0;
        y->red = 0;
        x->parent->parent->red = 1;
        x = x->parent->parent;
      } else {
        if (x == x->parent->left) {
          x = x->parent;
          RightRotate(tree, x);
        }
        x->parent->red = 0;
        x->parent->parent->red = 1;
        LeftRotate(tree, x->parent->parent);
      }
    }
  }
  tree->root->left->red = 0;
  tree->count++;
  result = RB_ADDED;
  return created;
}

RbNode* rbFind(RbTree* tree, const char* key) {
  RbNode* nil = tree->nil;
  RbNode probe;
  probe.key = key;
  probe.keyPrefix = keyPrefix(key, tree->caseSensitive);
  RbNode* x = tree->root->left;
  while (x != nil) {
    int order = compareNodeKeys(tree, x, &probe);
    if (order == 0) return x;
    x = order > 0 ? x->left : x->right;
  }
  return nullptr;
}

RbNode* rbSuccessor(RbTree* tree, RbNode* x) {
  RbNode* nil = tree->nil;
  RbNode* y = x->right;
  if (y != nil) {
    while (y->left != nil) y = y->left;
    return y;
  }
  // Without a right subtree the next node is the first ancestor reached from a left child. The
  // climb stops at the holder at the latest, as its right child is nil, and for the last key the
  // holder is turned into nil.
  y = x->parent;
  while (x == y->right) {
    x = y;
    y = y->parent;
  }
  return y == tree->root ? nil : y;
}

RbNode* rbPredecessor(RbTree* tree, RbNode* x) {
  RbNode* nil = tree->nil;
  RbNode* y = x->left;
  if (y != nil) {
    while (y->right != nil) y = y->right;
    return y;
  }
  y = x->parent;
  while (x == y->left) {
    // Here the holder needs a test inside the loop: the top node is its left child, so the climb
    // would go on past it.
    if (y == tree->root) return nil;
    x = y;
    y = y->parent;
  }
  return y;
}

// The paths through x have one black node too few; the loop moves that lack upward or settles it
// by rotation. x may be nil, whose parent RBDelete has set for this. Setting x to rootLeft ends
// the loop, and the last step paints x black.
void RBDeleteFixUp(RbTree* tree, RbNode* x) {
  RbNode* rootLeft = tree->root->left;
  while (!x->red && rootLeft != x) {
    if (x == x->parent->left) {
      RbNode* w = x->parent->right;
      if (w->red) {
        w->red = 0;
        x->parent->red = 1;
        LeftRotate(tree, x->parent);
        w = x->parent->right;
      }
      // With two black nephews, turning the sibling red takes a black from its side too, and the
      // lack moves up to the parent.
      if (!w->right->red && !w->left->red) {
        w->red = 1;
        x = x->parent;
      } else {
        if (!w->right->red) {
          w->left->red = 0;
          w->red = 1;
          RightRotate(tree, w);
          w = x->parent->right;
        }
        w->red = x->parent->red;
        x->parent->red = 0;
        w->right->red = 0;
        LeftRotate(tree, x->parent);
        x = rootLeft;
      }
    } else {
      RbNode* w = x->parent->left;
      if (w->red) {
        w->red = 0;
        x->parent->red = 1;
        RightRotate(tree, x->parent);
        w = x->parent->left;
      }
      if (!w->right->red && !w->left->red) {
        w->red = 1;
        x = x->parent;
      } else {
        if (!w->left->red) {
          w->right->red = 0;
          w->red = 1;
          LeftRotate(tree, w);
          w = x->parent->left;
        }
        w->red = x->parent->red;
        x->parent->red = 0;
        w->left->red = 0;
        RightRotate(tree, x->parent);
        x = rootLeft;
      }
    }
  }
  x->red = 0;
  rbCheck(tree, !tree->nil->red, "nil not black in RBDeleteFixUp");
}

void RBDelete(RbTree* tree, RbNode* z) {
  RbNode* nil = tree->nil;
  RbNode* root = tree->root;
  RbNode* y = (z->left == nil || z->right == nil) ? z : rbSuccessor(tree, z);
  if (!rbCheck(tree, y != nil, "y is nil in RBDelete\n")) return;
  RbNode* x = y->left == nil ? y->right : y->left;
  // Set even when x is nil, since the fix-up finds its way up through this link.
  x->parent = y->parent;
  if (root == x->parent) {
    root->left = x;
  } else if (y == y->parent->left) {
    y->parent->left = x;
  } else {
    y->parent->right = x;
  }
  if (y != z) {
    // The fix-up runs while z is still in the tree and may move or recolour it, so its links and
    // colour are copied to y only afterwards. Pointers to other nodes stay valid; only z is freed.
    if (!y->red) RBDeleteFixUp(tree, x);
    // The successor takes the removed node's place and colour; keys are never copied.
    y->left = z->left;
    y->right = z->right;
    y->parent = z->parent;
    y->red = z->red;
    z->left->parent = z->right->parent = y;
    if (z == z->parent->left) {
      z->parent->left = y;
    } else {
      z->parent->right = y;
    }
    releaseNode(tree, z);
  } else {
    // y is freed next, so its colour is saved first. Removing a red node changes no black count
    // and needs no fix-up.
    bool wasBlack = !y->red;
    releaseNode(tree, y);
    if (wasBlack) RBDeleteFixUp(tree, x);
  }
  // The sentinel's links may have been borrowed during the fix-up.
  nil->left = nil->right = nil->parent = nil;
  tree->count--;
  rbCheck(tree, !nil->red, "nil not black in RBDelete");
}

// In order through a subtree; the depth is bounded by twice the black height.
static void walkSubtree(RbTree* tree, RbNode* node, RbVisit visit, void* context) {
  if (node == tree->nil) return;
  walkSubtree(tree, node->left, visit, context);
  // node->right is read after visit returns, so visit must not remove or free nodes.
  visit(node->key, node->value, context, node);
  walkSubtree(tree, node->right, visit, context);
}

void rbWalk(RbTree* tree, RbNode* node, RbVisit visit, void* context) {
  walkSubtree(tree, node ? node : tree->root->left, visit, context);
}

static void destroySubtree(RbTree* tree, RbNode* node) {
  if (node == tree->nil) return;
  destroySubtree(tree, node->left);
  destroySubtree(tree, node->right);
  releaseNode(tree, node);
}

void rbDestroy(RbTree* tree) {
  if (!tree) return;
  destroySubtree(tree, tree->root->left);
  free(tree->root);
  free(tree->nil);
  free(tree);
}

// ---- the map ------------------------------------------------------------------------------------

static void freeKey(char* key) { free(key); }

SortedStringMap::SortedStringMap() : tree(nullptr), indexSize(-1), indexFilled(0), index(nullptr) {
  // If memory runs out, tree stays null; the methods below test for that, and put tries again
  // through reset.
  tree = createRbTree(1, compareKeys, freeKey, nullptr);
}

SortedStringMap::~SortedStringMap() {
  rbDestroy(tree);
  free(index);
}

void SortedStringMap::dropIndex() {
  free(index);
  index = nullptr;
  indexSize = -1;
  indexFilled = 0;
}

int32_t SortedStringMap::reset() {
  int32_t caseSensitive = tree ? tree->caseSensitive : 1;
  dropIndex();
  rbDestroy(tree);
  tree = createRbTree(caseSensitive, compareKeys, freeKey, nullptr);
  return tree ? RESULT_DONE : RESULT_REPORTED;
}

int32_t SortedStringMap::setCaseSensitive(bool flag) {
  if (!tree) return RESULT_REPORTED;
  if (tree->caseSensitive == (flag ? 1 : 0)) return RESULT_DONE;
  // The stored prefixes and the place of each node depend on the mode, so after a switch existing
  // keys might no longer be found.
  if (tree->count > 0) {
    return reportError("int. #1191001 the case mode of a filled map cannot change\n") + RESULT_REFUSED;
  }
  tree->caseSensitive = flag ? 1 : 0;
  return RESULT_DONE;
}

int32_t SortedStringMap::put(const char* key, int32_t value) {
  if (!tree && reset() != RESULT_DONE) return RESULT_REPORTED;
  int32_t result = RB_FAILED;
  RBTreeInsert(tree, key, value, &result);
  // The index holds node pointers and reads values through them, so a raised value leaves it
  // valid; only a new node makes it incomplete.
  if (result == RB_ADDED) dropIndex();
  return result;
}

int32_t SortedStringMap::get(const char* key) {
  RbNode* node = tree ? rbFind(tree, key) : nullptr;
  return node ? node->value : 0;
}

bool SortedStringMap::has(const char* key) { return tree && rbFind(tree, key) != nullptr; }

int32_t SortedStringMap::remove(const char* key) {
  RbNode* node = tree ? rbFind(tree, key) : nullptr;
  if (!node) return 1;
  // The index points to the node about to be freed, so it has to go as well.
  dropIndex();
  RBDelete(tree, node);
  return 0;
}

void SortedStringMap::forEach(RbVisit visit, void* context) {
  if (tree) rbWalk(tree, nullptr, visit, context);
}

static void collectNode(const char* key, int32_t value, void* context, RbNode* node) {
  SortedStringMap* map = (SortedStringMap*)context;
  if (map->indexFilled < map->indexSize) map->index[map->indexFilled++] = node;
}

int32_t SortedStringMap::buildIndex() {
  // Dropped first, so a failed allocation leaves the map with no index instead of a stale one. The
  // walk below runs in key order, which makes position 0 the smallest key.
  dropIndex();
  int32_t count = size();
  index = (RbNode**)malloc(((size_t)count + MAP_INDEX_SPARE) * sizeof(RbNode*));
  if (!index) return reportError("out of memory. (%ld)", (long)count) + RESULT_REPORTED;
  indexSize = count;
  indexFilled = 0;
  forEach(collectNode, this);
  return RESULT_DONE;
}

int32_t SortedStringMap::getByIndex(int32_t position, const char** outKey) {
  // Cleared first, because a failed call returns whatever reportError gives and a null key then
  // marks the failure. A key handed out belongs to its node and is valid until that node is
  // removed.
  if (outKey) *outKey = nullptr;
  if (indexSize < 0 || !index) return reportError("internal #77290735: no index\n");
  if (position < 0 || position >= indexFilled) {
    return reportError("internal #77290736: index position %d outside 0..%d\n", (int)position,
                       (int)indexFilled - 1);
  }
  if (outKey) *outKey = index[position]->key;
  return index[position]->value;
}
