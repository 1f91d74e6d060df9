// FileList: four lists, one insert position. Sorted inserts search only the
// list of their mode and go in front of the first entry that sorts after the
// new one, so equal entries keep the order in which they arrived.
#include "lib/filelist.h"

#include <cctype>
#include <cstdlib>
#include <cstring>

#include "lib/output.h"
#include "lib/result.h"

static const char* withoutDotBackslash(const char* name) {
  return name[0] == '.' && name[1] == '\\' ? name + 2 : name;
}

void FileList::reset() {
  names.reset();
  rootNames.reset();
  times.reset();
  sizes.reset();
}

const char* sortedNamePart(const char* name) {
  // Only a real key counts: an ordinary name must not lose its first characters.
  for (int i = 0; i < 5; i++)
    if (!isdigit((unsigned char)name[i])) return name;
  if (name[5] != ' ') return name;
  long keyLength = atol(name);
  if ((size_t)(keyLength + 6) < strlen(name)) return name + keyLength + 6;
  return name;
}

static int compareNames(const char* a, const char* b) {
  a = sortedNamePart(a);
  b = sortedNamePart(b);
  return globalOptions.caseSensitive ? strcmp(a, b) : compareNoCase(a, b);
}

// Drops entry index of a number list (to undo a half-done insert).
static void removeNumberAt(NumTable& table, int32_t index) {
  memmove(table.values + index, table.values + index + 1, sizeof(num) * (size_t)(table.count - index - 1));
  table.count--;
}

int FileList::addFile(const char* name, const char* rootName, num time, num size, char sortMode) {
  name = withoutDotBackslash(name ? name : "");
  int32_t count = getCount(), at = 0;
  if (!sortMode || !strchr("TtSsNn", sortMode)) at = count;
  for (; at < count; at++) {
    bool after = false;
    switch (sortMode) {
      case 'T': after = times.values[at] > time; break;
      case 't': after = times.values[at] < time; break;
      case 'S': after = sizes.values[at] > size; break;
      case 's': after = sizes.values[at] < size; break;
      case 'N': after = compareNames(names.entries[at], name) > 0; break;
      case 'n': after = compareNames(names.entries[at], name) < 0; break;
    }
    if (after) break;
  }
  if (names.addEntry(name, at) != 0) return RESULT_REPORTED;
  // The rollbacks below remove entries just added at a valid index: they cannot fail.
  if (rootNames.addEntry(rootName, at) != 0) {
    (void)names.removeEntry(at);
    return RESULT_REPORTED;
  }
  if (times.addEntry(time, at) != 0) {
    (void)names.removeEntry(at);
    (void)rootNames.removeEntry(at);
    return RESULT_REPORTED;
  }
  if (sizes.addEntry(size, at) != 0) {
    (void)names.removeEntry(at);
    (void)rootNames.removeEntry(at);
    removeNumberAt(times, at);
    return RESULT_REPORTED;
  }
  return RESULT_DONE;
}

int32_t FileList::matchFile(const char* name, num size) {
  name = withoutDotBackslash(name ? name : "");
  if (!name[0]) return 1;   // blanked entries never match
  int32_t result = 1;
  for (int32_t i = 0; i < getCount(); i++) {
    const char* entry = names.entries[i];
    if (!entry || strcmp(entry, name) != 0) continue;
    if (sizes.values[i] == size) {
      // A failed blanking is reported by setEntry; the name may then match once more.
      (void)names.setEntry(i, "");
      return 0;
    }
    result = 2;
  }
  return result;
}
