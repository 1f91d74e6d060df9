// The edit buffer (see editbuffer.h): locking, loading from the file with
// the line ends taken apart, saving them back through a temporary file, the
// integrity checks and growth of the text array.
//
// A CR that stands alone (not before an LF) cannot be restored by a save
// that writes CR LF or LF at every line end, so a file holding one is
// refused for editing instead of being silently changed.
#include "editor/editbuffer.h"

#include <cerrno>
#include <cstdlib>
#include <cstring>

#include "editor/sessions.h"
#include "lib/osfile.h"
#include "lib/paths.h"
#include "lib/port.h"
#include "lib/result.h"
#include "lib/wholesave.h"
#include "settings/messagelog.h"
#include "text/textblock.h"
#include "text/textstore.h"

// Raised by the constructor and lowered by the destructor, so it is the number of buffers alive.
int32_t editBufferCount = 0;

int32_t getEditBufferCount() { return editBufferCount; }

// Called by beforeRepair while the damaged text is still as it was found.
void integrityHook() {}

namespace {

// The slack is taken off twice so that a length at the limit plus its slack still fits the int32_t
// fields.
const int32_t EDIT_TEXT_LIMIT = 0x7FFFFFFF - 2 * EDIT_LOAD_SLACK;   // bytes a buffer may hold

const char* const PLACEHOLDER_BINARY = "[cannot edit text, contains binary]";
const char* const PLACEHOLDER_LONE_CR = "[cannot edit text, contains CR without LF]";
const char* const PLACEHOLDER_UNREADABLE = "[cannot load text]";
const char* const PLACEHOLDER_NO_MEMORY = "[out of memory]";

const char* const CHANGED_CAPTION = "file changed on disk";
const char* const CHANGED_QUESTION =
    "%s\nwas changed by another program since it was loaded.\n\n"
    "overwrite it with the edited text?\n(No keeps the file and the unsaved edits.)";
const size_t CHANGED_QUESTION_SIZE = 4400;

void copyMessage(char* out, const char* text) {
  if (out) copyString(out, text, EDIT_MESSAGE_SIZE);
}

// Lines of a text: 1 plus its LFs.
int32_t countLines(const char* text, int32_t length) {
  // A text ending in a line feed has an empty last line that counts: "a\nb\n" gives 3, an empty
  // text 1.
  int32_t lines = 1;
  for (const char* at = text; (at = (const char*)memchr(at, '\n', (size_t)(text + length - at))); at++) lines++;
  return lines;
}

}  // namespace

// ---- life and locks -------------------------------------------------------------------------

EditBuffer::EditBuffer() {
  // Clears the whole object bytewise, so a member that sets itself up in a constructor of its own
  // would lose that state here. The lock count starts at 0: whoever keeps the buffer must lock it
  // before any unlock.
  memset((void*)this, 0, sizeof(*this));
  editBufferCount++;
}

EditBuffer::~EditBuffer() {
  dropUndoSteps();
  free(text);
  editBufferCount--;
}

int EditBuffer::lock() {
  lockCount++;
  return RESULT_DONE;
}

// The last unlock deletes the buffer, so it must come from new and must not be touched after an
// answer of 0. An answer above 0 is the number of locks left; -1 means there was no lock to give
// back.
int EditBuffer::unlock() {
  lockCount--;
  if (lockCount < 0) {
    logError("wrong lock count %d on data", (int)lockCount);
    return -1;
  }
  if (lockCount > 0) return lockCount;
  delete this;
  return 0;
}

void EditBuffer::dropUndoSteps() {
  for (int32_t i = 0; i < UNDO_SLOTS_USED; i++) free(undo[i].heapText);
  // Also clears the freed pointers, so that a second call does not free them again.
  memset(undo, 0, sizeof(undo));
  nextUndo = 0;
}

void EditBuffer::setModified(bool flag) {
  // Only a real change of the flag goes on, so a run of edits invalidates the store's unsaved
  // count once. changedThisSession is not taken back when the flag is cleared.
  if ((modified != 0) == flag) return;
  modified = flag ? 1 : 0;
  if (flag) changedThisSession = 1;
  if (owner && owner->store) owner->store->invalidateUnsavedCount();
}

const char* EditBuffer::fileName() const { return owner && owner->name ? owner->name : ""; }

// ---- loading ------------------------------------------------------------------------------------

void EditBuffer::clearText() {
  free(text);
  text = nullptr;
  capacity = length = allocated = lineCount = crCount = tabCount = 0;
}

