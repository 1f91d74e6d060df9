// Sorted maps from text keys to values: KeyMap (untyped value pointers, not
// owned), StringMap (owned text values), ColorStringMap (owned text plus one
// attribute letter per character), and the intrusive LinkedList kept with them.
//
// The one idea: two parallel arrays kept in key order and found by binary
// search. Numeric 64-bit keys are stored as fixed-width hexadecimal texts, so
// they share the same arrays and order. Inserts and removals move the tails;
// capacity never shrinks until a reset.
//
// Left out: iteration order other than ascending or descending, and any
// locking (a map belongs to one thread at a time).
#pragma once

#include <cstdint>

#include "lib/basic.h"

// ---- KeyMap -------------------------------------------------------------------

const int KEYMAP_FIRST_CAPACITY = 20;   // slots of the first allocation
const int KEYMAP_SPARE_SLOTS = 10;      // a put always leaves this many free
const char KEYMAP_NUMERIC_MARK = 0x01;  // first byte of a numeric key
const int KEYMAP_NUMERIC_DIGITS = 16;   // hexadecimal digits of a numeric key

// Invariant: keys[0..count-1] are strictly ascending under the map's comparison
// (descending when reverse is set); no key occurs twice. Under a
// case-insensitive map, keys differing only in case are one key and the
// first spelling stays. count <= capacity - KEYMAP_SPARE_SLOTS after a put.
struct KeyMap {
  int32_t capacity;       // slots allocated in each array
  int32_t count;          // entries in use
  char** keys;            // owned private copies of the keys, in order
  void** values;          // value of the key at the same index; not owned
  uint8_t caseSensitive;  // 1 (default): strcmp; 0: compareNoCase
  uint8_t reverse;        // 1: every comparison negated (descending order)

  KeyMap();
  ~KeyMap();
  KeyMap(const KeyMap&) = delete;
  KeyMap& operator=(const KeyMap&) = delete;

  // Frees every key and both arrays. The case mode and the order are kept,
  // so a case-insensitive keyword set stays case-insensitive when refilled.
  void reset();
  // Destroys the map and, with bit 0 of flags, frees it (made with new).
  void deleteSelf(int flags);

  // Modes are set before the first entry; a filled map refuses a change that
  // would break its order.
  void setCaseSensitive(bool on);
  void setReverse(bool on);

  // Inserts the key or replaces the value of a present key (the old value is
  // not freed). 0, or 9 when memory runs out (reported; the map is unchanged).
  [[nodiscard]] int32_t put(const char* key, void* value);
  // The value, or null. outIndex receives the found position or the last probe.
  void* get(const char* key, int32_t* outIndex = nullptr);
  bool isSet(const char* key);
  // 0, or 1 when the key is absent. The key copy is freed, the value is not.
  int32_t remove(const char* key);
  int32_t getCount() const { return count; }
  int32_t getCapacity() const { return capacity; }
  // The value at the index; outside 0..count-1 null, and a null key.
  void* getByIndex(int32_t index, const char** outKey = nullptr);

  [[nodiscard]] int32_t putNum(num key, void* value);
  void* getNum(num key);
  bool isSetNum(num key);
  int32_t removeNum(num key);
  // The value at the index and its key as a number; a key that is no numeric
  // key is reported and decodes as 0.
  void* getNumByIndex(int32_t index, num* outKey);

  // Binary search: the last comparison result (0 = found) and the last probe.
  int32_t find(const char* key, int32_t* outIndex);

  // Internal: the comparison of this map, negated when reverse is set.
  int compareKeys(const char* a, const char* b) const;
  // Internal: inserts an owned key copy at the index (room is guaranteed).
  void insertAt(int32_t index, char* ownedKey, void* value);
  // Internal: removes the entry at the index, freeing its key copy.
  void removeAt(int32_t index);
  // Internal: makes sure KEYMAP_SPARE_SLOTS slots stay free. 0 or 9.
  [[nodiscard]] int32_t reserveSlots();
};

const int NUMERIC_KEY_SIZE = NUM_TEXT_SIZE + 1;   // buffer of makeNumericKey

