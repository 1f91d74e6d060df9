// The clip texts: the clipboard's text loaded into a text of its own named
// "// clip" (load, append, clear), the jump to it, and the load of the file
// names a clipboard text lists.
#include <cstdio>
#include <cstdlib>
#include <cstring>

#include "lib/result.h"
#include "lib/tables.h"
#include "settings/busyguard.h"
#include "settings/config.h"
#include "settings/messagelog.h"
#include "settings/optiontable.h"
#include "text/clipauto.h"
#include "text/clipboard.h"
#include "text/filtermode.h"
#include "text/loadcore.h"
#include "text/loadtarget.h"
#include "text/loadwindow.h"
#include "text/rebuildbookmarks.h"
#include "text/reloadsupport.h"
#include "text/textblock.h"
#include "text/textstore.h"

// Keeps the clipboard's text in one block of the store, marked by its clipText flag. loadClipText
// first makes the checks that can refuse, then marks the view busy, has fillClipBlock write the
// block, and renumbers the lines before it restores bookmarks and filters. fillClipBlock refuses
// to run while busyMode is 0, so it has to be called from inside such a load. jumpToClipBlock then
// places the view by the block's new line numbers. loadClipboardNames goes another way: it takes
// the clipboard lines as file names and gives them to loadIntoStore.
static const char* const CLIP_TEXT_NAME = "// clip";
static const char* const CLIP_DEFAULT_PREFIX = ":file:";
static const int32_t CLIP_BOTTOM_MARGIN = 3;   // rows below the clip text's end
static const int32_t CLIP_TOP_MARGIN = 5;      // lines above its start
static const int32_t CLIP_HEADER_SIZE = 300;

namespace {
// Goes by the flag and not by the name, so a clip text whose naming failed is still found.
TextBlock* findClipBlock(TextStore* store) {
  for (uint32_t i = 0; i < store->getTextCount(); i++)
    if (store->getBlock((int32_t)i)->clipText) return store->getBlock((int32_t)i);
  return nullptr;
}
}  // namespace

// Without flags the block is rewritten from the clipboard; the append flag keeps the old lines,
// and the clear flag leaves out the clipboard read, so that only the header is written.
int LoadTarget::fillClipBlock(TextBlock* block, int32_t flags, int32_t* outLines, int64_t* outChars) {
  int32_t linesStore = 0;
  int64_t charsStore = 0;
  // A null output is replaced by a local store, so the code below counts without null checks. Both
  // counts are zeroed before the first return.
  int32_t& lines = outLines ? *outLines : linesStore;
  int64_t& chars = outChars ? *outChars : charsStore;
  lines = 0;
  chars = 0;
  if (busyMode == 0) return logError("internal #2812281") + RESULT_REPORTED;
  bool append = (flags & CLIP_FILL_APPEND) != 0;
  bool clearing = (flags & CLIP_FILL_CLEAR) != 0;
  if (!append) block->reset(1);
  if (block->openForAdding() != 0) return logError("failed to (re)load clip (2)") + RESULT_REPORTED;
  if (!append) {
    (void)block->setFileName(CLIP_TEXT_NAME);   // reported there; the text loads unnamed
    bool isShort = false;
    const char* prefix = store->getRecordPrefix(nullptr, &isShort);
    if (!prefix || !prefix[0]) prefix = CLIP_DEFAULT_PREFIX;
    // With the default prefix the short form is the one line ":file: // clip"; otherwise prefix
    // and name are added separately.
    if (isShort) {
      char header[CLIP_HEADER_SIZE];
      snprintf(header, sizeof(header), "%s %s", prefix, CLIP_TEXT_NAME);
      (void)block->addText(header, true);   // reported there; close() reports the block's state
    } else {
      (void)block->addText(prefix, true);   // reported there, as below
      (void)block->addText(CLIP_TEXT_NAME, true);   // reported there; close() reports the block's state
    }
  } else {
    // An earlier fill ended with a line of one blank. Removing it lets the new lines follow the
    // last real one: "a\n \n" with used 4 becomes "a\n" with used 2, and lineCount drops by one to
    // match. The test for 3 keeps the comparison inside the buffer.
    if (block->used >= 3 && strcmp(block->text + block->used - 3, "\n \n") == 0) {
      block->used -= 2;
      block->text[block->used] = '\0';
      block->touch();
      if (block->lineCount > 0) block->lineCount--;
    }
    // Tested after the blank line is gone, so a block of two lines or fewer gets no separator.
    if (vlConfig.getFlag(OPT_CLIP_APPEND_SEPARATOR) && block->lineCount > 2)
      (void)block->addText(liveConfig.separatorLine, true);   // reported there
  }
  if (!clearing) {
    int32_t rc = 0;
    num size = 0;
    char* text = clipboard.getText(&rc, false, &size, false);
    if (text) {
      // This is the size getText gave, not the sum of the line lengths kept below.
      chars = size;
      char line[CLIP_LINE_CHARS + 1];
      for (const char* at = text; *at;) {
        const char* end = strchr(at, '\n');
        size_t length = end ? (size_t)(end - at) : strlen(at);
        size_t kept = length;
        // Drops the CR of a CR LF line end: "ab\r\n" has length 3 and kept 2.
        if (const char* cr = (const char*)memchr(at, '\r', length)) kept = (size_t)(cr - at);
        // At most 4086 characters fit in line beside the NUL. The rest of a longer line is
        // dropped, not wrapped, because at moves on by the full length.
        if (kept > (size_t)CLIP_LINE_CHARS) kept = CLIP_LINE_CHARS;
        memcpy(line, at, kept);
        line[kept] = '\0';
        if (block->addText(line, true) != 0) break;
        lines++;
        // A last line without a newline ends the loop here, one with a newline ends it at the NUL,
        // so "a\nb" and "a\nb\n" both count 2 lines.
        if (!end) break;
        at = end + 1;
      }
      free(text);
    }
  }
  (void)block->addText(" ", false);   // reported there; close() below gives the result
  int result = block->close();
  // Set even when close fails, so that the next load finds this block again instead of appending a
  // second one.
  block->clipText = true;
  return result == 0 ? RESULT_DONE : RESULT_REPORTED;
}

