// Fuzz target: importing a bookmark list from clipboard text
// (importBookmarks and parseBookmarkLine), into a view over a
// small store of two named texts that holds one bookmark before. The list
// stays within its 100 slots, every title is terminated inside its buffer,
// and a text that gave no bookmark leaves the list it found: a text without
// any line end, or whose lines all fail, never empties it. What was
// imported is written out line by line (formatBookmarkLine) and
// imported again: the same number of bookmarks with the same titles.
#include <cstring>
#include <string>

#include "bookmarks/bookmarkfiles.h"
#include "bookmarks/bookmarkstore.h"
#include "bookmarks/recenterrors.h"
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

std::string titlesOfList() {
  std::string titles;
  for (int32_t i = 0; i < testBookmarks().count(); i++)
    titles += std::string(testBookmarks().slots[i].remarkText) + (testBookmarks().slots[i].isRemark ? " R\n" : " B\n");
  return titles;
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  silenceOutput();
  static View* view = nullptr;
  if (!view) {
    view = makeBookmarkFuzzView();
    if (vlConfig.setBookmarkPath("zz-bookmarks") != 0) fuzzFailure(__FILE__, __LINE__, "base", "path");
  }
  testBookmarks().openSet = 1;
  testBookmarks().clearSlots();
  testBookmarks().slots[0].valid = 1;
  testBookmarks().slots[0].isRemark = 1;
  copyString(testBookmarks().slots[0].remarkText, "the list before", STATE_TEXT_SIZE);

  std::string text = bytesAsText(data, size);
  int result = importBookmarks(*view, text.c_str());
  int32_t count = testBookmarks().count();
  FUZZ_CHECK(count <= BOOKMARK_LIST_SLOTS, "%d bookmarks", count);
  FUZZ_CHECK(!testBookmarks().slots[100].valid && !testBookmarks().slots[101].valid, "%s", "a slot beyond the list");
  for (int32_t i = 0; i < BOOKMARK_SLOT_COUNT; i++)
    FUZZ_CHECK(strnlen(testBookmarks().slots[i].remarkText, STATE_TEXT_SIZE) <= (size_t)STATE_TEXT_CHARS, "slot %d", i);
  bool anyLineEnd = text.find('\n') != std::string::npos;
  if (!anyLineEnd) {
    FUZZ_CHECK(result == BOOKMARKS_FAILED, "result %d without a line end", result);
    FUZZ_CHECK(titlesOfList() == "the list before R\n", "%s", "a text without a line end changed the list");
  }
  if (count == 1 && !strcmp(testBookmarks().slots[0].remarkText, "the list before")) {
    // kept, or imported as the same remark
  } else {
    FUZZ_CHECK(anyLineEnd, "%s", "a list replaced by a text without a line end");
  }

  // Written out and read back alike.
  std::string titles = titlesOfList();
  int32_t commonLength = getCommonFolderLength(*view);
  std::string again = std::string(BOOKMARK_LIST_HEADER_START) + "1.0\r\n";
  for (int32_t i = 0; i < count; i++) {
    formatBookmarkLine(*view, testBookmarks().slots[i], commonLength);
    again += std::string(testBookmarks().lineBuffer) + "\r\n";
  }
  (void)importBookmarks(*view, again.c_str());   // its codes may differ: the lines are looked for again
  FUZZ_CHECK(testBookmarks().count() == count, "%d bookmarks read back as %d", count, testBookmarks().count());
  FUZZ_CHECK(titlesOfList() == titles, "titles %s read back as %s", shown(titles).c_str(),
             shown(titlesOfList()).c_str());
  clearRecentErrors();
  return 0;
}
