// The recent bookmark errors (see recenterrors.h) and the diagnostic dump of
// the bookmark slots into a text of the store, which no command calls.
#include "bookmarks/recenterrors.h"

#include <cstdarg>
#include <cstddef>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <new>

#include "bookmarks/bookmarkstore.h"
#include "bookmarks/viewbookmarks.h"
#include "lib/basic.h"
#include "lib/port.h"
#include "lib/result.h"
#include "lib/tables.h"
#include "settings/messagelog.h"
#include "view/view.h"

// Null until the first message arrives and again after freeRecentErrors, so code that reads the
// table tests this pointer first, directly or through hasRecentErrors.
static StringTable* recentErrors = nullptr;

// ---- the list -----------------------------------------------------------------------------

static int addFormatted(bool withLog, const char* format, va_list arguments) {
  if (!recentErrors) {
    // The nothrow form turns a failed allocation into null, so the caller gets a result code
    // instead of an exception, and the next message tries again.
    recentErrors = new (std::nothrow) StringTable();
    if (!recentErrors) return reportOutOfMemory(7108001, (num)sizeof(StringTable)) + RESULT_REPORTED;
  }
  char text[RECENT_ERROR_CHARS + 1];
  vsnprintf(text, sizeof(text), format, arguments);
  // The finished text goes through "%s" so that a percent sign inside it is not taken as a
  // conversion. Logging comes before the table is touched, so the message is logged even when the
  // entry cannot be added.
  if (withLog) logMessage("[blue] %s", text);
  if (recentErrors->addEntry(text) < 0) return RESULT_REPORTED;   // the table reported it
  return RESULT_DONE;
}

int addRecentError(const char* format, ...) {
  va_list arguments;
  va_start(arguments, format);
  int result = addFormatted(true, format, arguments);
  va_end(arguments);
  return result;
}

int addRecentErrorSilently(const char* format, ...) {
  va_list arguments;
  va_start(arguments, format);
  int result = addFormatted(false, format, arguments);
  va_end(arguments);
  return result;
}

bool hasRecentErrors() { return recentErrors && recentErrors->getCount() > 0; }

void clearRecentErrors() {
  if (recentErrors) recentErrors->reset();
}

void freeRecentErrors() {
  delete recentErrors;
  // Resetting to null makes a second call harmless and lets a later message create a fresh table.
  recentErrors = nullptr;
}

void formatRecentErrors(char* out, int32_t outSize) {
  out[0] = '\0';
  if (!hasRecentErrors()) {
    copyString(out, "there are no messages.", outSize);
    return;
  }
  // The limit counts characters without the terminator: an outSize of 1000 gives 999, and the
  // buffer of showRecentErrors gives exactly RECENT_ERRORS_TEXT_CHARS.
  int32_t limit = outSize - 1 < RECENT_ERRORS_TEXT_CHARS ? outSize - 1 : RECENT_ERRORS_TEXT_CHARS;
  int32_t used = 0;
  for (int32_t i = 0; i < recentErrors->getCount(); i++) {
    const char* entry = recentErrors->getEntry(i, __LINE__);
    if (!entry) entry = "";
    int32_t length = (int32_t)strlen(entry);
    // The 2 stands for the two line feeds after the entry. With a limit of 999 and 900 used, an
    // entry of 97 characters still fits and one of 98 ends the text; entries are left out whole,
    // never cut.
    if (used + length + 2 > limit) break;
    for (int32_t k = 0; k < length; k++) out[used + k] = entry[k] == '\n' ? ' ' : entry[k];
    used += length;
    out[used++] = '\n';
    out[used++] = '\n';
    // Terminated after each entry, so that leaving the loop early still leaves a complete string.
    out[used] = '\0';
  }
}

void showRecentErrors() {
  char* text = (char*)malloc(RECENT_ERRORS_TEXT_CHARS + 1);
  if (!text) {
    (void)reportOutOfMemory(7108002, RECENT_ERRORS_TEXT_CHARS + 1);   // reported; nothing to show
    return;
  }
  formatRecentErrors(text, RECENT_ERRORS_TEXT_CHARS + 1);
  port.messageBox(MESSAGE_BOX_OK, "last error details", text);
  free(text);
}

// ---- the dump ------------------------------------------------------------------------------------

const int32_t DUMP_BUFFER_SIZE = 100000;
const int32_t DUMP_ENTRY_ROOM = 1000;   // bytes an entry may need at most
const int32_t DUMP_RESERVE = 100;
const int32_t DUMP_STATUS_HOLD_MS = 3000;


// Every entry is formatted within the room left, so neither a long title
// nor a long line text can run past the buffer.
void dumpBookmarks(View& view) {
  BookmarkStore& bookmarks = bookmarkStoreOf(view);
  char* buffer = (char*)malloc(DUMP_BUFFER_SIZE);
  if (!buffer) {
    (void)reportOutOfMemory(7108003, DUMP_BUFFER_SIZE);   // reported; no dump
    return;
  }
  int32_t used = 0;
  buffer[0] = '\0';
  // Goes through all list slots without stopping at the first invalid one, so whatever remains
  // behind the end of the list is dumped too.
  for (int32_t slot = 0; slot < BOOKMARK_LIST_SLOTS; slot++) {
    if (DUMP_BUFFER_SIZE - DUMP_RESERVE - used < DUMP_ENTRY_ROOM) break;
    const Bookmark& bookmark = bookmarks.slots[slot];
    // The byte that follows the remark flag in the record, read as a byte of it.
    uint8_t afterRemarkFlag = reinterpret_cast<const uint8_t*>(&bookmark)[offsetof(ViewState, isRemark) + 1];
    int written = snprintf(buffer + used, (size_t)(DUMP_BUFFER_SIZE - DUMP_RESERVE - used),
                           "===== %ld: =====\n  valid=%d rem=%d lost=%d pad=%d\n  text.clip : %s\n"
                           "  text.line : %s\n  topline=%ld spotline=%ld spottext=%p\n \n",
                           (long)slot, (int)bookmark.valid, (int)bookmark.isRemark, (int)bookmark.lost,
                           (int)afterRemarkFlag, bookmark.remarkText, bookmark.lineText, (long)bookmark.topLine,
                           (long)bookmark.spotLine, (void*)bookmark.cachedBlock);
    if (written < 0) break;
    int32_t room = DUMP_BUFFER_SIZE - DUMP_RESERVE - used - 1;
    // snprintf returns the length it wanted, not what it stored, so a cut entry advances by room
    // only. With 98000 used, an entry wanting 3000 bytes advances by 1899, onto the terminator,
    // and the next pass stops.
    used += written < room ? written : room;
  }
  char name[40];
  // Each dump takes the next number, so the names run vlbm.0.txt, vlbm.1.txt and so on.
  snprintf(name, sizeof(name), "vlbm.%ld.txt", (long)bookmarks.dumpCounter++);
  view.loadFixedText(name, buffer, false);
  free(buffer);
  view.setStatus("#Bookmarks dumped.", true, false);
  view.setStatusExpiry(DUMP_STATUS_HOLD_MS);
}