// Without memory the text stays null with all sizes 0. loadFailed is set in either case, and save
// relies on it to keep the placeholder out of the file.
void EditBuffer::setPlaceholder(const char* placeholder) {
  clearText();
  int32_t size = (int32_t)strlen(placeholder);
  text = (char*)malloc((size_t)(size + EDIT_LOAD_SLACK));
  if (text) {
    memcpy(text, placeholder, (size_t)size);
    memset(text + size, 0, EDIT_LOAD_SLACK);
    text[size + 1] = (char)EDIT_SENTINEL;
    length = size;
    capacity = size + EDIT_LOAD_ROOM;
    allocated = size + EDIT_LOAD_SLACK;
  }
  lineCount = EDIT_PLACEHOLDER_LINES;
  loadFailed = 1;
}

// The old text and its undo steps go first, so they are lost even when the load fails, and
// givenText must not point into this buffer's own text. Every failure leaves a placeholder behind
// and answers RESULT_REPORTED.
int EditBuffer::load(char* outMessage, const char* givenText) {
  clearText();
  dropUndoSteps();
  copyMessage(outMessage, "");
  fileStamp = FileStamp{};

  // 1. the content
  char* content = nullptr;
  num size = 0;
  if (givenText) {
    size = (num)strlen(givenText);
    content = (char*)malloc((size_t)size + 1);
    if (content) memcpy(content, givenText, (size_t)size + 1);
  } else if (owner && owner->name) {
    // Taken before the read: a change during it shows at the save.
    fileStamp = takeFileStamp(owner->name);
    content = loadFileWithSize(owner->name, &size);
  }
  if (!content && givenText) {
    reportOutOfMemory(OOM_EDIT_LOAD, size);
    setPlaceholder(PLACEHOLDER_NO_MEMORY);
    return RESULT_REPORTED;
  }
  if (!content) {
    setPlaceholder(PLACEHOLDER_UNREADABLE);
    copyMessage(outMessage, "text failed to load");
    return RESULT_REPORTED;
  }

  // 2. what cannot be edited: NUL bytes, CRs without LF
  const char* refusal = nullptr;
  // A NUL inside the text would also be taken for its end by checkIntegrity, which measures up to
  // the first one.
  if (memchr(content, '\0', (size_t)size)) {
    setPlaceholder(PLACEHOLDER_BINARY);
    refusal = "text contains binary or uses wide characters";
  } else {
    // The test for the last byte comes first, so cr[1] is not read past the content. In "a\r\r\n"
    // the first CR is followed by another CR, which is enough to refuse the file.
    for (const char* cr = content; (cr = (const char*)memchr(cr, '\r', (size_t)(content + size - cr))); cr++)
      if (cr + 1 == content + size || cr[1] != '\n') {
        setPlaceholder(PLACEHOLDER_LONE_CR);
        refusal = "text has line ends of CR alone";
        break;
      }
  }
  if (refusal) {
    free(content);
    copyMessage(outMessage, refusal);
    return RESULT_REPORTED;
  }

  // 3. counting, then copying without the CRs
  num count = 0;
  // "a\r\nb\tc\r\n" has 8 bytes and gives a count of 6; the copy below then finds 2 CRs, 1 tab and
  // 3 lines.
  for (num i = 0; i < size; i++)
    if (content[i] != '\r') count++;
  char* array = count <= EDIT_TEXT_LIMIT ? (char*)malloc((size_t)count + EDIT_LOAD_SLACK) : nullptr;
  if (!array) {
    free(content);
    reportOutOfMemory(OOM_EDIT_LOAD, count + EDIT_LOAD_SLACK);
    setPlaceholder(PLACEHOLDER_NO_MEMORY);
    return RESULT_REPORTED;
  }
  int32_t at = 0;
  for (num i = 0; i < size; i++) {
    char c = content[i];
    if (c == '\r') {
      crCount++;
      continue;
    }
    if (c == '\t') tabCount++;
    array[at++] = c;
  }
  memset(array + at, 0, (size_t)(count + EDIT_LOAD_SLACK - at));   // a repair may read up to the capacity
  array[at + 1] = (char)EDIT_SENTINEL;
  free(content);

  text = array;
  length = at;
  capacity = at + EDIT_LOAD_ROOM;
  allocated = at + EDIT_LOAD_SLACK;
  lineCount = countLines(text, length);
  logMessage("[blue] %ld lines, %ld bytes", (long)lineCount, (long)length);
  // Added after the message, which reports the text lines alone.
  lineCount += EDIT_FRAME_LINES;
  loadFailed = 0;
  setModified(false);
  return RESULT_DONE;
}

// ---- saving ---------------------------------------------------------------------------------------

