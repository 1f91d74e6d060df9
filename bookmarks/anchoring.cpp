// Re-anchoring bookmarks: a bookmark points at a global line, and global
// line numbers change whenever texts are loaded in another order, reloaded,
// edited or added. Each bookmark is found again first by its text and its
// line within that text, then by the text of the line itself, near the old
// place and, when allowed, through all loaded texts. It runs when a
// bookmark is read from a set file or imported (anchorBookmark) and around
// every rebuild of the store (RebuildBookmarks::anchorBeforeReload and
// reanchorAfterReload, always in pairs).
//
// No TextBlock pointer is kept across a rebuild: before it a bookmark notes
// its text's index and its line in that text; after it the text is looked
// up again by that index.
#include <cctype>
#include <cstdio>
#include <cstdlib>
#include <cstring>

#include "bookmarks/bookmarkstore.h"
#include "bookmarks/viewbookmarks.h"
#include "bookmarks/recenterrors.h"
#include "lib/basic.h"
#include "lib/port.h"
#include "search/codepage.h"
#include "settings/config.h"
#include "settings/messagelog.h"
#include "text/textblock.h"
#include "text/textstore.h"
#include "view/view.h"
#include "view/viewset.h"

const int32_t FAR_SEARCH_QUESTION_SIZE = 1000;

// ---- matching ---------------------------------------------------------------------------------

// text without any white space, at most TEXT_COMPARE_CHARS characters.
static void copyWithoutWhitespace(char* out, const char* text) {
  int32_t used = 0;
  for (const char* p = text; *p && used < TEXT_COMPARE_CHARS; p++)
    if (!isspace((unsigned char)*p)) out[used++] = *p;
  out[used] = '\0';
}

bool compareIgnoringWhitespace(const char* line, const char* text, bool exact) {
  static char lineCopy[TEXT_COMPARE_CHARS + 1];
  static char textCopy[TEXT_COMPARE_CHARS + 1];
  copyWithoutWhitespace(lineCopy, line);
  copyWithoutWhitespace(textCopy, text);
  if (exact) return strcmp(lineCopy, textCopy) == 0;
  return textCopy[0] != '\0' && strstr(lineCopy, textCopy) != nullptr;
}

namespace {
// What a search looks for: the bookmark's line text (exact) or its title
// (contained), and the class signature every qualifying line carries. The
// signature is that of the text without its white space, so that a line
// that differs only in blanks and TABs is not refused by it.
struct SearchText {
  const char* text;
  bool exact;
  uint32_t signature;

  SearchText(const Bookmark& bookmark, bool byLine) {
    text = byLine ? bookmark.lineText : bookmark.remarkText;
    exact = byLine;
    static char stripped[TEXT_COMPARE_CHARS + 1];
    copyWithoutWhitespace(stripped, text);
    signature = getClassSignature(stripped) & ~LINE_KIND_MASK;
  }

  bool qualifies(TextStore* store, int32_t line) const {
    uint32_t flags = 0;
    const char* lineText = store->getLineAndFlags(line, &flags);
    if (!lineText || (flags & signature) != signature) return false;
    return compareIgnoringWhitespace(lineText, text, exact);
  }
};

const char* byWhat(bool byLine) { return byLine ? "by line" : "by title"; }
}  // namespace

// ---- placing ----------------------------------------------------------------------------------

int32_t bookmarkRowsOffset(const View& view) {
  if (view.lineHeight == 0) return 10;
  // Without sign: a tiny window gives a huge offset, and the top line clamps to 0.
  uint32_t rowsShown = (uint32_t)(view.place.windowH / view.lineHeight - 2);
  uint32_t offset = rowsShown / 4;
  return offset > (uint32_t)INT32_MAX ? INT32_MAX : (int32_t)offset;
}

// The top line that shows line a quarter of the view below the top.
static int32_t topLineFor(const View* view, int32_t line) {
  int64_t top = (int64_t)line - bookmarkRowsOffset(*view);
  return top < 0 ? 0 : (int32_t)top;
}

