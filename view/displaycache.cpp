// The display cache: slots of rendered rows, looked up by line and checked
// against the row's text, attributes and width before they count as a hit.
// No allocation per lookup; the scan is linear over at most 199 slots.
#include "view/displaycache.h"

#include <cstring>

#include "lib/basic.h"
#include "lib/result.h"
#include "settings/messagelog.h"
#include "view/view.h"

DisplayCache::DisplayCache(View* owner) {
  memset(static_cast<void*>(this), 0, sizeof(*this));
  view = owner;
  clear();
}

void DisplayCache::clear() {
  for (int32_t i = 0; i < DISPLAY_CACHE_INIT_SLOTS; i++) {
    DisplayCacheSlot& slot = slots[i];
    slot.key = -1;
    slot.age = 0;
    slot.y = 0;
    slot.pixelWidth = 0;
    slot.isValid = 0;
  }
  nextStamp = 1;
}

int DisplayCache::updateUsable() {
  int32_t lineHeight = view->lineHeight;
  if (lineHeight == 0) {
    usable = 0;
    return RESULT_REPORTED;
  }
  int32_t full = view->painter.cacheBitmapHeight / lineHeight;
  if (full < DISPLAY_CACHE_MIN_ROWS) {
    usable = 0;
    return RESULT_REPORTED;
  }
  int32_t wanted = full - 2;
  if (wanted >= DISPLAY_CACHE_INIT_SLOTS) {
    // Said once for each bitmap height, not on every lookup of a paint.
    if (fullNoted != wanted) logMessage("[note] drawcache.full: %d/%d", (int)wanted, (int)DISPLAY_CACHE_INIT_SLOTS);
    fullNoted = wanted;
    wanted = DISPLAY_CACHE_CAP;
  } else {
    fullNoted = 0;
  }
  if (wanted != usable) {
    usable = wanted;
    clear();
  }
  return RESULT_DONE;
}

// Hands the slot out for a fresh drawing of the line.
static DisplayCacheSlot* claimSlot(DisplayCache* cache, int32_t index, int32_t line) {
  DisplayCacheSlot* slot = &cache->slots[index];
  slot->key = line;
  slot->age = cache->nextStamp++;
  slot->y = index * cache->view->lineHeight;
  slot->pixelWidth = 0;
  slot->isValid = 0;
  return slot;
}

DisplayCacheSlot* DisplayCache::lookup(int32_t line, int32_t columnCount, const char* text, const char* attributes,
                                      int32_t* outIndex) {
  (void)updateUsable();   // no room leaves usable 0: the loop below finds no slot
  *outIndex = -1;
  int32_t found = -1, firstFree = -1, oldest = -1;
  int32_t oldestDistance = -1;
  for (int32_t i = 0; i < usable; i++) {
    DisplayCacheSlot& slot = slots[i];
    if (!slot.isValid) {
      if (firstFree < 0) firstFree = i;
      continue;
    }
    int32_t distance = nextStamp - slot.age;
    if (distance > oldestDistance) {
      oldestDistance = distance;
      oldest = i;
    }
    if (slot.key == line) {
      found = i;
      break;
    }
  }
  if (found < 0) {
    int32_t use = firstFree >= 0 ? firstFree : oldest;
    if (use < 0) return nullptr;
    *outIndex = use;
    return claimSlot(this, use, line);
  }
  DisplayCacheSlot* slot = &slots[found];
  *outIndex = found;
  bool sameText = strncmp(slot->text, text, DISPLAY_CACHE_TEXT_CHARS) == 0;
  bool sameAttributes = strncmp(slot->attributes, attributes, DISPLAY_CACHE_TEXT_CHARS) == 0;
  if (!sameText || !sameAttributes || slot->columns < columnCount) return claimSlot(this, found, line);
  slot->age = nextStamp++;
  return slot;
}

void DisplayCache::storeDrawn(DisplayCacheSlot* slot, const char* text, const char* attributes, int32_t pixelWidth,
                              int32_t columnCount) {
  copyString(slot->text, text, DISPLAY_CACHE_TEXT_CHARS + 1);
  copyString(slot->attributes, attributes, DISPLAY_CACHE_TEXT_CHARS + 1);
  slot->pixelWidth = pixelWidth;
  slot->columns = columnCount;
  slot->isValid = 1;
}
