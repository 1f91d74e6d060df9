// The edit buffer: the private, editable copy of one loaded file, shared by
// every editor of that text in any view. The text store keeps the file as a
// TextBlock; the buffer is filled from the file on disk (not from the block),
// edits change only the buffer, and the file is written from the buffer.
//
// The one idea: the buffer holds the text with LF line ends alone and
// remembers how many CRs it dropped, so that a save restores CR LF or LF as
// the file had them; a save never touches the file until the whole new text
// is on the disk beside it.
//
// Layout of the text array (checked and repaired by checkIntegrity): no CR
// and no NUL inside the text; text[length] == 0; text[length + 1] == 0xEE
// (the sentinel); length <= capacity; the array holds at least capacity + 100
// bytes.
//
// Left out: the editing operations (they record into the undo ring kept
// here), the cursor (editor/editor.h) and the edit sessions.
#pragma once

#include <cstddef>
#include <cstdint>
#include <cstdio>

#include "lib/wholesave.h"

struct TextBlock;

// ---- limits ---------------------------------------------------------------------------------

const int32_t UNDO_SLOTS = 60;                 // slots of the ring
const int32_t UNDO_SLOTS_USED = 50;            // slots 0..49 hold steps
const int32_t UNDO_INLINE_SIZE = 90;           // texts shorter than this are kept inline
const int32_t EDIT_LOAD_ROOM = 500;            // free bytes after loading (capacity - length)
const int32_t EDIT_LOAD_SLACK = 1000;          // bytes allocated beyond the text when loading
const int32_t EDIT_ARRAY_SLACK = 100;          // bytes allocated beyond the capacity when growing
const int32_t EDIT_FRAME_LINES = 3;            // header, file name, closing blank
const int32_t EDIT_PLACEHOLDER_LINES = 4;      // the frame and one text line
const int32_t EDIT_MESSAGE_SIZE = 101;         // out messages of load, with terminator
const unsigned char EDIT_SENTINEL = 0xEE;      // byte after the terminating NUL

// Result codes of the integrity check beyond RESULT_DONE and RESULT_REPORTED.
enum IntegrityResult : int32_t {
  INTEGRITY_LENGTH_MISMATCH = 10,   // #2
  INTEGRITY_NO_TERMINATOR = 11,     // #3
  INTEGRITY_NO_SENTINEL = 12,       // #4
};

// Tags of the out-of-memory reports.
const int32_t OOM_EDIT_LOAD = 13193;
const int32_t OOM_EDIT_GROW = 58756;
const int32_t OOM_EDIT_SAVE_NAME = 13194;

// ---- records ---------------------------------------------------------------------------------

// One recorded change. kind 0 marks an empty slot.
struct UndoEntry {
  uint8_t kind;                          // 'd' deleted, 'i' inserted, 'o' overwritten, 0 empty
  int32_t column;                        // cursor column after undoing
  int32_t line;                          // cursor line after undoing, within the block
  int32_t length;                        // bytes of the change
  char inlineText[UNDO_INLINE_SIZE];     // the text when length < UNDO_INLINE_SIZE
  char* heapText;                        // owned copy of a longer text, or null
  int32_t offset;                        // byte offset of the change in the text
  int32_t lineBreaks;                    // LFs the change removed or added
  int32_t lineCountBefore;               // the buffer's line count before the change
};

struct EditBuffer {
  int32_t lockCount;          // the block's link plus one per editor (active or suspended)
  int32_t crCount;            // CRs dropped on loading; above 0: saved with CR LF
  int32_t tabCount;           // TABs in the text when it was loaded
  UndoEntry undo[UNDO_SLOTS];
  int32_t nextUndo;           // next slot to write, 0..49
  char* text;                 // owned; LF line ends only; see the layout above
  int32_t capacity;           // text bytes the array may hold
  int32_t length;             // text bytes in use
  int32_t allocated;          // bytes of the array (at least capacity + 100)
  int32_t lineCount;          // text lines + 3 (the block's frame lines)
  int32_t blockLineCount;     // the block's line count at attaching and after each commit
  TextBlock* owner;           // the block whose file is loaded and saved
  uint8_t modified;           // the text differs from the file
  uint8_t changedThisSession; // set with modified, never cleared by saving
  uint8_t loadFailed;         // the text is a placeholder: saving it is refused
  int32_t savedColumn;        // cursor kept for the next editor of the text
  int32_t savedLine;          // within the block, 2 the first text line
  FileStamp fileStamp;        // the file's time and size when it was read or last saved

  EditBuffer();
  ~EditBuffer();
  EditBuffer(const EditBuffer&) = delete;
  EditBuffer& operator=(const EditBuffer&) = delete;

  int lock();
  // Lock count - 1. Returns the new count; at 0 the undo texts, the text and
  // the buffer itself are freed (the buffer must come from new). Below 0:
  // "wrong lock count" and -1.
  int unlock();

  // Fills the buffer from givenText or, when null, from the owner's file.
  // RESULT_DONE, or RESULT_REPORTED with a one-line placeholder text (line
  // count 4) and why in outMessage (EDIT_MESSAGE_SIZE bytes; empty after an
  // out-of-memory report). Every recorded undo step is dropped: its offsets
  // belong to the text as it was.
  [[nodiscard]] int load(char* outMessage, const char* givenText);
  // Writes the text whole (lib/wholesave.h), with CR LF or LF line ends,
  // through a link to its target, keeping the file's attributes. A file
  // another program changed since it was read is overwritten only when the
  // user says yes. On any failure or a no the file stays as it was and the
  // buffer stays modified; the message names the system's reason.
  [[nodiscard]] int save();
  void setModified(bool flag);
  void dropUndoSteps();

  // The checks of the layout above, in order; the first failing one
  // repairs the frame, reports with the tag and returns its code. Level 1
  // adds the string-length check, level 2 the line recount.
  [[nodiscard]] int checkIntegrity(const char* tag, int level);
  // The capacity raised by extra bytes; RESULT_REPORTED (out of memory)
  // leaves the text as it was.
  [[nodiscard]] int grow(int32_t extra);

  // Byte offset of the start of text line n (0-based), or of the
  // terminating NUL when the text has fewer lines.
  int32_t lineOffset(int32_t n) const;
  // Characters from position to the next LF or the end.
  int32_t lineLength(int32_t position) const;
  const char* fileName() const;

 private:
  void clearText();
  void setPlaceholder(const char* placeholder);
  [[nodiscard]] int writeTo(WholeFileSave& file, long* outLines) const;
};

// Live buffers (constructor + 1, destructor - 1).
extern int32_t editBufferCount;
int32_t getEditBufferCount();

// Called before every integrity repair; a place to stop in a debugger.
void integrityHook();

// ---- the block's link ---------------------------------------------------------------------------

// Takes one lock for the block and links block and buffer both ways.
[[nodiscard]] int attachEditBuffer(TextBlock* block, EditBuffer* buffer);
// Undoes the link and unlocks the buffer (normally freeing it). Refused
// (RESULT_REPORTED) when buffer and block do not belong together.
[[nodiscard]] int detachEditBuffer(TextBlock* block, EditBuffer* buffer);