int searchBookmarkNearby(View& view, const char* tag, Bookmark& bookmark, bool byLine, bool report) {
  if (bookmark.isRemark || bookmark.lost) return BOOKMARK_FOUND;
  SearchText wanted(bookmark, byLine);
  const char* spotText = view.load.store->getLine(bookmark.spotLine);
  while (spotText && isspace((unsigned char)*spotText)) spotText++;
  if (spotText && compareIgnoringWhitespace(spotText, wanted.text, wanted.exact)) {
    bookmark.topLine = topLineFor(&view, bookmark.spotLine);
    return BOOKMARK_FOUND;
  }
  TextBlock* block = bookmark.cachedBlock;
  if (!block) {
    logMessage("missing spot text");
    return BOOKMARK_INTERNAL;
  }
  int32_t first = block->firstLine, end = block->endLine;
  int32_t up = bookmark.spotLine - 1, down = bookmark.spotLine + 1;
  if (bookmark.spotLine < first || bookmark.spotLine >= end) {
    logMessage("spotline beyond file, readjusting:");
    logMessage("\"%.50s\"", wanted.text);
    bookmark.spotLine = first;
    up = down = first;
  }
  int32_t foundUp = -1, foundDown = -1;
  for (int32_t line = up; line >= first; line--)
    if (wanted.qualifies(view.load.store, line)) {
      foundUp = line;
      break;
    }
  for (int32_t line = down; line < end; line++)
    if (wanted.qualifies(view.load.store, line)) {
      foundDown = line;
      break;
    }
  if (foundUp < 0 && foundDown < 0) {
    if (!report) return BOOKMARK_NOT_FOUND;
    logMessage("[note] bookmark text not found:");
    logMessage("[error] %s", wanted.text);
    bookmark.topLine = bookmark.spotLine = first;
    return BOOKMARK_NOT_FOUND;
  }
  // The nearer line wins; at equal distances the lower one.
  bool upWins = foundUp >= 0 && (foundDown < 0 || bookmark.spotLine - foundUp < foundDown - bookmark.spotLine);
  int32_t winner = upWins ? foundUp : foundDown;
  bookmark.spotLine = winner;
  bookmark.topLine = topLineFor(&view, winner);
  if (traceMode) {
    logMessage(upWins ? "[blue] :bookmark readjusted (up,%s):" : "[blue] :bookmark readjusted (down,%s):",
               byWhat(byLine));
    logMessage("%s (%s)", wanted.text, tag);
  }
  return BOOKMARK_FOUND;
}

int searchBookmarkEverywhere(View& view, const char* tag, Bookmark& bookmark, bool byLine, bool report) {
  if (bookmark.isRemark || bookmark.lost) return BOOKMARK_FOUND;
  SearchText wanted(bookmark, byLine);
  int64_t oldSpot = bookmark.spotLine;
  int32_t best = -1, bestIndex = -1;
  int64_t bestDistance = 0;
  bool farther = false;
  for (uint32_t i = 0; i < view.load.store->getTextCount() && !farther; i++) {
    TextBlock* block = view.load.store->getBlock((int32_t)i);
    // A text that starts below the old place has no line nearer than its first.
    if (best >= 0 && block->firstLine > oldSpot && bestDistance < block->firstLine - oldSpot) break;
    for (int32_t line = block->firstLine; line < block->endLine; line++) {
      if (!wanted.qualifies(view.load.store, line)) continue;
      int64_t distance = line > oldSpot ? line - oldSpot : oldSpot - line;
      if (best < 0 || distance < bestDistance) {
        best = line;
        bestIndex = (int32_t)i;
        bestDistance = distance;
      } else if (distance > bestDistance) {
        farther = true;
        break;
      }
    }
  }
  if (best < 0) {
    if (report) {
      logMessage("[note] bookmark text not found anywhere:");
      logMessage("[error] %s", wanted.text);
      bookmark.spotLine = bookmark.topLine = 0;
    }
    return BOOKMARK_NOT_FOUND;
  }
  logMessage("[note] bookmark relocated by global search:");
  logMessage("[blue] %s", wanted.text);
  if (traceMode) logMessage("(%s, %s)", tag, byWhat(byLine));
  bookmark.cachedBlock = view.load.store->getBlock(bestIndex);
  bookmark.blockIndex = bestIndex;
  bookmark.spotLine = best;
  int32_t offset = bookmarkRowsOffset(view);
  bookmark.topLine = best >= offset ? best - offset : best;
  return BOOKMARK_FOUND;
}

