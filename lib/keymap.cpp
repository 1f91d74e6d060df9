// Sorted maps over two parallel arrays found by binary search, the owned-text
// and colour-text variants, the intrusive list and the "$version:" reader.
#include "lib/keymap.h"

#include <cstdlib>
#include <cstring>

#include "lib/allocation.h"
#include "lib/output.h"
#include "lib/result.h"

// ---- helpers ------------------------------------------------------------------

// A private copy of a text; a failed allocation is reported and gives null.
static char* copyText(const char* text, const char* where) {
  size_t length = strlen(text);
  char* copy = (char*)allocateBytes(length + 1);
  if (!copy) {
    reportError("out of memory: %s\n", where);
    return nullptr;
  }
  memcpy(copy, text, length + 1);
  return copy;
}

// The buffer must hold the optional mark, KEYMAP_NUMERIC_DIGITS digits and the terminator; callers
// here pass NUMERIC_KEY_SIZE characters. The result points at the start of the buffer, so it
// includes the mark and lives only as long as the buffer.
char* makeNumericKey(num value, char* buf, bool withMark) {
  char* out = buf;
  if (withMark) *out++ = KEYMAP_NUMERIC_MARK;
  numToHex(value, KEYMAP_NUMERIC_DIGITS, out);
  return buf;
}

// Stops at the first character that is no hex digit, so an empty text gives 0. "1f" gives 1, then
// 1 * 16 + 15 = 31. The sum is unsigned because overflow of a signed value would be undefined.
num decodeNumericKey(const char* digits) {
  uint64_t value = 0;
  for (int i = 0; i < KEYMAP_NUMERIC_DIGITS && isHexDigit(digits[i]); i++) {
    char c = digits[i];
    // Setting bit 0x20 folds 'A'..'F' onto 'a'..'f'; isHexDigit has already ruled out other
    // letters.
    int digit = c <= '9' ? c - '0' : (c | 0x20) - 'a' + 10;
    value = value * 16 + (uint64_t)digit;
  }
  return (num)value;
}

// ---- KeyMap -------------------------------------------------------------------

KeyMap::KeyMap() : capacity(0), count(0), keys(nullptr), values(nullptr), caseSensitive(1), reverse(0) {}

KeyMap::~KeyMap() { reset(); }

// Frees the keys, which the map owns, but not what the values point to: an owner of the values
// must free them first, while count and the array still stand. Case mode and order are kept, and
// the map can be filled again.
void KeyMap::reset() {
  for (int32_t i = 0; i < count; i++) free(keys[i]);
  free(keys);
  free(values);
  keys = nullptr;
  values = nullptr;
  capacity = 0;
  count = 0;
}

// Bit 0 set destroys the object, which must then come from new; otherwise the map is only emptied
// and stays usable.
void KeyMap::deleteSelf(int flags) {
  if (flags & 1)
    delete this;
  else
    reset();
}

void KeyMap::setCaseSensitive(bool on) {
  // The stored keys are sorted under the current mode, so a binary search under another mode could
  // miss them. Setting the mode already in force is accepted on a filled map.
  if (count > 0 && caseSensitive != (uint8_t)on) {
    reportError("int. #106101: keymap case mode changed on a filled map\n");
    return;
  }
  caseSensitive = on ? 1 : 0;
}

void KeyMap::setReverse(bool on) {
  if (count > 0 && reverse != (uint8_t)on) {
    reportError("int. #106102: keymap order changed on a filled map\n");
    return;
  }
  reverse = on ? 1 : 0;
}

int KeyMap::compareKeys(const char* a, const char* b) const {
  int result = caseSensitive ? strcmp(a, b) : compareNoCase(a, b);
  // Swaps the sign by cases rather than by negation, which would overflow for the smallest int.
  if (reverse) result = result < 0 ? 1 : (result > 0 ? -1 : 0);
  return result;
}

// Binary search over the half-open range lo..hi. Returns the sign of the last comparison and, in
// outIndex, the slot last compared: 0 is a hit, below 0 means the key belongs at that slot, above
// 0 just after it. With keys a, c, e, searching "b" compares c, then a, and gives index 0 with a
// positive result, so "b" belongs at 1. An empty map gives -1 and index 0.
int32_t KeyMap::find(const char* key, int32_t* outIndex) {
  uint32_t lo = 0, hi = (uint32_t)count;
  int32_t result = -1;
  uint32_t probe = 0;
  for (;;) {
    if (hi < lo) {
      reportError("int. 187281850");
      result = -1;
      break;
    }
    if (hi == lo) break;
    uint32_t mid = lo + (hi - lo) / 2;
    probe = mid;
    result = compareKeys(key, keys[mid]);
    if (result < 0) {
      if (hi == mid) break;
      hi = mid;
    } else if (result == 0) {
      break;
    } else {
      lo = mid + 1;
    }
  }
  if (outIndex) *outIndex = (int32_t)probe;
  return result;
}

