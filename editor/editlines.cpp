// The edited text inside the text store. While a view edits, its line
// lookups see the editor's buffer in place of the edited block: the block
// keeps its first global line F but has as many lines as the buffer, and
// every line after it is the store's line shifted back by the difference.
// A commit writes the buffer back into the block, after which the store and
// every view agree again.
//
// The one idea: the block is rebuilt into a fresh block first and takes
// over its text only when everything is in place, so a commit that runs out
// of memory leaves the block as it was. The rebuilt block has exactly the
// buffer's line count (every piece between LFs is a line, the last one and
// that of an empty text too), so after a commit the shift is 0.
//
// Left out: when to commit (the edit sessions decide).
#include <cstring>

#include "editor/editor.h"
#include "editor/sessions.h"
#include "lib/allocation.h"
#include "lib/result.h"
#include "settings/messagelog.h"
#include "settings/optiontable.h"
#include "text/textblock.h"
#include "text/textstore.h"
#include "view/paintlayers.h"
#include "view/view.h"
#include "view/viewset.h"

namespace {

const char* const HEADER_TEXT = ":file:";
const char* const CLOSING_LINE = " ";
const int32_t OOM_COMMIT = 13195;

void appendBounded(char* out, const char* text, size_t size) {
  size_t used = strlen(out);
  if (used + 1 < size) copyString(out + used, text, (long)(size - used));
}

}  // namespace

// ---- line lookups while editing -------------------------------------------------------------------

const char* Editor::buildHeaderLine() {
  copyString(headerLine, HEADER_TEXT, EDITOR_HEADER_SIZE);
  if (!buffer) return headerLine;
  appendBounded(headerLine, buffer->crCount > 0 ? " [crlf]" : " [unix]", EDITOR_HEADER_SIZE);
  if (buffer->tabCount > 0)
    appendBounded(headerLine, vlConfig.getFlag(OPT_BLANK_TABS) ? " [tab/spc]" : " [tabs]", EDITOR_HEADER_SIZE);
  if (buffer->modified) appendBounded(headerLine, " [*]", EDITOR_HEADER_SIZE);
  return headerLine;
}

const char* Editor::getLineText(int32_t absoluteLine) {
  int32_t first = getFirstLine();
  int32_t count = buffer ? buffer->lineCount : 0;
  if (!buffer || absoluteLine < first) return view->getLineText(absoluteLine, 0);
  if (absoluteLine >= first + count) return view->getLineText(absoluteLine - getLineCountDelta(), 0);
  // The frame lines come first: asking the ring for them would only refill it.
  if (absoluteLine == first) return buildHeaderLine();
  if (absoluteLine == first + 1) return getBlock() && getBlock()->name ? getBlock()->name : "";
  if (absoluteLine == first + count - 1 || !buffer->text) return CLOSING_LINE;

  int32_t start = findLineStart(absoluteLine);
  if (start < 0) {
    start = buffer->lineOffset(absoluteLine - first - 2);
    cacheLineOffset(absoluteLine, start);
  }
  int32_t length = buffer->lineLength(start);
  if (length > EDITOR_LINE_LIMIT) length = EDITOR_LINE_LIMIT;
  memcpy(displayLine, buffer->text + start, (size_t)length);
  displayLine[length] = ' ';
  displayLine[length + 1] = '\0';
  return displayLine;
}

const uint32_t* Editor::getLineFlags(int32_t absoluteLine) {
  if (absoluteLine < getFirstLine()) return reinterpret_cast<const uint32_t*>(view->getLineFlags(absoluteLine, 0));
  return &zeroFlags;
}

TextBlock* Editor::blockForLine(int32_t absoluteLine, TextBlock* hint, int32_t* outIndex, int* outInBuffer) {
  int32_t first = getFirstLine();
  int32_t count = buffer ? buffer->lineCount : 0;
  if (buffer && absoluteLine >= first && absoluteLine < first + count) {
    if (outInBuffer) *outInBuffer = 1;
    return getBlock();
  }
  if (outInBuffer) *outInBuffer = 0;
  if (absoluteLine >= first + count) absoluteLine -= getLineCountDelta();
  return view->load.store->getBlockForLine(absoluteLine, hint, outIndex);
}