bool askFarBookmarkSearch(View& view, const char* title) {
  char* text = (char*)malloc(FAR_SEARCH_QUESTION_SIZE);
  if (!text) {
    (void)reportOutOfMemory(7104001, FAR_SEARCH_QUESTION_SIZE);   // reported; the answer is no
    return false;
  }
  snprintf(text, FAR_SEARCH_QUESTION_SIZE,
           "The following bookmark was not found\nwithin its original file:\n\n\"%.100s\"\n\n"
           "Search it accross all loaded files?",
           title);
  bool allowed = port.messageBox(MESSAGE_BOX_YES_NO, "Velm: Allow global bookmark search?", text);
  free(text);
  liveConfig.farBookSearch = allowed ? 2 : 0;
  logMessage(allowed ? "farbooksearch allowed" : "farbooksearch off");
  return allowed;
}

// Setting 1 asks before a global search over a large store.
static bool mustAskFirst(View* view) {
  return liveConfig.farBookSearch == 1 && view->load.store->getLineCount() > liveConfig.farBookSearchLimit;
}

// ---- a bookmark read from a file or the clipboard ---------------------------------------------

// Characters of a name without its trailing white space.
static int32_t trimmedLength(const char* name) {
  int32_t length = (int32_t)strlen(name);
  while (length > 0 && isspace((unsigned char)name[length - 1])) length--;
  return length;
}

// The second pass: the shorter name may be the tail of the longer one,
// starting after a '\' or ':' of it.
static bool tailsMatch(const char* name, const char* subfile) {
  int32_t j = trimmedLength(name), k = trimmedLength(subfile);
  if (j < k && (subfile[k - j - 1] == '\\' || subfile[k - j - 1] == ':'))
    return compareNamesTrimmed(name, subfile + (k - j), 1) == 0;
  if (k < j && (name[j - k - 1] == '\\' || name[j - k - 1] == ':'))
    return compareNamesTrimmed(name + (j - k), subfile, 1) == 0;
  return compareNamesTrimmed(name, subfile, 1) == 0;
}

static int32_t findSubfileText(TextStore* store, const char* subfile) {
  for (int pass = 1; pass <= 2; pass++) {
    for (uint32_t i = 0; i < store->getTextCount(); i++) {
      const char* name = store->getBlock((int32_t)i)->getFileName();
      if (!name) continue;
      bool match = pass == 1 ? compareNamesTrimmed(name, subfile, 1) == 0 : tailsMatch(name, subfile);
      if (!match) continue;
      if (traceMode) {
        size_t length = strlen(name);
        if (length > 40) logMessage("found \"...%s\"", name + length - 40);
        else logMessage("found \"%s\"", name);
      }
      return (int32_t)i;
    }
  }
  return -1;
}

void placeRemark(View& view, Bookmark& remark, int32_t lineInText) {
  BookmarkStore& bookmarks = bookmarkStoreOf(view);
  remark.cachedBlock = nullptr;
  remark.lineInBlock = lineInText;
  int32_t line = 0;
  if (view.load.hasFileRecords && bookmarks.subfileName[0]) {
    int32_t index = findSubfileText(view.load.store, bookmarks.subfileName);
    TextBlock* block = index >= 0 ? view.load.store->getBlock(index) : nullptr;
    if (block) {
      line = lineInText + block->getPrefixLineNumber(nullptr);
      if (lineInText < 0 || line >= block->firstLine + (int32_t)block->lineCount) line = 0;
    }
  } else if (!bookmarks.subfileName[0]) {
    line = lineInText;
  }
  if (line < 0 || line >= view.load.store->getLineCount()) line = 0;
  remark.spotLine = remark.topLine = line;
}

