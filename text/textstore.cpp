// The text store and the program's out-of-memory reporter.
#include "text/textstore.h"

#include <cstdio>
#include <cstring>

#include "settings/messagelog.h"

TextStore textStore;
bool outOfMemory = false;
int32_t outOfMemoryBoxes = 0;
void (*errorBoxHook)(const char* title, const char* text) = nullptr;

TextStore::TextStore() {
  colourText = false;
  hasRecordPrefix = false;
  shortPrefix = false;
  recordPrefix[0] = '\0';
  recordPrefixLength = 0;
}

TextStore::~TextStore() {}

bool TextStore::startsWithRecordPrefix(const char* line) const {
  if (recordPrefixLength == 0) return false;
  return strncmp(line, recordPrefix, (size_t)recordPrefixLength) == 0;
}

void TextStore::setRecordPrefix(const char* prefix, bool isShort) {
  copyString(recordPrefix, prefix, RECORD_PREFIX_SIZE);
  recordPrefixLength = (int32_t)strlen(recordPrefix);
  hasRecordPrefix = recordPrefixLength > 0;
  shortPrefix = isShort;
}

int reportOutOfMemory(int32_t tag, num size) {
  outOfMemory = true;
  char text[300];
  if (size < 0)
    snprintf(text, sizeof(text), "out of memory. (%ld)", (long)tag);
  else
    snprintf(text, sizeof(text), "out of memory. (%ld, %lld)", (long)tag, (long long)size);
  appendFormat(text, sizeof(text), "\n\nthe application may be unstable,\na restart is recommended.");
  if (outOfMemoryBoxes < 3) {
    outOfMemoryBoxes++;
    if (errorBoxHook) errorBoxHook("error:", text);
  }
  logError("%s", text);
  return 0;
}