int LoadTarget::loadClipText(int32_t type, bool automatic) {
  // Comes before the busy test, so the monitor stops even when the load then does nothing.
  stopMonitor(true);
  if (busyMode != 0) return RESULT_NOTHING_DONE;
  // The minimum holds for automatic loads alone: with clipMinLines 3, two copied lines are refused
  // here but still load on request.
  if (automatic && liveConfig.clipMinLines > 1) {
    int32_t count = 0;
    int32_t rc = clipboard.countLines(&count);
    if (rc != CLIP_READ_OK) {
      clipAutomation.raiseReadDelay();
      logMessage("[note] clipboard access conflict, using delay (%ld)", (long)liveConfig.clipReadDelay);
      logMessage("... failed to read clipboard content, please try again.");
      return CLIP_REFUSED;
    }
    if (count < liveConfig.clipMinLines) {
      if (traceMode) logMessage("ignoring %ld lines in clip", (long)count);
      return CLIP_REFUSED;
    }
  }
  // Editors are committed before the busy guard, so a refusal leaves the clip text as it was.
  if (!commitAllEditorsFor(this)) return CLIP_REFUSED;
  BusyGuard guard(2, this);
  if (waitForBusyViews("loadclip") != 0) return logError("failed to open clip") + RESULT_REPORTED;

  if (host->filterMode() != FILTER_MODE_NONE && (liveConfig.clipReloadTop || liveConfig.clipReloadBottom))
    host->leaveFilterMode();
  host->leaveAllFilterModes(true);
  killAllViewTimers();
  // Remembers the bookmarks before the lines move; reanchorAfterReload is the other half and has
  // to follow the renumbering.
  bookmarks->anchorBeforeReload(*this);
  store->resetLookupCache();   // the clip text's buffer moves

  TextBlock* block = findClipBlock(store);
  int32_t fillFlags = type == CLIP_APPEND ? CLIP_FILL_APPEND : type == CLIP_CLEAR ? CLIP_FILL_CLEAR : 0;
  if (!block) {
    // There is nothing to clear, so the bookmark and filter preparations are undone and the store
    // stays as it is.
    if (type == CLIP_CLEAR) {
      bookmarks->reanchorAfterReload(*this, false);
      busyMode = 0;
      host->restoreAllFilterModes(3117);
      return RESULT_NOTHING_DONE;
    }
    block = store->appendBlock();
    // An append without a clip text becomes a plain load: flags 0 make the fill write the header,
    // and the changed type selects the "loaded" status and raises the counter.
    fillFlags = 0;
    type = CLIP_LOAD;
    if (!block) {
      busyMode = 0;
      return logError("failed to (re)load clip (1)") + RESULT_REPORTED;
    }
  }
  int32_t lines = 0;
  int64_t chars = 0;
  int result = fillClipBlock(block, fillFlags, &lines, &chars);
  (void)store->renumberLines();   // reported there; the fill's result is the load's
  bookmarks->reanchorAfterReload(*this, true);
  for (int32_t i = 0; i < viewListCount(); i++)
    if (LoadTarget* view = viewListAt(i)) view->host->invalidatePathSelection();
  // Reset here and not left to the end of the scope, so that the filters, the redraw and the jump
  // below run with the view no longer busy.
  busyMode = 0;
  host->restoreAllFilterModes(3117);
  redrawAllViewsBelow();
  // Returned only now, so a failed fill also gets its filters restored and its views redrawn.
  if (result != RESULT_DONE) return result;

  char status[200];
  char title[40];
  if (type == CLIP_LOAD) {
    // Appends do not count: two loads and one append show "clip 2 done", and a clear starts again
    // at 0.
    clipboardState.textCounter++;
    snprintf(status, sizeof(status), "loaded %ld lines, %ld chars from clip.", (long)lines, (long)chars);
  } else if (type == CLIP_APPEND) {
    snprintf(status, sizeof(status), "appended %ld lines, %ld chars from clip.", (long)lines, (long)chars);
  } else {
    clipboardState.textCounter = 0;
    snprintf(status, sizeof(status), "clip text cleared.");
  }
  if (type == CLIP_CLEAR)
    snprintf(title, sizeof(title), "clip cleared");
  else
    snprintf(title, sizeof(title), "clip %ld done", (long)clipboardState.textCounter);
  showReloadStatus(this, status, false);
  host->setTitle(title);
  if (type != CLIP_CLEAR) {
    if (vlConfig.getFlag(OPT_CLIP_LOAD_TOP))
      (void)jumpToClipBlock(false, -1);   // no clip text: the view stays where it is
    else if (vlConfig.getFlag(OPT_CLIP_LOAD_BOTTOM))
      (void)jumpToClipBlock(true, -1);   // no clip text: the view stays where it is
  }
  host->composeScreen();
  if (!automatic) host->redraw();
  return RESULT_DONE;
}