int32_t Editor::blockIndexForLine(int32_t absoluteLine, int* outMissing) {
  int32_t first = getFirstLine();
  int32_t count = buffer ? buffer->lineCount : 0;
  if (buffer && absoluteLine >= first && absoluteLine < first + count)
    absoluteLine = first + 2;
  else if (absoluteLine >= first + count)
    absoluteLine -= getLineCountDelta();
  return view->load.store->getBlockIndexForLine(absoluteLine, outMissing);
}

// ---- the commit ---------------------------------------------------------------------------------------

int rebuildFromEditBuffer(TextBlock* block, int32_t* outLineCount) {
  EditBuffer* buffer = block->editBuffer;
  if (!buffer || !block->name || !buffer->text) return logError("int. #215301160 %p", (void*)block) + RESULT_REPORTED;

  // Every line is stored with a blank before its LF, as the store holds lines.
  size_t nameLength = strlen(block->name);
  size_t headerLength = strlen(HEADER_TEXT);
  int32_t lines = 1;
  for (int32_t i = 0; i < buffer->length; i++)
    if (buffer->text[i] == '\n') lines++;
  num size = (num)headerLength + 2 + (num)nameLength + 2 + (num)buffer->length + 2 * (num)lines + 2 + 1;
  char* text = (char*)allocateBytes((size_t)size);
  if (!text) return reportOutOfMemory(OOM_COMMIT, size) + RESULT_REPORTED;

  char* at = text;
  auto addLine = [&at](const char* line, size_t length) {
    memcpy(at, line, length);
    at += length;
    *at++ = ' ';
    *at++ = '\n';
  };
  addLine(HEADER_TEXT, headerLength);
  addLine(block->name, nameLength);
  for (int32_t from = 0;;) {
    const char* lineFeed = (const char*)memchr(buffer->text + from, '\n', (size_t)(buffer->length - from));
    int32_t length = lineFeed ? (int32_t)(lineFeed - (buffer->text + from)) : buffer->length - from;
    addLine(buffer->text + from, (size_t)length);
    if (!lineFeed) break;
    from += length + 1;
  }
  addLine("", 0);
  *at = '\0';

  TextBlock fresh(block->store);
  fresh.text = text;
  fresh.ownsText = true;
  fresh.used = (num)(at - text);
  fresh.capacity = size;
  fresh.lineCount = (uint32_t)lines + EDIT_FRAME_LINES;
  if (fresh.buildLineIndex(nullptr) != RESULT_DONE) return RESULT_REPORTED;   // reported there; fresh frees the text

  block->reset(2);
  block->text = fresh.text;
  block->ownsText = true;
  block->used = fresh.used;
  block->capacity = fresh.capacity;
  block->lineCount = fresh.lineCount;
  block->indexCapacity = fresh.indexCapacity;
  block->lineStarts = fresh.lineStarts;
  block->lineFlags = fresh.lineFlags;
  fresh.text = nullptr;
  fresh.ownsText = false;
  fresh.used = fresh.capacity = 0;
  fresh.lineCount = fresh.indexCapacity = 0;
  fresh.lineStarts = nullptr;
  fresh.lineFlags = nullptr;
  if (outLineCount) *outLineCount = (int32_t)block->lineCount;
  return RESULT_DONE;
}

// ---- closing a text's editors --------------------------------------------------------------------------

void closeEditorsOfText(TextBlock* block) {
  if (!block || !block->editBuffer) return;
  EditBuffer* buffer = block->editBuffer;
  for (int32_t i = 0; i < MAX_VIEWS && views[i]; i++) {
    View* view = views[i];
    if (view->suspendedEditor && view->suspendedEditor->buffer == buffer) {
      delete view->suspendedEditor;
      view->suspendedEditor = nullptr;
    }
    if (view->editor && view->editor->buffer == buffer) {
      delete view->editor;
      view->editor = nullptr;
    }
  }
  (void)detachEditBuffer(block, buffer);   // reported there; a foreign link stays as it was
}

// ---- the store's answers ------------------------------------------------------------------------

void answerForStoreOf(TextBlock* block) {
  if (block && block->store) block->store->editors = &editorAnswers();
}