// The text piece by piece with its line ends restored; RESULT_REPORTED at
// the first write that did not take all its bytes.
int EditBuffer::writeTo(WholeFileSave& file, long* outLines) const {
  // A single CR counted at the load decides for the whole file: "a\r\nb\n" is written back with CR
  // LF at both line ends.
  const char* lineEnd = crCount > 0 ? "\r\n" : "\n";
  num lineEndLength = (num)strlen(lineEnd);
  *outLines = 0;
  int32_t at = 0;
  // A last line without a line feed is written without one, and an empty text writes nothing.
  // "a\nb" counts 2 lines and "a\n" only 1, unlike countLines, which gives 2 for both.
  while (at < length) {
    const char* lineFeed = (const char*)memchr(text + at, '\n', (size_t)(length - at));
    num piece = lineFeed ? (num)(lineFeed - (text + at)) : (num)(length - at);
    if (!file.write(text + at, piece)) return RESULT_REPORTED;
    if (lineFeed && !file.write(lineEnd, lineEndLength)) return RESULT_REPORTED;
    (*outLines)++;
    at += (int32_t)piece + (lineFeed ? 1 : 0);
  }
  return RESULT_DONE;
}

int EditBuffer::save() {
  const char* name = fileName();
  if (!name[0]) return logError("cannot write: no file name") + RESULT_REPORTED;
  if (loadFailed || !text) return logError("cannot write %s: its text failed to load", name) + RESULT_REPORTED;

  // Someone else's change is not overwritten without asking.
  if (fileChangedSince(name, fileStamp)) {
    char question[CHANGED_QUESTION_SIZE];
    snprintf(question, sizeof(question), CHANGED_QUESTION, name);
    // After a No the stamp and the modified flag stay as they were, so the next save asks again.
    if (!port.messageBox(MESSAGE_BOX_YES_NO, CHANGED_CAPTION, question))
      return logError("not saved, the file was changed by another program: %s", name) + RESULT_REPORTED;
  }

  WholeFileSave file;
  if (!file.open(name, false)) return logError("cannot write: %s (%s)", name, file.reasonText()) + RESULT_REPORTED;
  long lines = 0;
  if (writeTo(file, &lines) != RESULT_DONE) {
    file.abandon();
    return logError("cannot fully write: %s (%s)", name, file.reasonText()) + RESULT_REPORTED;
  }
  if (!file.finish()) return logError("cannot write: %s (%s)", name, file.reasonText()) + RESULT_REPORTED;
  // The stamp must follow the finished file; with the old one the next save would take this write
  // for another program's change.
  fileStamp = takeFileStamp(name);
  logMessage("[blue] %ld lines written.", lines);
  setModified(false);
  return RESULT_DONE;
}

// ---- checks and growth ----------------------------------------------------------------------------

namespace {

// The string length of the text, at most limit (no NUL read beyond it).
int32_t boundedLength(const char* text, int32_t limit) {
  // Without a NUL the answer is the limit itself. Called with the capacity, that still leaves
  // terminateAt room for its two bytes in the slack.
  const char* nul = (const char*)memchr(text, '\0', (size_t)limit);
  return nul ? (int32_t)(nul - text) : limit;
}

// A repaired length gets the layout every text keeps: the NUL at the
// length and the sentinel after it (the array holds capacity + 100 bytes).
void terminateAt(char* text, int32_t length) {
  text[length] = '\0';
  text[length + 1] = (char)EDIT_SENTINEL;
}

void beforeRepair() {
  joinMessageLog();
  integrityHook();
}

}  // namespace

// Level 0 looks only at the length and the two bytes behind the text, level 1 also measures the
// text, level 2 also recounts its lines. The first damage found is logged, repaired and returned,
// and later checks wait for the next call.
int EditBuffer::checkIntegrity(const char* tag, int level) {
  if (!text) return RESULT_DONE;
  // Has to come first, because the later checks use length as an index. A capacity of 1000 gives a
  // repaired length of 990, one below 10 gives 0.
  if (length > capacity || length < 0) {
    logError("text integrity error #1 (%s)", tag);
    beforeRepair();
    length = capacity >= 10 ? capacity - 10 : 0;
    terminateAt(text, length);
    return RESULT_REPORTED;
  }
  if (level >= 1) {
    // The first NUL wins over the stored length: with length 50 and a NUL at 30 the text is cut to
    // 30.
    int32_t measured = boundedLength(text, capacity);
    if (measured != length) {
      logError("text integrity error #2 (%s)", tag);
      beforeRepair();
      length = measured;
      terminateAt(text, length);
      return INTEGRITY_LENGTH_MISMATCH;
    }
  }
  // After the measuring of level 1 only a length equal to the capacity can still fail here.
  if (text[length] != '\0') {
    logError("text integrity error #3 (%s)", tag);
    beforeRepair();
    length = boundedLength(text, capacity);
    terminateAt(text, length);
    return INTEGRITY_NO_TERMINATOR;
  }
  if ((unsigned char)text[length + 1] != EDIT_SENTINEL) {
    logError("text integrity error #4 (%02X, %s)", (unsigned)(unsigned char)text[length + 1], tag);
    beforeRepair();
    text[length + 1] = (char)EDIT_SENTINEL;
    return INTEGRITY_NO_SENTINEL;
  }
  if (level >= 2) {
    int32_t counted = countLines(text, length) + EDIT_FRAME_LINES;
    // A wrong line count is corrected without a message, and the result stays RESULT_DONE.
    if (counted != lineCount) lineCount = counted;
  }
  return RESULT_DONE;
}

