// FileList: what a directory walk found, as four parallel lists kept in step
// (name, root, time, size), with inserts sorted by one of them and a name
// lookup that matches each entry once.
#pragma once

#include <cstdint>

#include "lib/basic.h"
#include "lib/tables.h"

// Invariant: names, rootNames, times and sizes always have the same count;
// entry i of each describes the same file.
struct FileList {
  StringTable names;       // file paths, a leading ".\" removed; "" once matched
  StringTable rootNames;   // the root directory each file came from
  NumTable times;          // modification times, seconds since 1970
  NumTable sizes;          // sizes in bytes

  void reset();
  int32_t getCount() const { return names.getCount(); }
  // Sort modes: 'T'/'t' time ascending/descending, 'S'/'s' size, 'N'/'n'
  // name; any other mode (0 from the walk) appends. 0, or 9 when memory runs out.
  [[nodiscard]] int addFile(const char* name, const char* rootName, num time, num size, char sortMode);
  // 0 a listed name with that size (then blanked, so it matches once),
  // 2 a listed name with another size, 1 no such name.
  int32_t matchFile(const char* name, num size);
};

// The part of a name that name sorting compares: behind a sort key of five
// digits (the key's length n), a blank and the n key characters when the name
// carries one, else the whole name.
const char* sortedNamePart(const char* name);
