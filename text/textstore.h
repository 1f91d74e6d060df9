// The one text store: every loaded text as an ordered table of TextBlocks,
// with one global line numbering across all of them.
#pragma once

#include <cstdint>

#include "lib/basic.h"
#include "text/textblock.h"

const int RECORD_PREFIX_SIZE = 101;

struct TextStore {
  bool colourText;           // the store holds interleaved-attributes colour text
  bool hasRecordPrefix;      // the snapfile header named a record prefix
  bool shortPrefix;          // the name stands on the prefix line
  char recordPrefix[RECORD_PREFIX_SIZE];
  int32_t recordPrefixLength;

  TextStore();
  ~TextStore();
  TextStore(const TextStore&) = delete;
  TextStore& operator=(const TextStore&) = delete;

  bool startsWithRecordPrefix(const char* line) const;
  const char* getRecordPrefixText() const { return recordPrefix; }
  int32_t getRecordPrefixLength() const { return recordPrefixLength; }
  void setRecordPrefix(const char* prefix, bool isShort);
};

extern TextStore textStore;
extern bool outOfMemory;          // set by the first out-of-memory report
extern int32_t outOfMemoryBoxes;  // message boxes shown for it so far

// Reports an allocation failure (tag unique to the call site, size or -1).
// Returns 0, so callers report and return 9 in one statement.
int reportOutOfMemory(int32_t tag, num size);

// Shows a message box (title, text); installed by the Windows start-up.
extern void (*errorBoxHook)(const char* title, const char* text);
