// Handing files to other programs (see handoff.h).
#include "app/handoff.h"

#include <cstring>

#include "lib/basic.h"
#include "lib/cmdquote.h"
#include "lib/port.h"
#include "lib/result.h"
#include "settings/optiontable.h"
#include "text/textblock.h"
#include "view/view.h"

// Turns the file under the view's focus line into a program start. handOffCurrentFile asks
// fileForHandOff for the path, shapes it for the chosen target (quoted on a command line, bare, or
// cut to its folder) and passes the result to startOrReport, where port.startProgram is called.
// Command lines are built in fixed buffers of HAND_OFF_LINE_SIZE bytes, and a text that does not
// fit is refused rather than cut. A step that fails puts its reason in the view's status line, so
// callers need not report again.
const int32_t OPT_RUN_EDITOR = 241;
const char* const ABSFILE_PLACEHOLDER = "$absfile";
const char* const NOTEPAD_PROGRAM = "notepad.exe";

// Rejects null and empty names too, so the functions that call it need no check of their own for
// the name.
static bool canBeOneArgument(const char* name) {
  if (!name || !name[0]) return false;
  // Read as unsigned bytes: where char is signed, a UTF-8 byte such as 0xC3 would be negative and
  // count as a control character.
  for (const unsigned char* p = (const unsigned char*)name; *p; p++)
    if (*p == '"' || *p < 32) return false;
  return true;
}

bool quoteFileArgument(const char* name, char* out, int32_t size) {
  if (size > 0) out[0] = '\0';
  // The smallest size, 3, leaves room for the two quotes and the terminator.
  if (!canBeOneArgument(name) || size < 3) return false;
  // Always in quotes; a backslash before the closing quote is doubled, so
  // the folder "C:\a b\" is passed as "C:\a b\\".
  int32_t used = 1;
  out[0] = '"';
  out[1] = '\0';
  // The limit is size - 1 because the closing quote, added afterwards, needs one more byte. used
  // is advanced by the call and then marks where that quote goes.
  if (!appendCommandArgument(out, &used, size - 1, name, ARGUMENT_INSIDE_QUOTES)) {
    out[0] = '\0';
    return false;
  }
  out[used++] = '"';
  out[used] = '\0';
  return true;
}

bool expandFileTemplate(const char* templateText, const char* path, char* out, int32_t size) {
  if (size > 0) out[0] = '\0';
  if (!canBeOneArgument(path) || size <= 0) return false;
  // The quoted form is made once, up front, and serves both a bare placeholder and the appended
  // argument. A path too long for this buffer fails even if out is larger.
  char quoted[HAND_OFF_LINE_SIZE];
  if (!quoteFileArgument(path, quoted, (int32_t)sizeof(quoted))) return false;
  size_t placeholderLength = strlen(ABSFILE_PLACEHOLDER);
  int64_t used = 0;
  // templateText must not be null. Only the template is scanned, so a "$absfile" inside the path
  // itself is not expanded again.
  const char* from = templateText;
  while (*from) {
    const char* piece = from;
    size_t pieceLength = 1;
    if (strncmp(from, ABSFILE_PLACEHOLDER, placeholderLength) == 0) {
      // With path C:\a b.txt, both ed $absfile and ed "$absfile" become ed "C:\a b.txt". from[-1]
      // is read only past the first character, and from[placeholderLength] is at worst the
      // terminator.
      bool quotedAlready = from > templateText && from[-1] == '"' && from[placeholderLength] == '"';
      piece = quotedAlready ? path : quoted;
      pieceLength = strlen(piece);
      from += placeholderLength;
    } else {
      from++;
    }
    // The 1 keeps a byte for the terminator: with size 10 and used 4, a piece of 5 just fits and
    // one of 6 fails.
    if (used + (int64_t)pieceLength + 1 > size) {
      out[0] = '\0';
      return false;
    }
    memcpy(out + used, piece, pieceLength);
    used += (int64_t)pieceLength;
  }
  if (!strstr(templateText, ABSFILE_PLACEHOLDER)) {
    // A template without the placeholder gets the file as its last argument.
    size_t quotedLength = strlen(quoted);
    if (used + 1 + (int64_t)quotedLength + 1 > size) {
      out[0] = '\0';
      return false;
    }
    out[used++] = ' ';
    memcpy(out + used, quoted, quotedLength);
    used += (int64_t)quotedLength;
  }
  out[used] = '\0';
  return true;
}