int anchorBookmark(View& view, Bookmark& bookmark, int32_t lineInText) {
  BookmarkStore& bookmarks = bookmarkStoreOf(view);
  bookmark.cachedBlock = nullptr;
  int32_t line = lineInText;
  if (view.load.hasFileRecords && bookmarks.subfileName[0]) {
    int32_t index = findSubfileText(view.load.store, bookmarks.subfileName);
    if (index < 0) {
      TextBlock* first = view.load.store->getTextCount() > 0 ? view.load.store->getBlock(0) : nullptr;
      bookmark.cachedBlock = first;
      bookmark.blockIndex = 0;
      bookmark.topLine = bookmark.spotLine = first ? first->firstLine : 0;
      logMessage("[note] bookmark lost, file not present:");
      logMessage("[error] %s", bookmark.remarkText);
      logMessage("[note] %s", bookmarks.subfileName);
      (void)addRecentErrorSilently("bookmark adjustment failed: subfile not found:\n%s", bookmarks.subfileName);   // reported there
      return BOOKMARK_FILE_NOT_LOADED;
    }
    TextBlock* block = view.load.store->getBlock(index);
    bookmark.cachedBlock = block;
    bookmark.blockIndex = index;
    if (lineInText >= (int32_t)block->lineCount) {
      if (traceMode) logMessage("bookmark outside text, readjusting");
      lineInText = block->lineCount >= 2 ? (int32_t)block->lineCount - 2 : 0;
    }
    line = lineInText + block->getPrefixLineNumber(nullptr);
  }
  if (line < 0 || line >= view.load.store->getLineCount()) {
    logMessage("[note] bookmark lost, no such line:");
    logMessage("[note] %s", bookmark.remarkText);
    logMessage("[note] %s", bookmarks.subfileName);
    (void)addRecentError("bookmark adjustment failed: text not found");   // reported there
    return BOOKMARK_NOT_FOUND;
  }
  bookmark.spotLine = line;
  bookmark.topLine = topLineFor(&view, line);
  TextBlock* block = bookmark.cachedBlock;
  if (block && bookmark.lineText[0] && searchBookmarkNearby(view, "import", bookmark, true, false) == BOOKMARK_FOUND)
    return BOOKMARK_FOUND;
  // Without a title to search for, the bookmark stays at its line.
  if (!bookmark.remarkText[0]) return BOOKMARK_FOUND;
  if (liveConfig.farBookSearch != 0) {
    if (block && searchBookmarkNearby(view, "import", bookmark, false, false) == BOOKMARK_FOUND) return BOOKMARK_FOUND;
    if (mustAskFirst(&view) && !askFarBookmarkSearch(view, bookmark.remarkText))
      return searchBookmarkNearby(view, "import", bookmark, false, true);
    return searchBookmarkEverywhere(view, "import", bookmark, false, true);
  }
  if (block) return searchBookmarkNearby(view, "import", bookmark, false, true);
  logMessage("[error] bookmark lost, local search failed");
  return BOOKMARK_NOT_FOUND;
}

// ---- around a rebuild -------------------------------------------------------------------------

