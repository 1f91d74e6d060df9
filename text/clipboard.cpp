// The clipboard record (see clipboard.h).
#include "text/clipboard.h"

#include <cctype>
#include <cstdio>
#include <cstdlib>
#include <cstring>

#include "lib/result.h"
#include "settings/config.h"
#include "settings/messagelog.h"
#include "text/clipauto.h"
#include "text/loadtarget.h"
#include "text/reloadsupport.h"

Clipboard clipboard;
ClipboardState clipboardState;

// ---- scope guards ----------------------------------------------------------------------

ClipPhaseGuard::ClipPhaseGuard() { clipboardState.phase++; }

ClipPhaseGuard::~ClipPhaseGuard() {
  clipboardState.phase--;
  if (clipboardState.phase < 0) {
    logMessage("int. #81292");
    clipboardState.phase = 0;
  }
}

// ---- the record ---------------------------------------------------------------------------

namespace {
// The window the clipboard is opened on: view 0's. Null (logged) without views.
bool findClipboardWindow(void** outWindow) {
  if (viewListCount() <= 0) {
    logMessage("int. #2117701");
    return false;
  }
  LoadTarget* first = viewListAt(0);
  if (!first) {
    logMessage("int. #2117702");
    return false;
  }
  *outWindow = first->window;
  return true;
}

bool isClipWordByte(uint8_t c) { return isalnum(c) || c == '_' || c >= 0xC0; }

char* copyBytes(const char* text, num length) {
  char* copy = (char*)malloc((size_t)length + 1);
  if (!copy) return nullptr;
  memcpy(copy, text, (size_t)length);
  copy[length] = '\0';
  return copy;
}

// Reads the one dropped name (the clipboard is open). rc as getText.
char* readDroppedName(Clipboard* record, int32_t* rc) {
  ClipMemory drop = port.clipboard.getData(CLIP_FORMAT_DROP);
  if (!drop) {
    *rc = CLIP_READ_NO_DATA;
    return nullptr;
  }
  if (!port.clipboard.lock(drop)) {
    *rc = CLIP_READ_LOCK_FAILED;
    return nullptr;
  }
  uint32_t count = port.clipboard.dropCount(drop);
  if (traceMode) logMessage("hdrop %lxh nfiles %ld", (unsigned long)(uintptr_t)drop, (long)count);
  char* result = nullptr;
  if (count != 1) {
    logMessage("[blue] cannot process %ld filenames", (long)count);
    *rc = CLIP_READ_NOTHING;
  } else {
    char name[CLIP_DROP_NAME_SIZE];
    port.clipboard.dropName(drop, 0, name, CLIP_DROP_NAME_CHARS + 1);
    result = copyBytes(name, (num)strlen(name));
    if (!result) {
      reportOutOfMemory(3114001, (num)strlen(name));
      *rc = CLIP_READ_NO_MEMORY;
    } else {
      *rc = CLIP_READ_OK;
      if (record->snapshot) record->setCachedText(result);
      if (traceMode) logMessage("clip.getdrop");
    }
  }
  port.clipboard.unlock(drop);
  return result;
}

// Reads the text (the clipboard is open). rc as getText.
char* readClipboardText(Clipboard* record, int32_t* rc, num* outSize, bool sizeOnly) {
  ClipMemory memory = port.clipboard.getData(CLIP_FORMAT_TEXT);
  if (!memory) {
    *rc = CLIP_READ_NO_DATA;
    return nullptr;
  }
  num room = port.clipboard.sizeOf(memory);
  if (sizeOnly) {
    *outSize = room;
    *rc = CLIP_READ_OK;
    return nullptr;
  }
  const char* data = (const char*)port.clipboard.lock(memory);
  if (!data) {
    *rc = CLIP_READ_LOCK_FAILED;
    return nullptr;
  }
  num length = 0;
  while (length < room && data[length]) length++;
  char* copy = copyBytes(data, length);
  port.clipboard.unlock(memory);
  if (!copy) {
    reportOutOfMemory(3114002, length);
    *rc = CLIP_READ_NO_MEMORY;
    return nullptr;
  }
  *outSize = length;
  *rc = CLIP_READ_OK;
  if (record->snapshot) record->setCachedText(copy);
  if (traceMode) logMessage("clip.gettext");
  return copy;
}

// A copy of the clipboard's text (the clipboard is open) in a block of its
// own, sized to the text and its NUL; null when it cannot be read or copied.
ClipMemory keepClipboardText() {
  ClipMemory old = port.clipboard.getData(CLIP_FORMAT_TEXT);
  const char* oldBytes = old ? (const char*)port.clipboard.lock(old) : nullptr;
  if (!oldBytes) return nullptr;
  num room = port.clipboard.sizeOf(old);
  num length = 0;
  while (length < room && oldBytes[length]) length++;
  ClipMemory kept = port.clipboard.allocate(length + 1);
  char* keptBytes = kept ? (char*)port.clipboard.lock(kept) : nullptr;
  if (keptBytes) {
    memcpy(keptBytes, oldBytes, (size_t)length);
    keptBytes[length] = '\0';
    port.clipboard.unlock(kept);
  } else if (kept) {
    port.clipboard.release(kept);
    kept = nullptr;
  }
  port.clipboard.unlock(old);
  return kept;
}
}  // namespace