// Writes a numeric key text (the mark byte when asked, then 16 upper-case
// hexadecimal digits) into buf (NUMERIC_KEY_SIZE bytes) and returns buf.
char* makeNumericKey(num value, char* buf, bool withMark);
// Decodes the 16 hexadecimal digits at text.
num decodeNumericKey(const char* digits);

// ---- StringMap ----------------------------------------------------------------

// A KeyMap whose values are private copies of texts (or null), freed when they
// are replaced or removed and when the map is reset or destroyed. Its numeric
// keys are the 16 hexadecimal digits without the mark byte.
struct StringMap {
  KeyMap map;   // values are owned char* texts

  StringMap() {}
  ~StringMap();
  StringMap(const StringMap&) = delete;
  StringMap& operator=(const StringMap&) = delete;

  void reset();   // frees every text, then the keys; modes are kept
  void setCaseSensitive(bool on) { map.setCaseSensitive(on); }
  void setReverse(bool on) { map.setReverse(on); }
  int32_t getCount() const { return map.count; }

  // Stores a copy of the text (or null). 0, or 9 when memory runs out
  // (reported; the map and any old text are unchanged).
  [[nodiscard]] int32_t put(const char* key, const char* text);
  // The text, or the default when the key is absent or its text is null.
  const char* get(const char* key, const char* defaultText = nullptr);
  bool isSet(const char* key) { return map.isSet(key); }
  int32_t remove(const char* key);
  const char* getByIndex(int32_t index, const char** outKey = nullptr);

  [[nodiscard]] int32_t putNum(num key, const char* text);
  const char* getNum(num key, const char* defaultText = nullptr);
  int32_t removeNum(num key);
  const char* getNumByIndex(int32_t index, num* outKey);
};

// ---- ColorStringMap -----------------------------------------------------------

const unsigned char COLOR_BLOCK_END = 0xFF;   // last byte of every colour block

// A map whose values are owned blocks: the text, a NUL, one attribute letter
// per character of the text, a NUL and the byte COLOR_BLOCK_END. Attribute
// strings longer than the text are cut to its length.
struct ColorStringMap {
  KeyMap map;   // values are owned blocks

  ColorStringMap() {}
  ~ColorStringMap();
  ColorStringMap(const ColorStringMap&) = delete;
  ColorStringMap& operator=(const ColorStringMap&) = delete;

  void reset();
  int32_t getCount() const { return map.count; }

  [[nodiscard]] int32_t put(const char* key, const char* text, const char* attributes);
  [[nodiscard]] int32_t putNum(num key, const char* text, const char* attributes);
  // The text (null when absent); outAttributes receives the attribute letters.
  const char* get(const char* key, const char** outAttributes);
  const char* getByIndex(int32_t index, const char** outKey, const char** outAttributes);
  const char* getNum(num key, const char** outAttributes);
  const char* getNumByIndex(int32_t index, num* outKey, const char** outAttributes);

  // Internal: splits a block into text and attributes; a damaged block is
  // reported and gives null.
  const char* openBlock(const char* block, const char** outAttributes);
  [[nodiscard]] int32_t putBlock(const char* key, const char* text, const char* attributes);
};

// ---- LinkedList ---------------------------------------------------------------

// A node of an intrusive list: records that go into a LinkedList begin with
// these two links. Nodes are owned by the caller.
struct ListNode {
  ListNode* next;
  ListNode* previous;
};

// Invariant: head and tail are both null or both set; head->previous and
// tail->next are null.
struct LinkedList {
  ListNode* head;
  ListNode* tail;

  LinkedList() : head(nullptr), tail(nullptr) {}

  void append(ListNode* node);                          // becomes the tail
  void prepend(ListNode* node);                         // becomes the head
  void insertAfter(ListNode* node, ListNode* newNode);  // the tail moves when node was it
  void remove(ListNode* node);                          // the node's links are cleared
};

// ---- version records ----------------------------------------------------------

const int VERSION_RECORD_LIMIT = 290;   // characters of a record that are read

// Reads a "$version:" record of key=value pairs, separated by ',' and ended
// by '$', into the map. 0, or 9 when the text is no such record or memory
// runs out. A last pair without ',' or '$' behind its value is dropped.
[[nodiscard]] int32_t parseVersionRecord(const char* text, int32_t length, StringMap& map);
