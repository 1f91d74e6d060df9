// The bookmark list as clipboard text: a header line and one line per
// bookmark, "<title> [ line <n> in <file> ]" or "<title> [ remark ]", so that
// another instance can find the lines again by file and line (anchoring.cpp)
// even when the texts are loaded in another order or from another folder.
// An import parses every line first and replaces the list only when every
// line was a bookmark line: a paste with a bad line leaves the list as it was.
#include <cstdio>
#include <cstdlib>
#include <cstring>

#include "bookmarks/bookmarkfiles.h"
#include "bookmarks/bookmarkstore.h"
#include "bookmarks/viewbookmarks.h"
#include "bookmarks/recenterrors.h"
#include "lib/basic.h"
#include "settings/messagelog.h"
#include "settings/optiontable.h"
#include "text/clipboard.h"
#include "view/view.h"

namespace {
const char* const LIST_VERSION = "1.0";
const int32_t CLIPBOARD_BUFFER_SIZE = 10000;
const int32_t CLIPBOARD_TEXT_CHARS = 9899;   // text so far plus a line (without its CR LF)
const int32_t IMPORT_LINE_CHARS = 4085;      // a longer imported line is cut
const int32_t MIN_LINE_CHARS = 10;
const int32_t COPIED_STATUS_MS = 3000;
const char* const IMPORT_ERROR = "bookmark import error: ";
}  // namespace

static_assert(BOOKMARK_IMPORT_FAILED == BOOKMARKS_FAILED, "an import that fails outright keeps the list");

// ---- copying ----------------------------------------------------------------------------

void formatBookmarkLine(View& view, const Bookmark& bookmark, int32_t commonLength) {
  BookmarkStore& bookmarks = bookmarkStoreOf(view);
  if (bookmark.isRemark) {
    snprintf(bookmarks.lineBuffer, sizeof(bookmarks.lineBuffer), "%s [ remark ]", bookmark.remarkText);
    return;
  }
  int32_t prefixLine = 0;
  const char* name = getBookmarkFileName(view, bookmark, &prefixLine);
  long line = bookmark.spotLine;
  if (name) {
    if (commonLength > 0 && (int32_t)strlen(name) > commonLength) name += commonLength;
    line = bookmark.spotLine - prefixLine;
    if (line < 0) line = 0;
  } else {
    name = vlConfig.getBookmarkPath();
  }
  if (view.load.hasFileRecords && !view.load.shortPrefix) line--;
  size_t nameLength = strlen(name);
  const char* blank = nameLength > 0 && name[nameLength - 1] == ' ' ? "" : " ";
  snprintf(bookmarks.lineBuffer, sizeof(bookmarks.lineBuffer), "%s [ line %ld in %s%s]", bookmark.remarkText, line, name,
           blank);
}

int copyBookmarksToClipboard(View& view) {
  BookmarkStore& bookmarks = bookmarkStoreOf(view);
  int32_t commonLength = getCommonFolderLength(view);
  char* text = (char*)malloc(CLIPBOARD_BUFFER_SIZE);
  if (!text) return reportOutOfMemory(7105001, CLIPBOARD_BUFFER_SIZE) + BOOKMARKS_FAILED;
  int32_t used = snprintf(text, CLIPBOARD_BUFFER_SIZE, "%s%s\r\n", BOOKMARK_LIST_HEADER_START, LIST_VERSION);
  int32_t count = bookmarks.count(), copied = 0;
  for (; copied < count; copied++) {
    formatBookmarkLine(view, bookmarks.slots[copied], commonLength);
    int32_t length = (int32_t)strlen(bookmarks.lineBuffer);
    if (used + length > CLIPBOARD_TEXT_CHARS) break;
    memcpy(text + used, bookmarks.lineBuffer, (size_t)length);
    memcpy(text + used + length, "\r\n", 3);
    used += length + 2;
  }
  int put = clipboard.putText(text);
  free(text);
  view.setStatusExpiry(COPIED_STATUS_MS);
  if (put != 0) {
    view.setStatus("#Bookmark list could not be copied to the clipboard.", true, false);
    return BOOKMARKS_FAILED;
  }
  if (copied < count)
    view.showStatusf("#Bookmark list copied to clipboard, only the first %ld of %ld bookmarks fit.", (long)copied,
                (long)count);
  else view.setStatus("#Bookmark list copied to clipboard.", true, false);
  return 0;
}

// ---- importing ----------------------------------------------------------------------------

