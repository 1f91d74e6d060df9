// The clipboard record: every clipboard access of the program, reading text
// or one dropped file name, writing text with copy statistics, and the
// snapshot mode in which one clipboard change is read only once; the scope
// guards of the program's own clipboard work; the "// clip" text.
//
// The one idea: the record speaks to the system through the clipboard calls
// of the platform port (port.clipboard, lib/port.h: open, close, empty,
// formats, data, global memory, dropped names): the Win32 calls in the
// Windows tree, elsewhere a clipboard held in this process; tests replace
// single calls to make them fail.
//
// Writing never loses the user's clipboard to a failure: the new content is
// allocated and filled before the clipboard is opened and emptied, every
// path closes what it opened and frees what was not handed over, and a
// hand-over that fails after the emptying puts the old text back; an old
// text that cannot be kept is never emptied away (the copy fails instead).
// A block handed to the clipboard is the text and its NUL, no spare bytes.
#pragma once

#include <cstdint>

#include "lib/basic.h"
#include "lib/port.h"

// ---- limits ---------------------------------------------------------------------

const int CLIP_SHORT_FORM_SIZE = 100;     // the short form of the last text put
const int CLIP_SHORT_FORM_WHOLE = 10;     // texts up to this long are their own short form
const int CLIP_COPY_MESSAGE_SIZE = 200;
const int CLIP_TEXT_COPY_SIZE = 1025;     // the first 1024 characters of the last text put
const int CLIP_DROP_NAME_CHARS = 512;     // a dropped name read from the clipboard, at most
const int CLIP_DROP_NAME_SIZE = 562;
const int CLIP_LINE_CHARS = 4086;         // a clipboard line becomes at most this long in the clip text

// Results of Clipboard::getText.
enum ClipReadResult : int32_t {
  CLIP_READ_OK = 0,
  CLIP_READ_NOTHING = 1,       // no text and no single file name (in a snapshot: nothing cached)
  CLIP_READ_BUSY = 2,          // the clipboard cannot be opened
  CLIP_READ_NO_DATA = 3,
  CLIP_READ_LOCK_FAILED = 4,
  CLIP_READ_NO_MEMORY = 5,
};

// Types of View::loadClip and flags of View::fillClipText.
const int32_t CLIP_LOAD = 0;
const int32_t CLIP_APPEND = 1;
const int32_t CLIP_CLEAR = 2;
const int32_t CLIP_FILL_APPEND = 0x01;
const int32_t CLIP_FILL_CLEAR = 0x02;
const int32_t CLIP_REFUSED = 2;           // loadClip: editors, too few lines, clipboard conflict

// ---- the record -------------------------------------------------------------------

struct Clipboard {
  uint8_t snapshot;                // one clipboard change is being handled
  char* cachedText;                // heap copy of the text (or name) read in the snapshot, or null
  uint8_t textAvailable;           // CF_TEXT was there when the snapshot began
  uint8_t dropAvailable;           // CF_HDROP was there
  int32_t copiedBytes, copiedLines, copiedWords;   // statistics of the last text put
  char shortForm[CLIP_SHORT_FORM_SIZE];
  char copyMessage[CLIP_COPY_MESSAGE_SIZE];        // "copied %d lines" or "copied %d chars"
  char textCopy[CLIP_TEXT_COPY_SIZE];

  // A heap text the caller frees, or null; rc receives CLIP_READ_...
  // bypassSnapshot reads the clipboard even in a snapshot (and fills its
  // cache); sizeOnly answers only the size (null returned).
  char* getText(int32_t* rc, bool bypassSnapshot, num* outSize, bool sizeOnly);
  [[nodiscard]] int putText(const char* text);   // 0 or 9
  bool hasContent();
  [[nodiscard]] int32_t countLines(int32_t* outCount);   // getText's rc
  const char* getCopyMessage() const { return copyMessage; }
  int32_t getCopiedByteCount() const { return copiedBytes; }
  void getCopyStats(int32_t* bytes, int32_t* lines, int32_t* words) const;
  const char* getTextCopy() const { return textCopy; }
  void setShortForm(const char* text);
  void clear();
  void beginSnapshot();
  void endSnapshot();
  void setCachedText(const char* text);
};
extern Clipboard clipboard;

// The clipboard module's program-wide values beside the record (which
// clear() empties), one record owned by text/clipboard.cpp.
struct ClipboardState {
  int32_t phase;            // nesting of the program's own clipboard work
  int64_t ownWriteUntil;    // ms tick: changes before it are the program's own write
  int32_t textCounter;      // clip texts loaded (shown in the view title)
};
extern ClipboardState clipboardState;

struct ClipPhaseGuard {
  ClipPhaseGuard();
  ~ClipPhaseGuard();
  ClipPhaseGuard(const ClipPhaseGuard&) = delete;
  ClipPhaseGuard& operator=(const ClipPhaseGuard&) = delete;
};

struct ClipSnapshotGuard {
  ClipSnapshotGuard() { clipboard.beginSnapshot(); }
  ~ClipSnapshotGuard() { clipboard.endSnapshot(); }
  ClipSnapshotGuard(const ClipSnapshotGuard&) = delete;
  ClipSnapshotGuard& operator=(const ClipSnapshotGuard&) = delete;
};

// A new heap text with the Latin-1 umlauts written as two letters, or null
// after the out-of-memory report.
char* expandUmlauts(const char* text);
