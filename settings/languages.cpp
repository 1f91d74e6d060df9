// Taking language blocks over from the configuration text.
#include "settings/languages.h"

#include <cstdlib>
#include <cstring>

#include "lib/basic.h"
#include "lib/result.h"
#include "settings/messagelog.h"

static const char* const BLOCK_START = "<Language";
static const char* const BLOCK_END = "</Language>";

int32_t LanguageTable::parseLanguage(const char*& cursor, const char** errorPosition) {
  if (errorPosition) *errorPosition = nullptr;
  const char* start = strstr(cursor, BLOCK_START);
  if (!start) return 1;
  const char* end = strstr(start, BLOCK_END);
  end = end ? end + strlen(BLOCK_END) : start + strlen(start);
  cursor = end;

  if (count >= LANGUAGE_LIMIT) {
    logMessage("[note] more than %d languages, skipping: %.50s", (int)LANGUAGE_LIMIT, start);
    return 0;
  }
  char* text = dupBytes(start, (long)(end - start));
  if (!text) return reportOutOfMemory(2104001, (num)(end - start)) + RESULT_REPORTED;
  blockTexts[count++] = text;
  return 0;
}

const char* LanguageTable::getBlockText(int32_t index) const {
  if (index < 0 || index >= count) return nullptr;
  return blockTexts[index];
}

void LanguageTable::clear() {
  for (int32_t i = 0; i < count; i++) free(blockTexts[i]);
  memset(this, 0, sizeof(*this));
}