int parseBookmarkLine(View& view, Bookmark& slot) {
  BookmarkStore& bookmarks = bookmarkStoreOf(view);
  memset(static_cast<void*>(&slot), 0, sizeof(slot));
  bookmarks.subfileName[0] = '\0';
  const char* line = bookmarks.lineBuffer;
  if (strlen(line) < (size_t)MIN_LINE_CHARS) {
    (void)addRecentError("%sline too short:\n\"%.200s\"", IMPORT_ERROR, line);   // a list that cannot be made was reported there
    return BOOKMARK_LINE_TOO_SHORT;
  }
  const char* reference = strrchr(line, '[');
  if (!reference) {
    (void)addRecentError("%swrong format, missing \"[ \":\n\"%.200s\"", IMPORT_ERROR, line);   // as above
    return BOOKMARK_WRONG_FORMAT;
  }
  int32_t lineInText = 0;
  if (strncmp(reference, "[ remark ]", 10) == 0) {
    slot.isRemark = 1;
  } else {
    if (strncmp(reference, "[ line ", 7) != 0) {
      (void)addRecentError("%swrong format, missing \"[ line\":\n\"%.200s\"", IMPORT_ERROR, line);   // as above
      return BOOKMARK_WRONG_FORMAT;
    }
    char* afterNumber = nullptr;
    long number = strtol(reference + 7, &afterNumber, 10);
    const char* in = strstr(afterNumber, " in ");
    if (!in) {
      (void)addRecentError("%swrong format, missing \" in \":\n\"%.200s\"", IMPORT_ERROR, line);   // as above
      return BOOKMARK_WRONG_FORMAT;
    }
    const char* name = in + 4;
    const char* end = strstr(name, " ]");
    if (!end) {
      (void)addRecentError("%swrong format, missing \" ]\":\n\"%.200s\"", IMPORT_ERROR, line);   // as above
      return BOOKMARK_WRONG_FORMAT;
    }
    // The name runs up to and including the blank of " ]".
    size_t nameLength = (size_t)(end - name) + 1;
    if (nameLength > (size_t)BOOKMARK_SUBFILE_NAME_SIZE - 1) nameLength = BOOKMARK_SUBFILE_NAME_SIZE - 1;
    memcpy(bookmarks.subfileName, name, nameLength);
    bookmarks.subfileName[nameLength] = '\0';
    if (number > INT32_MAX - 1) number = INT32_MAX - 1;
    if (number < INT32_MIN) number = INT32_MIN;
    lineInText = (int32_t)number + (view.load.hasFileRecords && !view.load.shortPrefix ? 1 : 0);
  }
  size_t titleLength = (size_t)(reference - line);
  while (titleLength > 0 && line[titleLength - 1] == ' ') titleLength--;
  if (titleLength > (size_t)STATE_TEXT_CHARS) titleLength = STATE_TEXT_CHARS;
  memcpy(slot.remarkText, line, titleLength);
  slot.remarkText[titleLength] = '\0';
  slot.tabSize = view.search.state.tabSize;
  slot.focusMode = view.search.state.focusMode;
  slot.focusOffset = view.search.state.focusOffset;
  slot.lineInBlock = lineInText;
  int result = slot.isRemark ? BOOKMARK_FOUND : anchorBookmark(view, slot, lineInText);
  slot.valid = 1;
  slot.lost = result != BOOKMARK_FOUND;
  return result;
}

int importBookmarks(View& view, const char* text) {
  BookmarkStore& bookmarks = bookmarkStoreOf(view);
  clearRecentErrors();
  if (!strchr(text, '\n')) {
    (void)addRecentError("%swrong format, missing line end", IMPORT_ERROR);   // a list that cannot be made was reported there
    return BOOKMARKS_FAILED;
  }
  Bookmark* parsed = (Bookmark*)calloc(BOOKMARK_SLOT_COUNT, sizeof(Bookmark));
  if (!parsed) return reportOutOfMemory(7105002, (num)(BOOKMARK_SLOT_COUNT * sizeof(Bookmark))) + BOOKMARKS_FAILED;
  int result = 0;
  int32_t taken = 0;
  const char* at = strchr(text, '\n') + 1;   // the header line is skipped
  while (*at && taken < BOOKMARK_LIST_SLOTS) {
    const char* end = strchr(at, '\n');
    size_t length = end ? (size_t)(end - at) : strlen(at);
    const char* next = end ? end + 1 : at + length;
    if (length > 0 && at[length - 1] == '\r') length--;   // CR LF or LF alone
    if (length > (size_t)IMPORT_LINE_CHARS) length = IMPORT_LINE_CHARS;
    memcpy(bookmarks.lineBuffer, at, length);
    bookmarks.lineBuffer[length] = '\0';
    at = next;
    result |= parseBookmarkLine(view, parsed[taken]);
    if (!parsed[taken].valid) continue;   // the slot takes the next line
    if (traceMode) {
      logMessage("imported bookmark #%ld:", (long)taken);
      logMessage("\"%s\"", parsed[taken].remarkText);
    }
    taken++;
  }
  // A text with a line that is no bookmark line is no list the user meant
  // to paste: the list stays as it was, and the result says why.
  if (!importKeptTheList(result)) {
    memcpy(static_cast<void*>(bookmarks.slots), parsed, BOOKMARK_SLOT_COUNT * sizeof(Bookmark));
    bookmarks.selected = -1;
    bookmarks.changed = true;
  }
  free(parsed);
  return result;
}
