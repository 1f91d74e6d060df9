// A TextBlock is one loaded text in one contiguous buffer: a file, a snapfile
// record, or a built-in text. While open it grows by appending; closing splits
// the buffer in place into NUL-terminated lines and builds the line index (a
// start pointer and a 32-bit flag word per line). Lines are never copied.
//
// Invariants: text[used] is NUL; after closing, every LF inside the used part
// is a NUL and lineStarts[i] is the first character of line i; lineCount <=
// indexCapacity; an open block has no valid index.
#pragma once

#include <cstddef>
#include <cstdint>

#include "lib/basic.h"

struct TextStore;
struct EditBuffer;
struct TextEditors;
struct IndexFailure;
struct ReadAhead;

// The revision the last change of any block took: while it stays, no text
// and no line index of any store changed.
uint32_t latestTextRevision();

// loadWholeFile's result when no buffer for the file could be had.
const int WHOLE_FILE_NO_MEMORY = 4;

// Flag word of a line: bits 8..31 the character-class signature of the line,
// bits 0..7 the kind of the record it belongs to.
const uint32_t LINE_KIND_MASK = 0xFFu;

struct TextBlock {
  TextStore* store;         // owning store; kept by every reset
  char* name;               // heap copy of the file or built-in name, or null
  num mtime;                // modification time (seconds), 0 when never read
  num size;                 // file size in bytes
  num seenSize;             // size seen by the last change check
  num lastCheckTick;        // ms tick of the last reload check
  char* text;               // the text buffer
  bool ownsText;
  num used;                 // bytes of text, without the terminating NUL
  num capacity;             // allocated bytes of `text`
  bool open;                // text may be appended
  bool colourText;          // interleaved-attributes colour text
  bool helpText;            // the built-in help
  bool clipText;            // the clipboard text
  int32_t wrapColumn;       // -1 new, 0 not wrapped, >0 wrapped at that column
  bool streamWrap;          // the wrap also joins lines into paragraphs
  bool external;            // another owner frees the block
  bool cutShort;            // the text could not be loaded whole: memory ran out while it was added
  EditBuffer* editBuffer;   // attached edit buffer; kept by every reset
  TextEditors* editors;     // the editor's answers about editBuffer, given with it (text/texteditors.h); null without
  char* shadow;             // unwrapped copy while wrapped
  num shadowUsed;
  num shadowCapacity;
  uint32_t lineCount;       // indexed lines; counts addText calls while open
  uint32_t indexCapacity;   // entries in lineStarts and lineFlags
  char** lineStarts;
  uint32_t* lineFlags;
  uint32_t spareFlags;             // handed out for lines outside the block
  uint32_t spareFlagsForUpdate;
  int32_t firstLine;        // global number of the first line
  int32_t endLine;          // global number one past the last line
  int32_t languageCache;    // -1 until the syntax colouring decided
  uint32_t revision;        // new with every change of the text or its lines; unique over all blocks

  explicit TextBlock(TextStore* owner);
  ~TextBlock();
  TextBlock(const TextBlock&) = delete;
  TextBlock& operator=(const TextBlock&) = delete;

  // A fresh revision: what was remembered of the block's lines no longer holds.
  void touch();

  void reset(int keep);     // 0 all, 1 keeps name and wrap, 2 also mtime and sizes
  void deleteSelf(int flags);

  const char* getFileName() const { return name; }
  // 0 no edit buffer attached, 1 attached, 2 attached and holding changes
  // not yet saved.
  int getEditState() const;
  [[nodiscard]] int setFileName(const char* newName);
  bool isOpen() const { return open; }

  [[nodiscard]] int openForAdding();
  // lineMode: the piece is a line without its blank; one blank is added
  // (also after a blank of its own) and the LF. Else the piece goes in as
  // it is, with an LF when it has none.
  [[nodiscard]] int addText(const char* piece, bool lineMode, num length = -1);
  // Whole lines, each ending in LF and without NUL: each goes in with a
  // blank before its LF, as addText in line mode stores every line. When a
  // reader of the walk's read-ahead (null: none) prepared them, they are
  // taken from there.
  [[nodiscard]] int addPlainLines(const char* lines, num length, uint32_t lineTotal, ReadAhead* readAhead);
  // A new block without text of its own, begun by the entry of a file whose
  // lines a reader thread of the walk's read-ahead prepared: it takes the
  // buffer they lie in as its text, so that its first lines go into the
  // room left for them in front and addPlainLines finds the prepared ones in
  // place. Nothing otherwise.
  void takePreparedRoom(ReadAhead& readAhead);
  [[nodiscard]] int reserve(num newCapacity);
  // Marks the text as not loaded whole and counts it once in its store.
  void markCutShort();
  [[nodiscard]] int close();               // closeText, then indexClosedText reporting its failure
  void closeText();          // ends adding and gives back the spare room
  void endAdding();          // ends adding; fitText gives back the spare room later
  void fitText();            // gives back the spare room of a closed text (kept where it cannot)
  // The rest of closing: the line index, the name and times the prefix lines
  // carry, else the file's own. 0, or 9 after an allocation failed: reported
  // unless outFailure is given, which then receives what to report.
  [[nodiscard]] int indexClosedText(IndexFailure* outFailure);
  [[nodiscard]] int buildLineIndex(uint8_t* outTextCarriedStatus, IndexFailure* outFailure = nullptr);

