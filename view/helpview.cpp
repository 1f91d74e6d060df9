// The built-in help as a text block: View::openHelp builds the "// help"
// block at the end of the store once and jumps to its anchors; and
// View::loadFixedText adds any program-made text as a block of its own.
#include <cstdio>
#include <cstring>

#include "settings/busyguard.h"
#include "settings/messagelog.h"
#include "settings/startupenv.h"
#include "text/helptext.h"
#include "text/rebuildbookmarks.h"
#include "text/reloadsupport.h"
#include "text/textblock.h"
#include "text/textstore.h"
#include "view/helpbuild.h"
#include "view/pictures.h"
#include "view/screen.h"
#include "view/view.h"
#include "view/viewset.h"

namespace {
const char* const HELP_BLOCK_NAME = "// help";
const char* const FIXED_TEXT_PREFIX = ":file:";   // record prefix when the store has none

bool appendLine(void* context, const char* line) { return ((TextBlock*)context)->addText(line, true) == 0; }

TextBlock* findHelpBlock(TextStore* store) {
  for (uint32_t i = 0; i < store->getTextCount(); i++) {
    TextBlock* block = store->getBlock((int32_t)i);
    if (block && block->helpText) return block;
  }
  return nullptr;
}

// A new block at the end of the store, open for adding; null after the
// failure's message.
TextBlock* appendOpenBlock(TextStore* store, const char* name, const char* failedAppend, const char* failedOpen) {
  TextBlock* block = store->appendBlock();
  if (!block) {
    logError("%s", failedAppend);
    return nullptr;
  }
  if (block->openForAdding() != 0) {
    logError("%s", failedOpen);
    return nullptr;
  }
  (void)block->setFileName(name);   // reported there; the text opens unnamed
  return block;
}

// After the store changed: numbers, bookmarks, selections, filters, screens.
void finishStoreChange(View* view, TextStore* store) {
  (void)store->renumberLines();   // reported there
  view->load.bookmarks->reanchorAfterReload(view->load, true);
  for (int32_t i = 0; i < viewCount; i++)
    if (views[i]) views[i]->invalidatePathSelection();
  busyMode = 0;
  View::restoreFilterModesAll(5122);
  View::redrawAllViews(false);
}

// Every line of the help carries its markup. The indexer gives a text its
// kind from the name behind a record prefix line, and a help opened before
// the first load (-help) has no prefix to stand behind: its lines get the
// help kind here.
void markHelpLines(TextBlock* block) {
  for (uint32_t i = 0; i < block->lineCount; i++) {
    uint32_t* flags = block->getLineFlagsPtrForUpdate(i);
    *flags = (*flags & ~LINE_KIND_MASK) | LANGUAGE_HELP;
  }
}

// Before a block is appended. A store gets its first block, the header
// block, from the stream reader only: an empty one (the help of "-help"
// comes before the first load) first takes the intro text, so the new text
// follows a header block and a record prefix as it does after any load.
// The address order of the last renumbering would not know the new block.
void prepareStoreChange(TextStore* store) {
  View::leaveFilterModesAll(true);
  killAllViewTimers();
  if (store->getTextCount() == 0) (void)store->finishLoad();   // reported there; the new block is appended anyway
  store->resetLookupCache();
}
}  // namespace

void View::openHelp(const char* link) {
  if (busyMode) return;
  leaveFilterMode(false);
  TextBlock* block = findHelpBlock(load.store);
  if (!block) {
    BusyGuard guard(2, &load);
    if (waitWhileBusy("help creation") != 0) {
      logError("failed to open help");
      return;
    }
    prepareStoreChange(load.store);
    createPictureBitmap();
    loadHelpPictures();
    load.bookmarks->anchorBeforeReload(load);
    block = appendOpenBlock(load.store, HELP_BLOCK_NAME, "failed to open help (2)", "failed to open help (3)");
    if (!block) return;

    bool isShort = false;
    const char* prefix = load.store->getRecordPrefix(nullptr, &isShort);
    if (!prefix || !prefix[0]) prefix = FIXED_TEXT_PREFIX;
    char line[HELP_LINE_CHARS + 1];
    if (isShort) {
      snprintf(line, sizeof(line), "%s %s", prefix, HELP_BLOCK_NAME);
      (void)block->addText(line, true);   // reported there; close() reports the block's state
    } else {
      (void)block->addText(prefix, true);   // reported there, as below
      (void)block->addText(HELP_BLOCK_NAME, true);   // reported there; close() reports the block's state
    }
    const char* titles[] = {"Velmora View", "release " __DATE__, portableMode ? "running in portable mode" : nullptr,
                            "made by the Velmora View developers", " "};
    for (const char* title : titles)
      if (title) (void)block->addText(title, true);   // reported there
    clearHelpAnchors();
    buildHelpLines(getHelpText(), (int32_t)block->lineCount, appendLine, block);
    (void)block->close();   // reported there; the help shows what it holds
    block->helpText = true;
    markHelpLines(block);
    finishStoreChange(this, load.store);
  }

  // The jump: two lines of context above the anchor.
  int32_t top = block->firstLine;
  int32_t line = link ? findHelpAnchor(link) : -1;
  if (line >= 0) {
    if (line >= block->endLine - block->firstLine) line = 0;
    top = block->firstLine + line;
    if (top >= 3) top -= 2;
  } else if (top >= 2) {
    top -= 1;
  }
  search.state.topLine = top;
  composeAndRedraw(6302);
}

void View::loadFixedText(const char* name, const char* text, bool scroll) {
  if (busyMode) return;
  leaveFilterMode(false);
  BusyGuard guard(2, &load);
  if (waitWhileBusy("fixed text load") != 0) {
    logError("failed to load fixed text");
    return;
  }
  prepareStoreChange(load.store);
  load.bookmarks->anchorBeforeReload(load);
  TextBlock* block = appendOpenBlock(load.store, name, "failed to open text (2)", "failed to open text (3)");
  if (!block) return;
  const char* prefix = load.store->getRecordPrefix(nullptr, nullptr);
  if (!prefix || !prefix[0]) prefix = FIXED_TEXT_PREFIX;
  (void)block->addText(" ", true);   // reported there; the loop below stops at a failing add
  (void)block->addText(prefix, true);   // reported there, as above
  (void)block->addText(name, true);   // reported there, as above
  char line[HELP_LINE_CHARS + 1];
  for (const char* at = text; at && *at;) {
    const char* end = strchr(at, '\n');
    if (!end) break;   // a last piece without LF is not a line
    size_t length = (size_t)(end - at);
    if (length > 0 && at[length - 1] == '\r') length--;
    if (length > (size_t)HELP_LINE_CHARS) {
      logError("text overflow");
      break;
    }
    memcpy(line, at, length);
    line[length] = '\0';
    if (block->addText(line, true) != 0) break;
    at = end + 1;
  }
  (void)block->close();   // reported there; the text shows what it holds
  finishStoreChange(this, load.store);
  if (scroll) {
    search.state.topLine = block->firstLine > 1 ? block->firstLine - 1 : block->firstLine;
    composeAndRedraw(6303);
  }
}