char* Clipboard::getText(int32_t* rc, bool bypassSnapshot, num* outSize, bool sizeOnly) {
  int32_t rcStore = 0;
  num sizeStore = 0;
  if (!rc) rc = &rcStore;
  if (!outSize) outSize = &sizeStore;
  *outSize = 0;
  *rc = CLIP_READ_NOTHING;
  void* window = nullptr;
  if (!findClipboardWindow(&window)) return nullptr;

  if (snapshot && !bypassSnapshot) {
    if (!cachedText) return nullptr;
    *outSize = (num)strlen(cachedText);
    *rc = CLIP_READ_OK;
    if (sizeOnly) return nullptr;
    char* copy = copyBytes(cachedText, *outSize);
    if (!copy) {
      reportOutOfMemory(3114003, *outSize);
      *rc = CLIP_READ_NO_MEMORY;
    }
    return copy;
  }

  bool hasText = port.clipboard.isFormatAvailable(CLIP_FORMAT_TEXT);
  if (!hasText && !port.clipboard.isFormatAvailable(CLIP_FORMAT_DROP)) return nullptr;
  if (!port.clipboard.open(window)) {
    *rc = CLIP_READ_BUSY;
    return nullptr;
  }
  char* result = hasText ? readClipboardText(this, rc, outSize, sizeOnly) : readDroppedName(this, rc);
  if (result && !hasText) *outSize = (num)strlen(result);
  port.clipboard.close();
  return result;
}

int Clipboard::putText(const char* text) {
  if (!text) return logError("int. #2117709") + RESULT_REPORTED;
  num length = (num)strlen(text);
  copyString(textCopy, text, CLIP_TEXT_COPY_SIZE);
  copiedBytes = (int32_t)length;
  copiedLines = 0;
  copiedWords = 0;
  bool inWord = false;
  for (num i = 0; i < length; i++) {
    uint8_t c = (uint8_t)text[i];
    if (c == '\n') copiedLines++;
    bool word = isClipWordByte(c);
    if (word && !inWord) copiedWords++;
    inWord = word;
  }
  if (length > 0 && text[length - 1] != '\n') copiedLines++;
  void* window = nullptr;
  if (!findClipboardWindow(&window)) return RESULT_REPORTED;

  copyMessage[0] = '\0';
  clearClipDigests();
  ClipPhaseGuard phase;
  clipboardState.ownWriteUntil = (int64_t)getTicks() + liveConfig.clipWriteDelay;

  // The new content first: until it is ready the user's clipboard stays.
  // The block holds the text and its NUL, nothing more: other programs read
  // the block's whole size.
  ClipMemory memory = port.clipboard.allocate(length + 1);
  if (!memory) return logError("clipboard #3") + RESULT_REPORTED;
  char* bytes = (char*)port.clipboard.lock(memory);
  if (!bytes) {
    port.clipboard.release(memory);
    return logError("clipboard #3") + RESULT_REPORTED;
  }
  memcpy(bytes, text, (size_t)length + 1);
  port.clipboard.unlock(memory);

  if (!port.clipboard.open(window)) {
    port.clipboard.release(memory);
    return logError("clipboard #1") + RESULT_REPORTED;
  }
  // The old text, to put back should the hand-over fail after the emptying.
  // A text that cannot be kept is not emptied away: the copy fails instead.
  ClipMemory previous = nullptr;
  bool oldTextLost = false;
  if (port.clipboard.isFormatAvailable(CLIP_FORMAT_TEXT)) {
    previous = keepClipboardText();
    oldTextLost = !previous;
  }
  int result = RESULT_DONE;
  if (oldTextLost) {
    result = logError("clipboard #5: the text on the clipboard cannot be kept, it stays") + RESULT_REPORTED;
    port.clipboard.release(memory);
  } else if (!port.clipboard.empty()) {
    result = logError("clipboard #2") + RESULT_REPORTED;
    port.clipboard.release(memory);
  } else if (!port.clipboard.setData(CLIP_FORMAT_TEXT, memory)) {
    result = logError("clipboard #4") + RESULT_REPORTED;
    port.clipboard.release(memory);
    if (previous && port.clipboard.setData(CLIP_FORMAT_TEXT, previous)) previous = nullptr;
  }
  if (previous) port.clipboard.release(previous);
  port.clipboard.close();
  if (result != RESULT_DONE) return result;

  if (copiedLines > 1)
    snprintf(copyMessage, sizeof(copyMessage), "copied %d lines", (int)copiedLines);
  else
    snprintf(copyMessage, sizeof(copyMessage), "copied %d chars", (int)copiedBytes);
  clipboardState.ownWriteUntil = (int64_t)getTicks() + liveConfig.clipWriteDelay;
  return RESULT_DONE;
}

