// CoiTable: a growable array of owned Coi copies, with a sorted insert by
// name, size or time. Every entry is a Coi::copy of what was added. An entry
// that still has references when the table lets go of it is not freed: it
// passes to the holders of those references (releaseCoi frees it).
#pragma once

#include <cstdint>

#include "lib/coi/coi.h"

const int32_t COI_TABLE_FIRST_CAPACITY = 10;   // slots of the first allocation; then doubling

// Invariant: 0 <= count <= capacity; items[0..count-1] are owned entries.
struct CoiTable {
  int32_t capacity;   // slots allocated
  int32_t count;      // entries in use
  Coi** items;        // owned array of owned entries

  CoiTable() : capacity(0), count(0), items(nullptr) {}
  ~CoiTable() { reset(); }
  CoiTable(const CoiTable&) = delete;
  CoiTable& operator=(const CoiTable&) = delete;
  void reset();
  void deleteSelf(int flags);
  int32_t getCount() const { return count; }
  [[nodiscard]] int addEntry(const Coi* coi, int32_t index);   // index -1 appends
  // Sort keys: 'N'/'n' name ascending/descending, 'S'/'s' size, 'T'/'t' time.
  [[nodiscard]] int addSorted(Coi* coi, char sortKey, bool caseSensitive);
  Coi* getEntry(int32_t index, int32_t callerLine);
  [[nodiscard]] int removeAt(int32_t index);
  [[nodiscard]] int setEntry(int32_t index, const Coi* coi);
  bool isValidIndex(int32_t index) const;

 private:
  [[nodiscard]] int grow();
  [[nodiscard]] int insertCopy(const Coi* coi, int32_t index);
};
