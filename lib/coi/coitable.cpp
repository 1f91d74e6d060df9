// CoiTable: growth by doubling, sorted inserts that keep equal entries in the
// order they arrived, and index checks that name the caller's source line.
#include "lib/coi/coitable.h"

#include <cstdlib>
#include <cstring>

#include "lib/output.h"
#include "lib/result.h"

// Keeps a growable array of pointers to Coi copies that the table owns. addEntry and addSorted
// both end in insertCopy, which makes room through grow, copies the caller's Coi and shifts the
// later entries up. addSorted finds its position by a linear scan, so it relies on the entries
// already standing in the order of the same key. Entries leave through dropEntry, and a slot may
// be null after setEntry.
static void dropEntry(Coi* entry) {
  if (entry) entry->deleteSelf(1);   // refused (and reported) while referenced
}

void CoiTable::reset() {
  for (int32_t i = 0; i < count; i++) dropEntry(items[i]);
  free(items);
  items = nullptr;
  capacity = count = 0;
}

void CoiTable::deleteSelf(int flags) {
  reset();
  if (flags & 1) delete this;
}

int CoiTable::grow() {
  int32_t fresh = capacity == 0 ? COI_TABLE_FIRST_CAPACITY : capacity * 2;
  // The old array is freed only after the new one is filled, so a failed allocation leaves the
  // table as it was.
  Coi** grown = (Coi**)malloc(sizeof(Coi*) * (size_t)fresh);
  if (!grown) return reportError("out of memory: coitable") + RESULT_REPORTED;
  if (count > 0) memcpy(grown, items, sizeof(Coi*) * (size_t)count);
  free(items);
  items = grown;
  capacity = fresh;
  return RESULT_DONE;
}

int CoiTable::insertCopy(const Coi* coi, int32_t index) {
  if (count == capacity && grow() != 0) return RESULT_REPORTED;
  Coi* twin = coi->copy();
  if (!twin) return RESULT_REPORTED;
  // An index out of range appends instead of failing; -1 takes this path.
  if (index < 0 || index > count) index = count;
  // With count 5 and index 2, three pointers move up one slot.
  memmove(items + index + 1, items + index, sizeof(Coi*) * (size_t)(count - index));
  items[index] = twin;
  count++;
  return RESULT_DONE;
}

int CoiTable::addEntry(const Coi* coi, int32_t index) { return insertCopy(coi, index); }

int CoiTable::addSorted(Coi* coi, char sortKey, bool caseSensitive) {
  int32_t at = 0;
  for (; at < count; at++) {
    Coi* entry = items[at];
    if (!entry) continue;
    bool after;
    switch (sortKey) {
      case 'N':
      case 'n': {
        int order = caseSensitive ? strcmp(entry->getName(), coi->getName())
                                  : compareNoCase(entry->getName(), coi->getName());
        // Strict comparisons put a newcomer behind its equals: adding size 5 to 3, 5, 5, 8 under
        // 'S' stops at the 8, index 3.
        after = sortKey == 'N' ? order > 0 : order < 0;
        break;
      }
      case 'S': after = entry->getSize() > coi->getSize(); break;
      case 's': after = entry->getSize() < coi->getSize(); break;
      case 'T': after = entry->getTime() > coi->getTime(); break;
      case 't': after = entry->getTime() < coi->getTime(); break;
      default: return reportError("internal #141272256\n") + RESULT_REPORTED;
    }
    if (after) break;
  }
  return insertCopy(coi, at);
}

Coi* CoiTable::getEntry(int32_t index, int32_t callerLine) {
  if (index < 0 || index >= count) {
    reportError("illegal CoiTable index: %d tline %d\n", index, callerLine);
    return nullptr;
  }
  return items[index];
}

int CoiTable::removeAt(int32_t index) {
  if (index < 0 || index >= count) return RESULT_REPORTED;
  dropEntry(items[index]);
  memmove(items + index, items + index + 1, sizeof(Coi*) * (size_t)(count - index - 1));
  count--;
  return RESULT_DONE;
}

int CoiTable::setEntry(int32_t index, const Coi* coi) {
  if (index < 0 || index >= count) return reportError("illegal set index: %d\n", index) + RESULT_REPORTED;
  Coi* twin = nullptr;
  if (coi) {
    // The copy is made before the old entry is dropped, so a failed copy keeps the old entry, and
    // coi may be that entry itself.
    twin = coi->copy();
    if (!twin) return RESULT_REPORTED;
  }
  dropEntry(items[index]);
  items[index] = twin;
  return RESULT_DONE;
}

bool CoiTable::isValidIndex(int32_t index) const {
  if (index < 0) {
    reportWarning("illegal index: %d\n", index);
    return false;
  }
  // An index at or past count is refused silently; only a negative one is warned about.
  return index < count;
}