// Makes room before an insertion, so that insertAt can shift the tail without checking the
// capacity.
int32_t KeyMap::reserveSlots() {
  if (count < capacity - KEYMAP_SPARE_SLOTS) return RESULT_DONE;
  // Beyond this size the doubling below would overflow int32_t.
  if (capacity > INT32_MAX / 2) return reportError("out of memory: keymap.grow\n") + RESULT_REPORTED;
  int32_t newCapacity = capacity == 0 ? KEYMAP_FIRST_CAPACITY : capacity * 2;
  char** newKeys = (char**)allocateBytes(sizeof(char*) * (size_t)newCapacity);
  void** newValues = (void**)allocateBytes(sizeof(void*) * (size_t)newCapacity);
  // Both new arrays must exist before the old ones are released, so a failed growth leaves the map
  // as it was. Freeing the null one of the pair is harmless.
  if (!newKeys || !newValues) {
    free(newKeys);
    free(newValues);
    return reportError("out of memory: keymap.grow\n") + RESULT_REPORTED;
  }
  if (count > 0) {
    memcpy(newKeys, keys, sizeof(char*) * (size_t)count);
    memcpy(newValues, values, sizeof(void*) * (size_t)count);
  }
  free(keys);
  free(values);
  keys = newKeys;
  values = newValues;
  capacity = newCapacity;
  return RESULT_DONE;
}

// Needs a free slot from reserveSlots and an index that keeps the order. Takes over ownedKey. With
// count 4 and index 1, the three entries 1..3 move up by one in both arrays.
void KeyMap::insertAt(int32_t index, char* ownedKey, void* value) {
  size_t tail = (size_t)(count - index);
  memmove(&keys[index + 1], &keys[index], sizeof(char*) * tail);
  memmove(&values[index + 1], &values[index], sizeof(void*) * tail);
  keys[index] = ownedKey;
  values[index] = value;
  count++;
}

// Frees the key only; the value pointer is dropped, so a caller that owns the value frees it
// beforehand.
void KeyMap::removeAt(int32_t index) {
  free(keys[index]);
  size_t tail = (size_t)(count - index - 1);
  memmove(&keys[index], &keys[index + 1], sizeof(char*) * tail);
  memmove(&values[index], &values[index + 1], sizeof(void*) * tail);
  count--;
}

int32_t KeyMap::put(const char* key, void* value) {
  if (reserveSlots()) return RESULT_REPORTED;
  int32_t index = 0;
  int32_t result = find(key, &index);
  // An existing key keeps its stored spelling and the old value pointer is overwritten without
  // being freed. Owning maps therefore look the key up themselves before calling put.
  if (result == 0) {
    values[index] = value;
    return RESULT_DONE;
  }
  // A positive result means the key sorts after the compared slot, so it goes one further.
  if (result > 0) index++;
  char* copy = copyText(key, "keymap.put");
  if (!copy) return RESULT_REPORTED;
  insertAt(index, copy, value);
  return RESULT_DONE;
}

// Null means either an absent key or a stored null value; isSet tells them apart. On a miss
// outIndex receives the slot last compared, not an insertion point.
void* KeyMap::get(const char* key, int32_t* outIndex) {
  int32_t index = 0;
  int32_t result = find(key, &index);
  if (outIndex) *outIndex = index;
  if (result != 0) return nullptr;
  if (index < 0 || index >= count) {
    reportError("int. 187281919");
    return nullptr;
  }
  return values[index];
}

bool KeyMap::isSet(const char* key) {
  int32_t index = 0;
  return count > 0 && find(key, &index) == 0;
}

// Returns 0 when an entry was removed and 1 when the key was absent.
int32_t KeyMap::remove(const char* key) {
  int32_t index = 0;
  if (count == 0 || find(key, &index) != 0) return 1;
  removeAt(index);
  return 0;
}

void* KeyMap::getByIndex(int32_t index, const char** outKey) {
  if (index < 0 || index >= count) {
    if (outKey) *outKey = nullptr;
    return nullptr;
  }
  if (outKey) *outKey = keys[index];
  return values[index];
}

int32_t KeyMap::putNum(num key, void* value) {
  char text[NUMERIC_KEY_SIZE];
  return put(makeNumericKey(key, text, true), value);
}

void* KeyMap::getNum(num key) {
  char text[NUMERIC_KEY_SIZE];
  return get(makeNumericKey(key, text, true));
}

bool KeyMap::isSetNum(num key) {
  char text[NUMERIC_KEY_SIZE];
  return isSet(makeNumericKey(key, text, true));
}

