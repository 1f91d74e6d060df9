// The display cache of a view: which line each row of the view's cache
// bitmap holds, with the exact text and attribute letters it was drawn
// from. The painter asks for a slot per row; on a hit it copies the slot's
// pixels, on a miss it draws the row into the slot first.
//
// The cache is keyed by line only; content equality (text, attributes,
// enough columns) decides whether a slot is still good, so recompositions
// that leave a row unchanged reuse its rendering. Eviction is least
// recently used by an age stamp. The bitmap itself belongs to the painter.
#pragma once

#include <cstdint>

struct View;

const int32_t DISPLAY_CACHE_SLOTS = 210;       // room in the record
const int32_t DISPLAY_CACHE_INIT_SLOTS = 200;  // slots clear() initialises
const int32_t DISPLAY_CACHE_CAP = 190;         // usable slots of a tall bitmap
const int32_t DISPLAY_CACHE_MIN_ROWS = 5;      // a bitmap of fewer rows gives no cache
const int32_t DISPLAY_CACHE_TEXT_SIZE = 820;
const int32_t DISPLAY_CACHE_TEXT_CHARS = 809;  // characters of a row stored for comparison

struct DisplayCacheSlot {
  int32_t key;                   // line the slot holds, -1 free
  int32_t age;                   // stamp of its last use
  int32_t y;                     // pixel row in the cache bitmap: slot index x line height
  int32_t pixelWidth;            // drawn width, pixels
  int32_t columns;               // columns the row was drawn with
  uint8_t isValid;               // the slot holds a finished rendering
  char text[DISPLAY_CACHE_TEXT_SIZE];         // row text it was drawn from
  char attributes[DISPLAY_CACHE_TEXT_SIZE];   // the row's attribute letters
};

struct DisplayCache {
  DisplayCacheSlot slots[DISPLAY_CACHE_SLOTS];   // slots 0 .. usable - 1 in use
  int32_t nextStamp;             // stamp of the next slot use; 1 after a clear
  int32_t usable;                // usable slots, 0 when the bitmap is too small
  int32_t fullNoted;             // the row count last logged as too many, 0 none
  View* view;                    // owner: its line height and cache bitmap height

  explicit DisplayCache(View* owner);
  void clear();
  // Fits usable to the bitmap; RESULT_REPORTED (not logged) when there is no room.
  [[nodiscard]] int updateUsable();
  // The slot for the row, and its index; isValid 0 means the caller must
  // draw it and then store text, attributes, pixelWidth and columns. Null
  // when the cache has no usable slot.
  DisplayCacheSlot* lookup(int32_t line, int32_t columnCount, const char* text, const char* attributes,
                           int32_t* outIndex);
  // Stores what the caller drew into the slot and marks it valid.
  void storeDrawn(DisplayCacheSlot* slot, const char* text, const char* attributes, int32_t pixelWidth,
                  int32_t columnCount);
};
