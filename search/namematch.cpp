// Finding a text by its file name (see namematch.h).
#include "search/namematch.h"

#include <cctype>
#include <cstdlib>
#include <cstring>

#include "search/pathselection.h"
#include "search/searchsession.h"
#include "settings/busyguard.h"
#include "text/textblock.h"
#include "text/textstore.h"

void reverseLowerName(const char* text, char* out, int32_t size) {
  int32_t length = (int32_t)strlen(text);
  while (length > 0 && isspace((unsigned char)text[length - 1])) length--;
  int32_t written = 0;
  for (int32_t i = length - 1; i >= 0 && written < size; i--) out[written++] = (char)tolower((unsigned char)text[i]);
  out[written] = '\0';
}

int32_t scoreTrailingComponents(const char* a, const char* b) {
  int32_t score = 0;
  char last = '\0';
  for (;; a++, b++) {
    if (*a && *b) {
      if (*a != *b) return score;
      if (*a == '\\') score++;
      last = *a;
      continue;
    }
    if (!*a && !*b) {
      // Both names ended: the last component matched whole, unless the
      // names ended in a separator; and so did the names themselves.
      if (last == '\\') return score;
      return score + 2;
    }
    // One name ended: a whole component when the other goes on with a
    // separator.
    const char* other = *a ? a : b;
    return *other == '\\' ? score + 1 : score;
  }
}

TextBlock* findBestNameMatch(TextStore* store, SearchSession* target, const char* name, int32_t sourceLine,
                             bool* outOutside) {
  if (outOutside) *outOutside = false;
  if (busyMode == 1 || !target || !store || !name) return nullptr;
  if (!target->pathSelection.isValid) (void)buildSessionPathSelection(*target, true);   // reported there; the match then sees no selection
  int32_t sourceIndex = sourceLine != 0 ? store->getBlockIndexForLine(sourceLine) : 0;
  if (sourceIndex < 0) sourceIndex = 0;

  static char key[NAME_MATCH_KEY_CHARS + 1], key2[NAME_MATCH_KEY_CHARS + 1];
  reverseLowerName(name, key, NAME_MATCH_KEY_CHARS);
  // Group 0: inside the target's path selection; group 1: the others.
  TextBlock* best[2] = {nullptr, nullptr};
  int32_t bestScore[2] = {0, 0}, bestDistance[2] = {-1, -1};
  for (uint32_t i = 0; i < store->getTextCount(); i++) {
    TextBlock* block = store->getBlock((int32_t)i);
    if (!block || !block->name) continue;
    reverseLowerName(block->name, key2, NAME_MATCH_KEY_CHARS);
    int32_t score = scoreTrailingComponents(key, key2);
    int32_t distance = abs((int32_t)i - sourceIndex);
    bool inside = isTextSelected(*target, (int32_t)i);
    int group = inside ? 0 : 1;
    if (score > bestScore[group] ||
        (score > 0 && score == bestScore[group] && (bestDistance[group] < 0 || distance < bestDistance[group]))) {
      best[group] = block;
      bestScore[group] = score;
      bestDistance[group] = distance;
    }
  }
  if (best[0]) return best[0];
  if (outOutside) *outOutside = true;
  return best[1];
}