  const char* getLine(uint32_t i) const;
  // Going through many texts, each read a little: asks the processor for
  // what the next ones will read, a step at a time some texts ahead of their
  // use (the record, then the first index entries, then the first line).
  void prefetchRecord() const {
    __builtin_prefetch(&lineCount);
    __builtin_prefetch(&firstLine);
  }
  void prefetchIndexStart() const {
    if (lineStarts) __builtin_prefetch(lineStarts);
  }
  void prefetchFirstLine() const {
    if (lineStarts && lineCount > 0) __builtin_prefetch(lineStarts[0]);
  }
  const char* getLineAndFlags(uint32_t i, uint32_t* outFlags) const;
  const uint32_t* getLineFlagsPtr(uint32_t i);
  uint32_t* getLineFlagsPtrForUpdate(uint32_t i);
  int32_t getLineNumberAt(const char* address) const;
  uint32_t getBodyLineCount() const { return lineCount < 3 ? 0 : lineCount - 3; }
  // The global line of the record prefix and of the name. A block without a
  // prefix on its first two lines (the nameless header block) is named by
  // traceName in the log, in trace mode only: the header block is an ordinary
  // sight, not a fault the user should read about.
  int32_t getPrefixLineNumber(const char* traceName) const;
  int32_t getNameLineNumber(const char* traceName) const;

  // indexNow false: the caller builds the line index later. outLines, when
  // given, gets the lines the index of the text will hold (not of a colour
  // text), counted without a pass of its own where a reader thread has.
  // readAhead: the read-ahead of the walk that loads the file, whose reader
  // may hold its content already, or null.
  [[nodiscard]] int loadWholeFile(const char* path, num sizeLimit, bool indexNow = true, uint32_t* outLines = nullptr,
                                  ReadAhead* readAhead = nullptr);
  // Makes the block the text of buffer (bufferUsed bytes of a malloc'ed
  // bufferCapacity, starting with ":file:"), named newName unless null.
  // Takes the buffer in every case: on success and when only the line index
  // fails the block owns it; every refusal (no record prefix, no memory for
  // the blanks before bare line ends, no memory for the name) frees it before
  // returning. RESULT_DONE, or RESULT_REPORTED after reporting once.
  [[nodiscard]] int adoptBuffer(const char* newName, char* buffer, num bufferUsed, num bufferCapacity);
  int refreshFileStat();
  int checkFileChanged(int* outReason);
  [[nodiscard]] int finishFailedReload();
  [[nodiscard]] int ensureRecordHeader();

  // Wrapping and the shadow copy of a wrapped text (text/reloadsupport.cpp).
  // The refusals return the reason as a fixed text, or null.
  bool canBeWrapped() const;
  const char* getWrapRefusal() const;
  const char* getEditRefusal(int32_t line) const;
  [[nodiscard]] int makeShadowCopy();       // 0, or 9 after the out-of-memory report
  [[nodiscard]] int restoreShadowCopy();    // the unwrapped text back; 0 or 9
  void dropShadowCopy();
  // Wraps at wrapColumn (streamWrap: joins paragraph lines first) or, with
  // wrapColumn 0, unwraps. Only blanks and LFs change places; 0 or 9.
  [[nodiscard]] int applyWrap(int32_t tabSize);

 private:
  void freeContents();
  void zeroFields();
};

// An allocation that failed while a block was indexed, kept for the
// out-of-memory report (reportOutOfMemory's tag and size).
struct IndexFailure {
  int32_t tag;   // 0: none
  num size;
};

bool isBlank(const char* text);

// For tests: a text buffer of more bytes than this cannot be had, as when
// the address space runs out (0: no ceiling).
extern num textBufferCeiling;

// Every editor's buffer written back into its text before the store of the
// view changes (TextEditors::commitAll of the store's editors); false when
// that failed and the change is refused. Without editors there is nothing
// to commit.
struct LoadTarget;
bool commitAllEditorsFor(LoadTarget* view);