// The extra bytes are added to the capacity, not to the length. Success moves the text, so
// pointers into the old array become invalid; failure leaves the buffer as it was.
int EditBuffer::grow(int32_t extra) {
  num wanted = (num)capacity + extra;
  char* array =
      wanted + EDIT_ARRAY_SLACK <= EDIT_TEXT_LIMIT ? (char*)malloc((size_t)(wanted + EDIT_ARRAY_SLACK)) : nullptr;
  if (!array) return reportOutOfMemory(OOM_EDIT_GROW, wanted + EDIT_ARRAY_SLACK) + RESULT_REPORTED;
  // The 2 bytes are the NUL and the sentinel, which move along with the text.
  int32_t kept = text ? length + 2 : 0;
  if (text) memcpy(array, text, (size_t)kept);
  memset(array + kept, 0, (size_t)(wanted + EDIT_ARRAY_SLACK - kept));   // a repair may read up to the capacity
  // The array is already zeroed, so the sentinel alone completes the layout of an empty text.
  if (!text) array[1] = (char)EDIT_SENTINEL;
  free(text);
  text = array;
  capacity = (int32_t)wanted;
  allocated = (int32_t)wanted + EDIT_ARRAY_SLACK;
  return RESULT_DONE;
}

// ---- text positions ---------------------------------------------------------------------------------

int32_t EditBuffer::lineOffset(int32_t n) const {
  if (!text) return 0;
  int32_t at = 0;
  for (int32_t line = 0; line < n; line++) {
    const char* lineFeed = (const char*)memchr(text + at, '\n', (size_t)(length - at));
    if (!lineFeed) return length;
    at = (int32_t)(lineFeed - text) + 1;
  }
  return at;
}

// Counts from the position to the next line feed, which is left out, so a position inside a line
// gives only the rest of it: in "ab\ncd" position 1 gives 1 and position 3 gives 2.
int32_t EditBuffer::lineLength(int32_t position) const {
  if (!text || position < 0 || position >= length) return 0;
  const char* lineFeed = (const char*)memchr(text + position, '\n', (size_t)(length - position));
  return lineFeed ? (int32_t)(lineFeed - (text + position)) : length - position;
}

// ---- the block's link ---------------------------------------------------------------------------------

int attachEditBuffer(TextBlock* block, EditBuffer* buffer) {
  (void)buffer->lock();   // always RESULT_DONE
  // Both directions are linked, and detachEditBuffer insists on both. The lock taken above belongs
  // to the block and is given back there.
  buffer->owner = block;
  block->editBuffer = buffer;
  block->editors = &editorAnswers();
  if (block->store) {
    block->store->editors = block->editors;
    block->store->invalidateUnsavedCount();
  }
  return RESULT_DONE;
}

int detachEditBuffer(TextBlock* block, EditBuffer* buffer) {
  // Both links are checked before either is cut, so a mismatch changes nothing and the lock stays.
  if (buffer->owner != block)
    return logError("int. #215301148 %p/%p", (void*)buffer->owner, (void*)block) + RESULT_REPORTED;
  if (block->editBuffer != buffer)
    return logError("int. #215301149 %p/%p", (void*)block->editBuffer, (void*)buffer) + RESULT_REPORTED;
  // Another count is only logged; the detaching goes on, and the unlock below deletes the buffer
  // only if no lock is left.
  if (buffer->lockCount != 1) logError("int. #215301150 %d", (int)buffer->lockCount);
  buffer->owner = nullptr;
  block->editBuffer = nullptr;
  block->editors = nullptr;
  if (block->store) block->store->invalidateUnsavedCount();
  // Comes last because it can delete the buffer; with a count of 1 the caller's pointer is dead
  // afterwards.
  buffer->unlock();
  return RESULT_DONE;
}
