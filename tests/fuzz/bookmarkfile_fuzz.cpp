// Fuzz target: reading a bookmark set file (loadBookmarkSet, and the
// tag reader readTagRecord over the same bytes in memory). The bytes are
// the set file, read by a view over a small store of two named texts. The
// list stays within its 100 slots and ends at the first invalid one; every
// text of a slot is terminated inside its buffer; the term count, the hit
// map size and the path cursor stay within their limits; a record read from
// memory never holds more tags than the table. What was read is saved and
// read back: the same number of bookmarks with the same titles.
#include <unistd.h>

#include <cstdio>
#include <cstring>
#include <memory>
#include <string>

#include "bookmarks/bookmarkfiles.h"
#include "bookmarks/bookmarkstore.h"
#include "bookmarks/recenterrors.h"
#include "bookmarks/tagfile.h"
#include "fuzz/bookmark_view.h"
#include "fuzz/fuzz_support.h"
#include "lib/port.h"
#include "search/codepage.h"
#include "settings/config.h"
#include "settings/optiontable.h"
#include "text/textstore.h"
#include "view/view.h"
#include "view/viewset.h"

namespace {

std::string basePath;

void removeSetFile() {
  if (!basePath.empty()) unlink(bookmarkSetFileName(basePath.c_str(), 1));
}

void checkSlot(const Bookmark& slot, int32_t i) {
  FUZZ_CHECK(strnlen(slot.remarkText, STATE_TEXT_SIZE) <= (size_t)STATE_TEXT_CHARS, "slot %d title", i);
  FUZZ_CHECK(strnlen(slot.selectionText, STATE_TEXT_SIZE) <= (size_t)STATE_TEXT_CHARS, "slot %d selection", i);
  FUZZ_CHECK(strnlen(slot.lineText, STATE_LINE_TEXT_SIZE) <= (size_t)STATE_TEXT_CHARS, "slot %d line text", i);
  FUZZ_CHECK(strnlen(slot.pathMask, PATH_MASK_SIZE) <= (size_t)PATH_MASK_CHARS, "slot %d path mask", i);
  FUZZ_CHECK(strnlen(slot.findExpr.maskText, SEARCH_MASK_SIZE) < (size_t)SEARCH_MASK_SIZE, "slot %d find mask", i);
  FUZZ_CHECK(slot.findExpr.termCount <= (uint32_t)BOOKMARK_TERM_TEXTS, "slot %d: %u terms", i, slot.findExpr.termCount);
  for (uint32_t t = 0; t < slot.findExpr.termCount; t++)
    FUZZ_CHECK(strnlen(slot.findExpr.terms[t], SEARCH_TERM_SIZE) <= (size_t)SEARCH_TERM_CHARS, "slot %d term %u", i, t);
  FUZZ_CHECK(slot.hitMapSize >= 0 && slot.hitMapSize <= BOOKMARK_HIT_MAP_BYTES, "slot %d map size %d", i,
             slot.hitMapSize);
  FUZZ_CHECK(slot.pathCursor >= 0 && slot.pathCursor <= PATH_MASK_CHARS, "slot %d path cursor %d", i, slot.pathCursor);
  FUZZ_CHECK(slot.cachedBlock == nullptr || slot.valid, "slot %d: a block without a bookmark", i);
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  silenceOutput();
  static View* view = nullptr;
  if (!view) {
    view = makeBookmarkFuzzView();
    basePath = writeScratchFile(nullptr, 0, 0) + "-bm";
    atexit(removeSetFile);
    if (vlConfig.setBookmarkPath(basePath.c_str()) != 0) fuzzFailure(__FILE__, __LINE__, "base", "path");
  }

  // The tag reader over the bytes in memory, record after record.
  TagSource memory(data, size);
  for (int records = 0; records < 200 && readTagRecord(memory, records == 0 ? "hde0" : "bme0") == 0; records++)
    FUZZ_CHECK(tagRecordCount() <= TAG_TABLE_SIZE, "%d tags", tagRecordCount());

  FILE* file = fopen(bookmarkSetFileName(basePath.c_str(), 1), "wb");
  if (!file) fuzzFailure(__FILE__, __LINE__, "fopen", "set file");
  if (size > 0 && fwrite(data, 1, size, file) != size) fuzzFailure(__FILE__, __LINE__, "fwrite", "set file");
  fclose(file);
  testBookmarks().openSet = 1;
  testBookmarks().partlyLoadedSet = 0;
  int32_t lost = 0;
  int result = loadBookmarkSet(*view, 1, view->search.state, &lost, nullptr);
  FUZZ_CHECK(result == 0 || result == 1 || result == 9, "result %d", result);
  FUZZ_CHECK(lost >= 0 && lost <= BOOKMARK_LIST_SLOTS, "%d lost", lost);
  FUZZ_CHECK(!testBookmarks().slots[100].valid && !testBookmarks().slots[101].valid, "%s", "a slot beyond the list");
  int32_t count = testBookmarks().count();
  for (int32_t i = 0; i < BOOKMARK_SLOT_COUNT; i++) checkSlot(testBookmarks().slots[i], i);

  // What was read is saved and read back alike.
  std::string titles;
  for (int32_t i = 0; i < count; i++) titles += std::string(testBookmarks().slots[i].remarkText) + "\n";
  testBookmarks().partlyLoadedSet = 0;
  FUZZ_CHECK(saveBookmarkSet(*view, 1, true) == 0, "%s", "the save failed");
  FUZZ_CHECK(loadBookmarkSet(*view, 1, view->search.state, &lost, nullptr) <= 1, "%s", "the saved file did not read back");
  FUZZ_CHECK(testBookmarks().count() == count, "%d bookmarks read back as %d", count, testBookmarks().count());
  std::string again;
  for (int32_t i = 0; i < count; i++) again += std::string(testBookmarks().slots[i].remarkText) + "\n";
  FUZZ_CHECK(again == titles, "titles %s read back as %s", shown(titles).c_str(), shown(again).c_str());
  testBookmarks().clearSlots();
  clearRecentErrors();
  return 0;
}