// Notes the text index, the line in that text and the line's text of a
// position. slot only names it in the log (-1 the view's own position).
static void notePosition(View* view, int32_t slot, ViewState& position) {
  TextBlock* block = position.getCurrentBlock(view->load.store, false);
  position.cachedBlock = nullptr;
  if (!block) {
    position.blockIndex = -1;
    return;
  }
  if (position.spotLine < block->firstLine) {
    logError("bookmark %ld spotline %ld below textblock %ld", (long)slot, (long)position.spotLine,
             (long)block->firstLine);
    position.lineInBlock = 0;
  } else if (position.spotLine >= block->endLine) {
    logError("bookmark %ld spotline %ld over textblock %ld", (long)slot, (long)position.spotLine,
             (long)block->endLine);
    position.lineInBlock = 0;
  } else {
    position.lineInBlock = position.spotLine - block->firstLine;
    copyString(position.lineText, view->load.store->getLine(position.spotLine), STATE_TEXT_CHARS + 1);
  }
}

void anchorBookmarksBeforeReload(View& view) {
  BookmarkStore& bookmarks = bookmarkStoreOf(view);
  view.load.store->resetLookupCache();
  for (int32_t slot = 0; slot < BOOKMARK_LIST_SLOTS && bookmarks.slots[slot].valid; slot++)
    if (!bookmarks.slots[slot].isRemark) notePosition(&view, slot, bookmarks.slots[slot]);
  recordTextPosition(view, view.search.state);
  notePosition(&view, -1, view.search.state);
}

// One bookmark after a rebuild: back to its line in its text, then searched
// by its line text and its title as the setting farbooksearch allows.
static void readjustBookmark(View* view, int32_t slot, Bookmark& bookmark) {
  TextStore* store = view->load.store;
  if (bookmark.blockIndex < 0 || bookmark.blockIndex >= (int32_t)store->getTextCount()) {
    logError("missing ptext, index %ld", (long)slot);
    return;
  }
  TextBlock* block = store->getBlock(bookmark.blockIndex);
  bookmark.cachedBlock = block;
  int64_t spot = (int64_t)block->firstLine + bookmark.lineInBlock;
  int32_t lastLine = view->getLineCount(0) - 1;
  if (spot > lastLine) spot = lastLine;
  if (spot < 0) spot = 0;
  bookmark.spotLine = (int32_t)spot;
  if (bookmark.lost) {
    bookmark.topLine = bookmark.spotLine = block->firstLine;
    return;
  }
  bool hasLineText = bookmark.lineText[0] != '\0';
  if (hasLineText && searchBookmarkNearby(*view, "reload", bookmark, true, false) == BOOKMARK_FOUND) return;
  int result;
  if (liveConfig.farBookSearch != 0) {
    if (searchBookmarkNearby(*view, "reload", bookmark, false, false) == BOOKMARK_FOUND) return;
    if (mustAskFirst(view) && !askFarBookmarkSearch(*view, bookmark.remarkText)) return;
    result = searchBookmarkEverywhere(*view, "reload", bookmark, hasLineText, true);
  } else {
    result = searchBookmarkNearby(*view, "reload", bookmark, false, true);
  }
  if (result != BOOKMARK_FOUND) bookmark.lost = 1;
}

void reanchorBookmarksAfterReload(View& view, bool readjust) {
  BookmarkStore& bookmarks = bookmarkStoreOf(view);
  view.load.store->resetLookupCache();
  (void)view.load.store->renumberLines();   // reported there; the lines keep their last numbers
  for (int32_t i = 0; i < viewCount; i++) {
    if (!views[i]) continue;
    views[i]->invalidatePathSelection();
    views[i]->search.state.cachedBlock = nullptr;
  }
  for (int32_t slot = 0; slot < BOOKMARK_SLOT_COUNT; slot++) bookmarks.slots[slot].cachedBlock = nullptr;
  if (!readjust) return;
  for (int32_t slot = 0; slot < BOOKMARK_LIST_SLOTS && bookmarks.slots[slot].valid; slot++)
    if (!bookmarks.slots[slot].isRemark) readjustBookmark(&view, slot, bookmarks.slots[slot]);
  restoreTextPosition(view, view.search.state);
}

void clearTextsAndBookmarks(View& view) {
  view.load.store->clear();
  bookmarkStoreOf(view).clearSlots();
  view.search.state.spotLine = 0;
  view.search.state.cachedBlock = nullptr;
}