int32_t KeyMap::removeNum(num key) {
  char text[NUMERIC_KEY_SIZE];
  return remove(makeNumericKey(key, text, true));
}

// An index out of range gives null and key 0, and 0 is also a valid key. A key without the numeric
// mark is reported and decoded as 0, but its value is still returned.
void* KeyMap::getNumByIndex(int32_t index, num* outKey) {
  const char* key = nullptr;
  void* value = getByIndex(index, &key);
  num decoded = 0;
  if (key) {
    if (key[0] == KEYMAP_NUMERIC_MARK)
      decoded = decodeNumericKey(key + 1);
    else
      reportError("wrong keymap key for index %d", (int)index);
  }
  if (outKey) *outKey = decoded;
  return value;
}

// ---- StringMap ----------------------------------------------------------------

StringMap::~StringMap() { reset(); }

// The texts go first, because map.reset drops the array that holds them.
void StringMap::reset() {
  for (int32_t i = 0; i < map.count; i++) free(map.values[i]);
  map.reset();
}

// A null text is stored as null, for which get returns the default. The copy is made before the
// old text is freed, so text may point into the value being replaced.
int32_t StringMap::put(const char* key, const char* text) {
  char* copy = nullptr;
  if (text) {
    copy = copyText(text, "stringmap.put");
    if (!copy) return RESULT_REPORTED;
  }
  int32_t index = 0;
  if (map.count > 0 && map.find(key, &index) == 0) {
    free(map.values[index]);
    map.values[index] = copy;
    return RESULT_DONE;
  }
  if (map.put(key, copy)) {
    // The failed put has not stored the copy, so it is still owned here.
    free(copy);
    return RESULT_REPORTED;
  }
  return RESULT_DONE;
}

const char* StringMap::get(const char* key, const char* defaultText) {
  const char* text = (const char*)map.get(key);
  return text ? text : defaultText;
}

int32_t StringMap::remove(const char* key) {
  int32_t index = 0;
  if (map.count == 0 || map.find(key, &index) != 0) return 1;
  free(map.values[index]);
  map.removeAt(index);
  return 0;
}

const char* StringMap::getByIndex(int32_t index, const char** outKey) {
  return (const char*)map.getByIndex(index, outKey);
}

// Numbers are stored without the mark, so they share the key space with texts: a text key made of
// the same digits names the same entry.
int32_t StringMap::putNum(num key, const char* text) {
  char digits[NUMERIC_KEY_SIZE];
  return put(makeNumericKey(key, digits, false), text);
}

const char* StringMap::getNum(num key, const char* defaultText) {
  char digits[NUMERIC_KEY_SIZE];
  return get(makeNumericKey(key, digits, false), defaultText);
}

int32_t StringMap::removeNum(num key) {
  char digits[NUMERIC_KEY_SIZE];
  return remove(makeNumericKey(key, digits, false));
}

const char* StringMap::getNumByIndex(int32_t index, num* outKey) {
  const char* key = nullptr;
  const char* text = getByIndex(index, &key);
  if (outKey) *outKey = key ? decodeNumericKey(key) : 0;
  return text;
}

// ---- ColorStringMap -----------------------------------------------------------

ColorStringMap::~ColorStringMap() { reset(); }

void ColorStringMap::reset() {
  for (int32_t i = 0; i < map.count; i++) free(map.values[i]);
  map.reset();
}

// Packs both texts into one allocation: text, terminator, attributes, terminator, end mark.
// Attributes longer than the text are cut to its length, shorter ones stay short. For "abc" with
// "xy" that is 3 + 2 + 3 = 8 bytes, with the attributes at 4 and the end mark at 7.
int32_t ColorStringMap::putBlock(const char* key, const char* text, const char* attributes) {
  if (!text) text = "";
  if (!attributes) attributes = "";
  size_t textLength = strlen(text);
  size_t attributeLength = strnlen(attributes, textLength);
  char* block = (char*)allocateBytes(textLength + attributeLength + 3);
  if (!block) return reportError("out of memory: colorstringmap.put\n") + RESULT_REPORTED;
  memcpy(block, text, textLength);
  block[textLength] = '\0';
  memcpy(block + textLength + 1, attributes, attributeLength);
  block[textLength + 1 + attributeLength] = '\0';
  block[textLength + 2 + attributeLength] = (char)COLOR_BLOCK_END;

  int32_t index = 0;
  if (map.count > 0 && map.find(key, &index) == 0) {
    free(map.values[index]);
    map.values[index] = block;
    return RESULT_DONE;
  }
  if (map.put(key, block)) {
    free(block);
    return RESULT_REPORTED;
  }
  return RESULT_DONE;
}

int32_t ColorStringMap::put(const char* key, const char* text, const char* attributes) {
  return putBlock(key, text, attributes);
}