void folderOfPath(const char* path, char* out, int32_t size) {
  copyString(out, path, size);
  char* last = nullptr;
  // Both separators count, and the last one wins: C:\a/b.txt gives C:\a, while b.txt gives an
  // empty folder.
  for (char* p = out; *p; p++)
    if (*p == '\\' || *p == '/') last = p;
  if (last) *last = '\0';
  else out[0] = '\0';
}

const char* fileForHandOff(View* view) {
  int32_t count = view->getLineCount(0);
  if (count <= 0) {
    view->setStatus("no file to open.", true, false);
    return nullptr;
  }
  // Clamped because the top line plus the focus offset can lie outside the text; the check above
  // ensures there is a line to clamp to.
  int32_t line = view->clampLine(view->search.state.topLine + view->getFocusOffset());
  int32_t blockIndex = -1;
  TextBlock* block = view->blockForLine(line, nullptr, &blockIndex, 4121301);
  const char* name = block ? block->getFileName() : nullptr;
  if (!name || !name[0] || !port.fileExists(name, false)) {
    view->setStatus("the current text is no file on disk.", true, false);
    return nullptr;
  }
  // The pointer comes straight from the block and no copy is made here, so callers must not free
  // it.
  return name;
}

// target is what gets started and shownName what the message names; for a command line they
// differ, so the user sees the path and not the whole line.
static int startOrReport(View* view, HandOffKind kind, const char* target, const char* shownName) {
  if (port.startProgram(kind, target)) return RESULT_DONE;
  view->showStatusf("cannot start a program for: %s", shownName);
  return RESULT_REPORTED;
}

int openInNotepad(View* view, const char* path) {
  char quoted[HAND_OFF_LINE_SIZE];
  if (!quoteFileArgument(path, quoted, (int32_t)sizeof(quoted))) {
    view->showStatusf("cannot pass this name to another program: %s", path);
    return RESULT_REPORTED;
  }
  char line[HAND_OFF_LINE_SIZE];
  size_t programLength = strlen(NOTEPAD_PROGRAM);
  size_t quotedLength = strlen(quoted);
  // "notepad.exe" takes 11 characters, the blank and the terminator one each, so of 4096 bytes
  // 4083 remain for the quoted name.
  if (programLength + 1 + quotedLength + 1 > sizeof(line)) {
    view->showStatusf("cannot pass this name to another program: %s", path);
    return RESULT_REPORTED;
  }
  memcpy(line, NOTEPAD_PROGRAM, programLength);
  line[programLength] = ' ';
  // The extra byte copies the terminator of quoted, which ends the whole line.
  memcpy(line + programLength + 1, quoted, quotedLength + 1);
  return startOrReport(view, HAND_OFF_COMMAND, line, path);
}

int handOffCurrentFile(View* view, HandOffTarget target) {
  const char* path = fileForHandOff(view);
  // fileForHandOff has already set the status message.
  if (!path) return RESULT_REPORTED;
  switch (target) {
    case HAND_OFF_TO_NOTEPAD:
      return openInNotepad(view, path);
    case HAND_OFF_TO_ASSOCIATED:
      // The path goes unquoted here, since the target is the file itself and not a command line.
      return startOrReport(view, HAND_OFF_ASSOCIATED, path, path);
    case HAND_OFF_TO_FOLDER: {
      char folder[HAND_OFF_LINE_SIZE];
      folderOfPath(path, folder, (int32_t)sizeof(folder));
      if (!folder[0]) {
        view->showStatusf("no folder known for: %s", path);
        return RESULT_REPORTED;
      }
      return startOrReport(view, HAND_OFF_FOLDER, folder, folder);
    }
    case HAND_OFF_TO_EDITOR: {
      const char* editorTemplate = vlConfig.getString(OPT_RUN_EDITOR);
      char line[HAND_OFF_LINE_SIZE];
      // Checked before expanding, because expandFileTemplate reads the template without a null
      // check and would turn an empty one into a line holding just the file name.
      if (!editorTemplate || !editorTemplate[0]) {
        view->setStatus("no external editor set (runeditor).", true, false);
        return RESULT_REPORTED;
      }
      if (!expandFileTemplate(editorTemplate, path, line, (int32_t)sizeof(line))) {
        view->showStatusf("cannot pass this name to the editor: %s", path);
        return RESULT_REPORTED;
      }
      return startOrReport(view, HAND_OFF_COMMAND, line, path);
    }
  }
  // Reached only with a value that is none of the four targets.
  return RESULT_NOTHING_DONE;
}