// An offset of 0 or more counts from the block's first line and overrides toBottom; a negative one
// selects the top or bottom placement. With endLine 101 and 40 rows the bottom placement gives 101
// - 1 - 40 + 3 = 63.
int LoadTarget::jumpToClipBlock(bool toBottom, int32_t offset) {
  TextBlock* block = store ? findClipBlock(store) : nullptr;
  if (!block) return RESULT_MISSING_INPUT;
  int32_t top;
  if (offset >= 0)
    top = block->firstLine + offset - host->focusOffset();
  else if (toBottom)
    top = block->endLine - 1 - host->rows() + CLIP_BOTTOM_MARGIN;
  else
    top = block->firstLine - CLIP_TOP_MARGIN;
  // The order of the two limits matters: in an empty store last is -1, and the second test brings
  // top back to 0.
  int32_t last = store->getLineCount() - 1;
  if (top > last) top = last;
  if (top < 0) top = 0;
  host->setTopLine(top);
  return RESULT_DONE;
}

int LoadTarget::loadClipboardNames(bool append) {
  if (busyMode != 0) return RESULT_NOTHING_DONE;
  if (!commitAllEditorsFor(this)) return CLIP_REFUSED;
  int32_t rc = 0;
  num size = 0;
  char* text = clipboard.getText(&rc, false, &size, false);
  // The caller gets getText's own code here, not one of the RESULT_ values.
  if (!text) {
    logMessage("cannot read clipboard (%ld)", (long)rc);
    return rc;
  }
  StringTable names;
  for (char* at = text; *at;) {
    size_t length = strcspn(at, "\r\n");
    if (length > 0) {
      // The name is terminated in place for addEntry. The character must be put back, or the loop
      // would meet the NUL and stop after the first name.
      char keep = at[length];
      at[length] = '\0';
      (void)names.addEntry(at);   // reported by the table; the names that fit are used
      at[length] = keep;
    }
    at += length;
    // Skips a whole run of line ends, so "a\r\n\r\nb" gives two names and no empty one.
    at += strspn(at, "\r\n");
  }
  free(text);
  return loadIntoStore("", append ? LOAD_APPEND : 0, &names);
}