int32_t ColorStringMap::putNum(num key, const char* text, const char* attributes) {
  char digits[NUMERIC_KEY_SIZE];
  return putBlock(makeNumericKey(key, digits, false), text, attributes);
}

// Finds the attributes behind the text's terminator and checks the end mark behind theirs. A null
// block, or one without the mark, gives null for both results. The returned pointers lead into the
// map's own block and end with it.
const char* ColorStringMap::openBlock(const char* block, const char** outAttributes) {
  if (outAttributes) *outAttributes = nullptr;
  if (!block) return nullptr;
  const char* attributes = block + strlen(block) + 1;
  if ((unsigned char)attributes[strlen(attributes) + 1] != COLOR_BLOCK_END) {
    reportError("color string failure, %p \"%.10s\" \"%.10s\" \"%.10s\"", (const void*)block, block, block,
                attributes);
    return nullptr;
  }
  if (outAttributes) *outAttributes = attributes;
  return block;
}

const char* ColorStringMap::get(const char* key, const char** outAttributes) {
  return openBlock((const char*)map.get(key), outAttributes);
}

const char* ColorStringMap::getByIndex(int32_t index, const char** outKey, const char** outAttributes) {
  return openBlock((const char*)map.getByIndex(index, outKey), outAttributes);
}

const char* ColorStringMap::getNum(num key, const char** outAttributes) {
  char digits[NUMERIC_KEY_SIZE];
  return get(makeNumericKey(key, digits, false), outAttributes);
}

const char* ColorStringMap::getNumByIndex(int32_t index, num* outKey, const char** outAttributes) {
  const char* key = nullptr;
  const char* text = getByIndex(index, &key, outAttributes);
  if (outKey) *outKey = key ? decodeNumericKey(key) : 0;
  return text;
}

// ---- LinkedList ---------------------------------------------------------------

void LinkedList::append(ListNode* node) {
  // The list links the caller's nodes and allocates nothing. Both links are overwritten, so the
  // node must not be in a list already.
  node->next = nullptr;
  node->previous = tail;
  if (tail)
    tail->next = node;
  else
    head = node;
  tail = node;
}

void LinkedList::prepend(ListNode* node) {
  node->previous = nullptr;
  node->next = head;
  if (head)
    head->previous = node;
  else
    tail = node;
  head = node;
}

void LinkedList::insertAfter(ListNode* node, ListNode* newNode) {
  // The new node takes over node->next before that link is redirected; the other order would lose
  // the rest of the list.
  newNode->previous = node;
  newNode->next = node->next;
  if (node->next)
    node->next->previous = newNode;
  else
    tail = newNode;
  node->next = newNode;
}

// The node must be in this list: one with both links null counts as the sole element, and removing
// it sets head and tail to null. The node is not freed, and its cleared links let it be inserted
// again.
void LinkedList::remove(ListNode* node) {
  if (node->previous)
    node->previous->next = node->next;
  else
    head = node->next;
  if (node->next)
    node->next->previous = node->previous;
  else
    tail = node->previous;
  node->next = nullptr;
  node->previous = nullptr;
}

// ---- version records ----------------------------------------------------------

int32_t parseVersionRecord(const char* text, int32_t length, StringMap& map) {
  // The parser writes terminators into the text, so it works on a copy. The text may lack a
  // terminator within length; anything beyond VERSION_RECORD_LIMIT is cut off, and a negative
  // length counts as empty, which fails the prefix test.
  char copy[VERSION_RECORD_LIMIT + 1];
  int32_t n = length < 0 ? 0 : (length > VERSION_RECORD_LIMIT ? VERSION_RECORD_LIMIT : length);
  n = (int32_t)strnlen(text, (size_t)n);
  memcpy(copy, text, (size_t)n);
  copy[n] = '\0';
  const char* prefix = "$version:";
  if (!hasPrefix(copy, prefix)) return RESULT_REPORTED;

  char* cursor = copy + strlen(prefix);
  // "$version:a=1,b=2$" stores a = "1" and b = "2"; the next key is then empty with no '=', which
  // ends the loop. A value may itself contain '='. A failed put returns at once and leaves the
  // earlier pairs in the map.
  for (;;) {
    char* key = cursor;
    char* keyEnd = key + strcspn(key, "=$");
    if (*keyEnd != '=') break;
    char* value = keyEnd + 1;
    char* valueEnd = value + strcspn(value, ",$");
    if (*valueEnd != ',' && *valueEnd != '$') break;   // the last pair is dropped
    *keyEnd = '\0';
    *valueEnd = '\0';
    if (map.put(key, value)) return RESULT_REPORTED;
    // A delimiter was found at valueEnd, so the cursor lands at most on the copy's terminator.
    cursor = valueEnd + 1;
  }
  return RESULT_DONE;
}