bool Clipboard::hasContent() {
  if (snapshot) return textAvailable || dropAvailable;
  return port.clipboard.isFormatAvailable(CLIP_FORMAT_TEXT) || port.clipboard.isFormatAvailable(CLIP_FORMAT_DROP);
}

int32_t Clipboard::countLines(int32_t* outCount) {
  *outCount = 0;
  int32_t rc = 0;
  num size = 0;
  char* text = getText(&rc, false, &size, false);
  if (!text) return rc;
  int32_t lines = 0;
  for (num i = 0; i < size; i++)
    if (text[i] == '\n') lines++;
  if (size > 0 && text[size - 1] != '\n') lines++;
  free(text);
  *outCount = lines;
  return rc;
}

void Clipboard::getCopyStats(int32_t* bytes, int32_t* lines, int32_t* words) const {
  if (bytes) *bytes = copiedBytes;
  if (lines) *lines = copiedLines;
  if (words) *words = copiedWords;
}

void Clipboard::setShortForm(const char* text) {
  size_t length = strlen(text);
  if (length <= (size_t)CLIP_SHORT_FORM_WHOLE)
    copyString(shortForm, text, CLIP_SHORT_FORM_SIZE);
  else
    snprintf(shortForm, sizeof(shortForm), "%.3s...%s", text, text + length - 3);
}

void Clipboard::clear() {
  free(cachedText);
  memset(static_cast<void*>(this), 0, sizeof(*this));
}

void Clipboard::beginSnapshot() {
  textAvailable = port.clipboard.isFormatAvailable(CLIP_FORMAT_TEXT) ? 1 : 0;
  dropAvailable = port.clipboard.isFormatAvailable(CLIP_FORMAT_DROP) ? 1 : 0;
  snapshot = 1;
}

void Clipboard::endSnapshot() {
  free(cachedText);
  cachedText = nullptr;
  textAvailable = dropAvailable = 0;
  snapshot = 0;
}

void Clipboard::setCachedText(const char* text) {
  free(cachedText);
  cachedText = text ? copyBytes(text, (num)strlen(text)) : nullptr;
}

// ---- umlauts ----------------------------------------------------------------------------

namespace {
// The two letters of an umlaut byte, or null.
const char* umlautLetters(uint8_t c) {
  switch (c) {
    case 0xC4: return "Ae";
    case 0xD6: return "Oe";
    case 0xDC: return "Ue";
    case 0xDF: return "ss";
    case 0xE4: return "ae";
    case 0xF6: return "oe";
    case 0xFC: return "ue";
    default: return nullptr;
  }
}
}  // namespace

char* expandUmlauts(const char* text) {
  size_t oldLength = strlen(text), newLength = 0;
  for (const char* p = text; *p; p++) newLength += umlautLetters((uint8_t)*p) ? 2 : 1;
  char* out = (char*)calloc(newLength + 100, 1);
  if (!out) {
    reportOutOfMemory(3114004, (num)newLength + 100);
    return nullptr;
  }
  char* at = out;
  for (const char* p = text; *p; p++) {
    if (const char* letters = umlautLetters((uint8_t)*p)) {
      *at++ = letters[0];
      *at++ = letters[1];
    } else {
      *at++ = *p;
    }
  }
  if (traceMode) logMessage("clip expand %ld / %ld", (long)oldLength, (long)newLength);
  return out;
}
