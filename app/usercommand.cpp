// User commands: the expansion of a template over its context record, and
// the actions it runs on a view (see usercommand.h).
#include "app/usercommand.h"

#include <cstdio>
#include <cstdlib>
#include <cstring>

#include "app/extcommand.h"
#include "app/mouse.h"
#include "editor/editor.h"
#include "editor/recentedit.h"
#include "lib/basic.h"
#include "lib/charclass.h"
#include "lib/cmdquote.h"
#include "lib/osfile.h"
#include "lib/paths.h"
#include "lib/port.h"
#include "lib/result.h"
#include "lib/tables.h"
#include "lib/tokenreader.h"
#include "settings/config.h"
#include "settings/messagelog.h"
#include "settings/optiontable.h"
#include "text/clipboard.h"
#include "text/filemonitor.h"
#include "text/loadcore.h"
#include "text/loadhooks.h"
#include "text/reload.h"
#include "text/textblock.h"
#include "text/textstore.h"
#include "text/viewtimers.h"
#include "view/jumps.h"
#include "view/screen.h"
#include "view/inputstate.h"
#include "view/typing.h"
#include "view/view.h"
#include "view/viewset.h"

// Turns a command template into text and carries out one action with it. tryUserKey finds the
// block for a pressed key and feeds its lines through parseUserCommandLine to runUserCommand,
// which collects the view's state in a context, has expandUserCommand fill a static buffer, picks
// the target view and switches on the action. The action also decides here how inserted values are
// quoted, because a program, the interpreter and parseCommandParameter each split their line
// differently. Failures come back as RESULT_REPORTED when already logged, or as
// RESULT_MISSING_INPUT with a reason that runUserCommand displays.
PlaceholderQuoting quotingForAction(int32_t action) {
  switch (action) {
    case USER_ACTION_RUN:
    case USER_ACTION_RUN_AND_WAIT: return QUOTE_FOR_PROGRAM;
    case USER_ACTION_INTERPRETER: return QUOTE_FOR_INTERPRETER;
    case USER_ACTION_RELOAD:
    case USER_ACTION_MONITOR: return QUOTE_AS_PARAMETER;
    default: return QUOTE_AS_TEXT;
  }
}

// ---- the expansion ----------------------------------------------------------------------

namespace {

// The expansion's writer: the buffer, the template position and how values go in.
struct Expander {
  UserCommandExpansion* out;
  PlaceholderQuoting quoting;
  // Lets appendValue look at the character before a placeholder without reading in front of the
  // template.
  const char* templateStart;
  // Once set it stays set: appendRaw adds nothing more, and the main loop ends the expansion after
  // the current step.
  bool overflow;
  bool noText;   // a value had no text at all (not even an empty one)

  // Counts characters without the terminator, for which the text buffer has one more byte.
  int32_t room() const { return USER_COMMAND_TEXT_LIMIT - out->length; }

  // Appends the whole piece or nothing, so a value is not cut in the middle, and keeps the text
  // terminated after each step.
  void appendRaw(const char* text, int32_t n) {
    if (overflow || n > room()) {
      overflow = true;
      return;
    }
    memcpy(out->text + out->length, text, (size_t)n);
    out->length += n;
    out->text[out->length] = '\0';
  }

  // A value at *cursor (the placeholder already consumed). outside: the
  // value is outside text, made one argument for its reader.
  void appendValue(const char*& cursor, const char* placeholderStart, const char* value, bool outside) {
    // Null and empty differ: null ends the expansion with an error, while an empty value is valid
    // and adds nothing.
    if (!value) {
      noText = true;
      return;
    }
    if (!outside || quoting == QUOTE_AS_TEXT) {
      appendRaw(value, (int32_t)strlen(value));
      return;
    }
    // True when quotes stand directly on both sides of the placeholder, as in "$curfile" written
    // with its quotes. In "$curpath\log" the next character is a backslash, so the value doesn't
    // count as quoted.
    bool quotedInTemplate = placeholderStart > templateStart && placeholderStart[-1] == '"' && *cursor == '"';
    if (quoting == QUOTE_AS_PARAMETER) {
      // Matches what parseCommandParameter can read: C:\My Files\a.txt gets quotes because of its
      // blank, C:\a.txt stays bare. A value that contains a quote gets none, as the first inner
      // quote would end the parameter.
      bool needsQuotes = !quotedInTemplate && strpbrk(value, " \t") && !strchr(value, '"');
      if (needsQuotes) appendRaw("\"", 1);
      appendRaw(value, (int32_t)strlen(value));
      if (needsQuotes) appendRaw("\"", 1);
      return;
    }
    // Has to come before the interpreter branch, which would otherwise take the template's opening
    // quote away.
    if (!value[0]) return;   // an empty value adds nothing (inside template quotes: "")
    int32_t flags = 0;
    if (quoting == QUOTE_FOR_INTERPRETER) {
      flags = ARGUMENT_FOR_INTERPRETER;
      if (quotedInTemplate) {
        // The template's quotes would let the interpreter read '%' and keep
        // the escapes: the value brings escaped quotes of its own instead.
        out->length--;
        out->text[out->length] = '\0';
        // Steps over the template's closing quote, so that the main loop does not copy it after
        // the value's own.
        cursor++;
      }
    } else if (quotedInTemplate) {
      // The template's quotes stay in place here, so the value must be escaped for a position
      // inside them.
      flags = ARGUMENT_INSIDE_QUOTES;
    }
    if (overflow) return;
    // The size passed includes the terminator, hence the + 1 on the character limit.
    if (!appendCommandArgument(out->text, &out->length, USER_COMMAND_TEXT_LIMIT + 1, value, flags)) overflow = true;
  }
};

// The part after the relative name's last '.', null when it has no '.'
// after its first character.
const char* extensionDot(const char* name) {
  const char* dot = strrchr(name, '.');
  // "a.tar.gz" gives ".gz"; ".profile" gives null, since its dot is the first character and the
  // name counts as having no extension.
  return dot && dot > name ? dot : nullptr;
}

// The length of the directory part for "$curpath": up to the last '\', or
// up to and including the last ':'; -1 when there is neither.
int32_t directoryLength(const char* name) {
  // "C:\src\a.c" gives 6, which is "C:\src" without the final backslash; "C:a.c" gives 2 and keeps
  // the colon, because "C" alone would name something else; "a.c" gives -1.
  const char* backslash = strrchr(name, '\\');
  if (backslash) return (int32_t)(backslash - name);
  const char* colon = strrchr(name, ':');
  if (colon) return (int32_t)(colon - name) + 1;
  return -1;
}

// The first line of a text, into out.
void copyFirstLine(const char* text, char* out, int32_t size) {
  size_t length = strcspn(text, "\r\n");
  // Too long a line is cut to leave room for the terminator.
  if ((int64_t)length > size - 1) length = (size_t)(size - 1);
  memcpy(out, text, length);
  out[length] = '\0';
}

// The last run of letters and digits of a text.
void copyLastWord(const char* text, char* out, int32_t size) {
  // Walks back from the end, first over trailing punctuation and then over the word: "call
  // foo(bar);" gives "bar". A text without letters or digits gives an empty string, and too long a
  // word loses its end.
  const char* end = text + strlen(text);
  while (end > text && !isLetterOrDigit((unsigned char)end[-1])) end--;
  const char* start = end;
  while (start > text && isLetterOrDigit((unsigned char)start[-1])) start--;
  int32_t length = (int32_t)(end - start);
  if (length > size - 1) length = size - 1;
  memcpy(out, start, (size_t)length);
  out[length] = '\0';
}

// Logs the message with the template as a note and returns the code that tells the caller not to
// report again.
int reportExpansionError(const char* message, const char* templateText) {
  logError("%s", message);
  logMessage("[note] %s", templateText);
  return RESULT_REPORTED;
}

}  // namespace

// Scans the template once from left to right. Inserted values are not scanned again, so a '$'
// within a file name stays as it is. Names match as prefixes in the order of the tests; a new
// placeholder that begins with an existing name must be tested before it.
int expandUserCommand(const UserCommandContext& context, const char* templateText, int32_t flags,
                      PlaceholderQuoting quoting, UserCommandExpansion* out) {
  // Also clears missingReason and usedMouseText, which the static record of runUserCommand would
  // carry over from the previous run.
  memset(out, 0, sizeof(*out));
  // A quoted template: it starts after its quote, \" is a quote, and the
  // next other quote ends it.
  static char unquoted[USER_COMMAND_BUFFER_SIZE];
  // Points either to the caller's template or to the static copy, which the next call with a
  // quoted template overwrites.
  const char* source = templateText;
  if ((flags & USER_COMMAND_QUOTED_TEMPLATE) && templateText[0] == '"') {
    int32_t n = 0;
    for (const char* p = templateText + 1; *p && *p != '"' && n < USER_COMMAND_BUFFER_SIZE - 1; p++) {
      // Drops the backslash of \" and lets the quote through without ending the template; a
      // backslash before another character is kept. A missing closing quote is accepted, and the
      // text then runs to its end.
      if (p[0] == '\\' && p[1] == '"') p++;
      unquoted[n++] = *p;
    }
    unquoted[n] = '\0';
    source = unquoted;
  }

  // The derived names work on an empty string when there is no file; $curfile below passes the
  // pointer itself and so ends in the error for a missing text.
  const char* name = context.currentFile ? context.currentFile : "";
  const char* relative = getPathNamePart(name);
  const char* dot = extensionDot(relative);
  char number[32];
  char clipLine[USER_COMMAND_BUFFER_SIZE];
  // The start must be source and not templateText, because the placeholder positions point into
  // the unquoted copy if there is one.
  Expander w = {out, quoting, source, false, false};

  const char* cursor = source;
  while (*cursor) {
    // Asks for a reserve before each step, even for a single plain character, so the error can
    // come shortly before the buffer is full.
    if (w.room() < USER_COMMAND_STEP_ROOM) return reportExpansionError("buffer overflow in user command:", templateText);
    const char* start = cursor;
    // Tested first, so that "$$curfile" yields the plain text "$curfile": the pair becomes one '$'
    // and the rest no longer starts with one.
    if (consumePrefix(cursor, "$$")) {
      w.appendRaw("$", 1);
    } else if (consumePrefix(cursor, "$findmask")) {
      w.appendValue(cursor, start, context.findMask, true);
    } else if (consumePrefix(cursor, "$pathmask")) {
      w.appendValue(cursor, start, context.pathMask, true);
    } else if (consumePrefix(cursor, "$relfile")) {
      w.appendValue(cursor, start, relative, true);
    } else if (consumePrefix(cursor, "$fnbase")) {
      char base[USER_COMMAND_BUFFER_SIZE];
      // The size counts the terminator: for "a.tar.gz" the dot is at 5, six bytes are copied and
      // the result is "a.tar". Without a dot the whole name is the base.
      copyString(base, relative, dot ? (long)(dot - relative) + 1 : (long)sizeof(base));
      w.appendValue(cursor, start, base, true);
    } else if (consumePrefix(cursor, "$fnext")) {
      // A name without an extension gives an empty value, which is allowed, and not null.
      w.appendValue(cursor, start, dot ? dot + 1 : "", true);
    } else if (consumePrefix(cursor, "$curfile")) {
      w.appendValue(cursor, start, context.currentFile, true);
    } else if (consumePrefix(cursor, "$absfile")) {
      char absolute[USER_COMMAND_BUFFER_SIZE * 2];
      // Joins without a separator, relying on the working directory to end with a backslash as
      // readWorkingDirectory leaves it: "C:\work\" and "src\a.c" give "C:\work\src\a.c".
      snprintf(absolute, sizeof(absolute), "%s%s", isAbsolutePath(name) ? "" : context.workingDirectory, name);
      w.appendValue(cursor, start, absolute, true);
    } else if (consumePrefix(cursor, "$linenum")) {
      if (context.editing) {
        // An editorLine of 8 gives 7, and 1 as well as 2 give 1. The mouse branch goes down to 0
        // instead, so a command can see that the mouse is above the text.
        int32_t line = context.editorLine - 1;
        snprintf(number, sizeof(number), "%d", line < 1 ? 1 : line);
      } else {
        // The block's first lines are its record header: a line above the
        // text (the file-name line) counts 0, never a negative number.
        int32_t line = context.mouseLineInFile - 1;
        snprintf(number, sizeof(number), "%lu", (unsigned long)(line < 0 ? 0 : line));
      }
      // Numbers go in without quoting, since digits need none in any of the modes.
      w.appendRaw(number, (int32_t)strlen(number));
    } else if (consumePrefix(cursor, "$colnum")) {
      // While editing, this is the column as seen in the line: screen column 4 with a horizontal
      // offset of 10 gives 15. $colraw takes the editor's own column instead; with the mouse both
      // give the same value.
      int32_t column = context.editing ? context.editorScreenColumn + context.horizontalOffset + 1 : context.mouseColumn;
      snprintf(number, sizeof(number), "%lu", (unsigned long)column);
      w.appendRaw(number, (int32_t)strlen(number));
    } else if (consumePrefix(cursor, "$colraw")) {
      int32_t column = context.editing ? context.editorColumn : context.mouseColumn;
      snprintf(number, sizeof(number), "%lu", (unsigned long)column);
      w.appendRaw(number, (int32_t)strlen(number));
    } else if (consumePrefix(cursor, "$curpath")) {
      char folder[USER_COMMAND_BUFFER_SIZE];
      int32_t length = directoryLength(name);
      // A name without a directory part stands for the current directory.
      if (length < 0) copyString(folder, ".", sizeof(folder));
      else copyString(folder, name, (long)length + 1);
      w.appendValue(cursor, start, folder, true);
    } else if (consumePrefix(cursor, "$abspath")) {
      char folder[USER_COMMAND_BUFFER_SIZE * 2];
      bool absolute = isAbsolutePath(name);
      int32_t length = directoryLength(name);
      // Starts with the working directory for a relative name and with nothing for an absolute
      // one. "src\a.c" becomes "C:\work\src", while a bare "a.c" leaves "C:\work\" with its final
      // backslash.
      copyString(folder, absolute ? "" : context.workingDirectory, sizeof(folder));
      size_t used = strlen(folder);
      if (length >= 0) copyString(folder + used, name, (long)length + 1);
      else if (absolute) copyString(folder + used, ".", (long)(sizeof(folder) - used));
      w.appendValue(cursor, start, folder, true);
    } else if (consumePrefix(cursor, "$repsrc")) {
      // Not having a source is the user's situation rather than a broken template, so it returns a
      // reason for the status line and logs nothing here.
      if (!context.repeatSource) {
        out->missingReason = "no replace source is set";
        return RESULT_MISSING_INPUT;
      }
      w.appendValue(cursor, start, context.repeatSource, true);
    } else if (consumePrefix(cursor, "$repdst")) {
      if (!context.repeatDestination) {
        out->missingReason = "no replace destination is set";
        return RESULT_MISSING_INPUT;
      }
      w.appendValue(cursor, start, context.repeatDestination, true);
    } else if (consumePrefix(cursor, "$mouseword") || consumePrefix(cursor, "$mouseline")) {
      // Both names share their first six characters; index 6 holds the 'w' of "word" or the 'l' of
      // "line".
      bool wholeLine = start[6] == 'l';
      // Stands unless the callback replaces it, so missingReason has a text even when no callback
      // is set.
      const char* reason = "cursor outside text";
      const char* text = context.markMouseText ? context.markMouseText(context.owner, wholeLine, &reason) : nullptr;
      if (!text) {
        out->missingReason = reason;
        return RESULT_MISSING_INPUT;
      }
      // Tells the caller that a marker was set in the view while reading, and that it has to be
      // removed again.
      out->usedMouseText = true;
      // A whole line may begin with the store's record prefix, which is not part of the text
      // proper and is skipped. A single word is left as it is.
      if (wholeLine && context.recordPrefix && context.recordPrefix[0] &&
          !strncmp(text, context.recordPrefix, strlen(context.recordPrefix)))
        text += strlen(context.recordPrefix);
      w.appendValue(cursor, start, text, true);
    } else if ((flags & USER_COMMAND_CLIPBOARD) &&
               (consumePrefix(cursor, "$clipline") || consumePrefix(cursor, "$strip(clipline)"))) {
      // Reached just with USER_COMMAND_CLIPBOARD; without that flag the two names go through the
      // last branch and stay in the text literally.
      const char* text = context.readClipboard ? context.readClipboard(context.owner) : nullptr;
      if (!text) return reportExpansionError("command failed, no text found in clipboard:", templateText);
      // Index 1 is 's' for $strip(clipline) and 'c' for $clipline. With strip, a first line "see
      // main.cpp" is reduced to "cpp", the last run of letters and digits.
      bool strip = start[1] == 's';
      char line[USER_COMMAND_BUFFER_SIZE];
      copyFirstLine(text, line, (int32_t)sizeof(line));
      if (strip) copyLastWord(line, clipLine, (int32_t)sizeof(clipLine));
      else copyString(clipLine, line, sizeof(clipLine));
      if (traceMode) logMessage(strip ? "use.2: \"%s\"" : "use.1: \"%s\"", clipLine);
      w.appendValue(cursor, start, clipLine, true);
    } else {
      // Copies one character, also a '$' that starts no known name: "$foo" comes out as "$foo".
      cursor++;
      w.appendRaw(start, 1);
    }
    // The writer just sets flags; they are checked here once per step, so the branches above need
    // no checks of their own.
    if (w.overflow) return reportExpansionError("buffer overflow in user command:", templateText);
    if (w.noText) return reportExpansionError("internal error in user command:", templateText);
  }
  return RESULT_DONE;
}

// ---- helpers of the actions --------------------------------------------------------------

bool consumePrefix(const char*& cursor, const char* prefix) {
  // Moves the cursor on a match and leaves it untouched otherwise, which is what lets the tests be
  // chained with else-if and ||. The comparison is case sensitive.
  size_t length = strlen(prefix);
  if (strncmp(cursor, prefix, length) != 0) return false;
  cursor += length;
  return true;
}

// Splits the text in place by writing terminators into it, and both results point into it. With
// "C:\My Files\a.txt" in quotes and delay=500 after it, the parameter is the path without quotes
// and the rest is delay=500. The outputs are set on success alone.
bool parseCommandParameter(char* text, const char* commandName, char** outParameter, char** outRest) {
  char* parameter = text;
  char* rest;
  if (parameter[0] == '"') {
    parameter++;
    char* close = strchr(parameter, '"');
    if (!close) {
      logError("missing closing quote on %s command.", commandName);
      return false;
    }
    *close = '\0';
    rest = close + 1;
  } else {
    rest = parameter + strcspn(parameter, " ");
    // Steps on just when a blank was found; at the end of the text the rest stays on the
    // terminator and is an empty string.
    if (*rest) *rest++ = '\0';
  }
  while (*rest == ' ') rest++;
  // Catches an empty text, a pair of quotes with nothing inside, and an unquoted text that starts
  // with a blank.
  if (!parameter[0]) {
    logError("missing parameter after %s command.", commandName);
    return false;
  }
  *outParameter = parameter;
  *outRest = rest;
  return true;
}

// ---- the view's context ----------------------------------------------------------------------

namespace {

// Kept below NAME_SIZE so that the backslash added by readWorkingDirectory fits: 4086 characters,
// the backslash and the terminator take 4088 of 4096 bytes.
const int32_t WORKING_DIRECTORY_CHARS = 4086;
const int32_t NAME_SIZE = 4096;
const int32_t USER_COMMAND_STATUS_HOLD_MS = 1000;

// What the context's calls reach: the view, and the clipboard text read
// for this run (freed after it).
struct ContextOwner {
  View* view;
  // Null until a placeholder asks for the clipboard; runUserCommand frees it.
  char* clipboardText;
};

// Marks the word or line in the view as a side effect and returns the marker's own text. The
// pointer serves until the marker changes, and the expansion copies from it at once.
const char* markMouseTextOfView(void* owner, bool wholeLine, const char** outReason) {
  View* view = ((ContextOwner*)owner)->view;
  int rc = view->markWordUnderMouse(wholeLine, false);
  if (rc == RESULT_DONE) return view->wordMarker.text;
  *outReason = rc == MARK_NOT_ON_TEXT ? "cursor outside text" : "no word under cursor selected";
  return nullptr;
}

const char* readClipboardOfView(void* owner) {
  ContextOwner* o = (ContextOwner*)owner;
  // Reads the clipboard at the first request, so commands without such a placeholder don't touch
  // it and several placeholders in one template see the same text.
  if (!o->clipboardText) {
    int32_t rc = 0;
    num size = 0;
    o->clipboardText = clipboard.getText(&rc, false, &size, false);
  }
  return o->clipboardText;
}

// The current file of a run: the name under the mouse, else the edited
// text's, else the workspace path; in Linux mode with '/' for '\'.
void chooseCurrentFile(View* view, char* out, int32_t size) {
  // The result may be an empty string when none of the sources has a name; the later sources are
  // asked only while it is still empty.
  copyString(out, view->hover.currentFile, size);
  if (!out[0] && view->isEditing() && view->editor->getBlock() && view->editor->getBlock()->getFileName())
    copyString(out, view->editor->getBlock()->getFileName(), size);
  if (!out[0] && vlConfig.hasWorkspacePath()) copyString(out, vlConfig.getWorkspacePath(), size);
  if (liveConfig.linuxMode) {
    size_t length = strlen(out);
    // Removes one trailing blank before the separators are converted.
    if (length > 0 && out[length - 1] == ' ') out[length - 1] = '\0';
    for (char* p = out; *p; p++)
      if (*p == '\\') *p = '/';
  }
}

void readWorkingDirectory(char* out, int32_t size) {
  // If the directory can't be read, the result is a lone backslash, added below.
  if (!readCurrentDir(out, WORKING_DIRECTORY_CHARS + 1)) out[0] = '\0';
  size_t length = strlen(out);
  // A root such as "C:\" already ends with a backslash and doesn't get a second one.
  if ((length == 0 || out[length - 1] != '\\') && (int32_t)length + 1 < size) {
    out[length] = '\\';
    out[length + 1] = '\0';
  }
}

// The neighbours wrap around: right of the last view comes view 1, left of the first comes view
// viewCount. Index selectors count from USER_TARGET_FIRST_INDEX, which is view 1. An unknown
// selector gives null, which the caller reports.
View* chooseTarget(View* view, int32_t selector) {
  if (selector == USER_TARGET_SELF) return view;
  if (selector == USER_TARGET_RIGHT) return view->rview() ? view->rview() : viewByNumber(1);
  if (selector == USER_TARGET_LEFT) return view->lview() ? view->lview() : viewByNumber(viewCount);
  if (selector >= USER_TARGET_FIRST_INDEX && selector <= USER_TARGET_LAST_INDEX)
    return viewByNumber(selector - USER_TARGET_FIRST_INDEX + 1);
  return nullptr;
}

void redrawForHighlights(View* target) {
  if (target->usesLocalHighlights()) target->composeAndRedraw(4510501);
  else View::redrawAllViews(false);
}

// Adds the entry "colour text" to the target's highlight list, or (with
// removeWhenPresent) takes it away when it is there.
int toggleHighlightWord(View* target, const char* text, const char* colour, bool removeWhenPresent) {
  char entry[USER_COMMAND_BUFFER_SIZE * 2];
  snprintf(entry, sizeof(entry), "%s %s", colour, text);
  StringTable* list = target->getHighlightWords();
  if (!list) return RESULT_REPORTED;
  // The entry includes its colour, so the same word in two colours makes two entries, and a toggle
  // removes just the one with the given colour.
  int32_t index = list->find(entry);
  // Adding an entry that is there already succeeds without creating a duplicate.
  if (index >= 0) return removeWhenPresent ? list->removeEntry(index) : RESULT_DONE;
  return list->addEntry(entry) == 0 ? RESULT_DONE : RESULT_REPORTED;
}

// Actions 10 and 11: a colour word, then the text between two equal delimiters.
int markWords(View* target, const char* text, bool toggle) {
  // Expects for example: blue "foo bar". The first character after the colour is the delimiter,
  // whatever it is, so /foo bar/ works too.
  const char* cursor = text;
  char colour[USER_COMMAND_COLOUR_CHARS + TOKEN_RESERVE + 1];
  char delimiterFound = 0;
  if (readToken(cursor, colour, (int)sizeof(colour), " \t", &delimiterFound) != 0) {
    logError("wrong mark syntax: %s", text);
    return RESULT_REPORTED;
  }
  while (*cursor == ' ' || *cursor == '\t') cursor++;
  if (!*cursor) return RESULT_REPORTED;
  char delimiter = *cursor;
  // Looks for the last occurrence, so the delimiter may appear within the text. The search starts
  // behind the opening one, which therefore can't be taken for the closing one.
  const char* last = strrchr(cursor + 1, delimiter);
  if (!last) {
    logError("missing \"%c\" delimiter after: %s", delimiter, cursor);
    logMessage("[note] if %c is not a delimiter, add \"\" quotes like:", delimiter);
    logMessage("[note] \"%s\"", cursor);
    return RESULT_REPORTED;
  }
  // Typical of a text without delimiters: in "red foo of x" the 'f' is taken as delimiter, its
  // last occurrence is in "of", and " x" is left over. The notes suggest adding quotes.
  if (last[1]) {
    logError("unexpected text after \"%c\" delimiter: %s", delimiter, last + 1);
    logMessage("[note] if %c is not a delimiter, add \"\" quotes like:", delimiter);
    logMessage("[note] \"%s\"", cursor);
    return RESULT_REPORTED;
  }
  // "any" is accepted although it is no colour name; an attribute of 0 means that the name is
  // unknown.
  if (strcmp(colour, "any") != 0 && colorNameToAttribute(colour) == 0) {
    logError("no such color: \"%s\"", colour);
    return RESULT_REPORTED;
  }
  char word[USER_COMMAND_BUFFER_SIZE];
  // The distance between the delimiters is the text's length plus one, just the size that
  // copyString needs: for "foo" in quotes it is 4.
  copyString(word, cursor + 1, (long)(last - cursor));
  int rc = toggleHighlightWord(target, word, colour, toggle);
  redrawForHighlights(target);
  return rc == RESULT_DONE ? RESULT_DONE : RESULT_REPORTED;
}

// Action 18: the text whose name matches, at its top or bottom.
int jumpToText(View* view, View* target, const char* text, const char* parameter) {
  TextBlock* block = view->load.store ? view->load.store->findJumpTarget(&view->load, text, 0, view->search.state.topLine) : nullptr;
  if (!block) {
    view->showStatusf("no matching file: \"%s\"", text);
    return RESULT_REPORTED;
  }
  int32_t top;
  if (parameter && !strncmp(parameter, "-bottom", 7)) {
    top = block->endLine - target->rows + 5;
    if (top < block->firstLine) top = block->firstLine;
  } else {
    // Leaves the focus offset above the first line; clampLine then corrects a top that falls
    // outside the lines.
    top = block->firstLine - target->getFocusOffset();
  }
  target->search.state.topLine = target->clampLine(top);
  target->composeAndRedraw(4510502);
  return RESULT_DONE;
}

// Action 50: a file, then "delay=", "maxwait=", "deep" and "show=".
int startMonitor(View* target, char* text) {
  // Reads for example: C:\log\app.txt delay=500 show=bottom. The options are stored in the
  // configuration as they are read, so one that is left out keeps its earlier value, and those
  // before a faulty word have already taken effect when the command is refused.
  char* file = nullptr;
  char* rest = nullptr;
  if (!parseCommandParameter(text, "monitor", &file, &rest)) return RESULT_REPORTED;
  while (*rest) {
    char* word = rest;
    rest += strcspn(rest, " ");
    if (*rest) *rest++ = '\0';
    while (*rest == ' ') rest++;
    // A second pointer for consumePrefix to move; word keeps the whole option for the messages.
    const char* value = word;
    if (consumePrefix(value, "delay=")) {
      liveConfig.fileMonitorDelay = (int32_t)atol(value);
    } else if (consumePrefix(value, "maxwait=")) {
      liveConfig.fileMonitorWait = (int32_t)atol(value);
    } else if (!strcmp(word, "deep")) {
      fileMonitorDeepCheck = 1;
    } else if (consumePrefix(value, "show=")) {
      if (strcmp(value, "top") != 0 && strcmp(value, "bottom") != 0) {
        logError("wrong show parameter after monitor: \"%s\"", value);
        logMessage("[note] ... only \"top\" and \"bottom\" are supported.");
        return RESULT_REPORTED;
      }
      copyString(liveConfig.fileMonitorOptions, value, USER_COMMAND_SHOW_CHARS + 1);
    } else {
      logError("unexpected text after monitor command:");
      logMessage("[note] %s", word);
      return RESULT_REPORTED;
    }
  }
  target->startFileMonitor(file, liveConfig.fileMonitorDelay);
  target->setStatusExpiry(liveConfig.fileMonitorWait);
  target->showStatusf("monitor: %s (%d,%d)", file, (int)liveConfig.fileMonitorDelay, (int)liveConfig.fileMonitorWait);
  return RESULT_DONE;
}

void unmaximizeAllViews() {
  for (int32_t i = 0; i < viewCount; i++)
    if (views[i] && views[i]->isMaximized()) views[i]->toggleMaximize(true);
}

}  // namespace

// The reason goes to the log and to the view's status line, where it is held for a second.
void userCommandError(View* view, const char* text) {
  view->setStatusExpiry(USER_COMMAND_STATUS_HOLD_MS);
  logError("%s", text);
  copyString(view->status.statusText, text, STATUS_TEXT_SIZE);
  view->redraw();
}

// Works in a fixed order: context, expansion, marker, target, action. The expansion is static and
// text points into it until the last log line, so a nested call would replace the text of the
// outer one.
int runUserCommand(View* view, const char* templateText, int32_t action, int32_t target, bool* outMarkerArmed,
                   int32_t flags, const char* parameter) {
  static UserCommandExpansion expansion;
  char name[NAME_SIZE];
  char workingDirectory[NAME_SIZE];
  chooseCurrentFile(view, name, NAME_SIZE);
  readWorkingDirectory(workingDirectory, NAME_SIZE);

  UserCommandContext context;
  // Fields not set below stay null or zero, which the expansion takes as "not available".
  memset(&context, 0, sizeof(context));
  context.findMask = view->search.state.findExpr.maskText;
  context.pathMask = view->search.state.pathMask;
  context.currentFile = name;
  context.workingDirectory = workingDirectory;
  context.editing = view->isEditing();
  // The editor is read just while editing; otherwise its fields stay zero and the expansion uses
  // the mouse values.
  if (context.editing) {
    context.editorLine = view->editor->line;
    context.editorScreenColumn = view->editor->getScreenColumn(true, false);
    context.editorColumn = view->editor->column;
  }
  context.horizontalOffset = view->search.state.horizontalOffset;
  context.mouseLineInFile = view->hover.mouseLineInFile;
  context.mouseColumn = view->hover.mouseColumn;
  // Null makes $repsrc end with its reason in the status line, rather than putting stale or empty
  // text into the command.
  context.repeatSource = recentEdit.hasSource() ? recentEdit.source : nullptr;
  context.repeatDestination = recentEdit.hasReplacement() ? recentEdit.replacement : nullptr;
  if (view->load.store && view->load.shortPrefix) context.recordPrefix = view->load.store->getRecordPrefixText();
  context.markMouseText = markMouseTextOfView;
  context.readClipboard = readClipboardOfView;
  ContextOwner owner = {view, nullptr};
  context.owner = &owner;

  int rc = expandUserCommand(context, templateText, flags, quotingForAction(action), &expansion);
  // Freed before the result is looked at, so that the error returns below release it too. The
  // expansion holds a copy of what it used.
  free(owner.clipboardText);
  // This is the one failure not yet reported; the others were logged during the expansion.
  if (rc == RESULT_MISSING_INPUT) {
    userCommandError(view, expansion.missingReason);
    return RESULT_MISSING_INPUT;
  }
  if (rc != RESULT_DONE) return RESULT_REPORTED;
  if (expansion.usedMouseText) {
    // The marker normally stays for wordShowTime as feedback on what was picked. For the two
    // highlight actions it goes at once, since the word gets its highlight in the same place.
    bool mayFlash = action != USER_ACTION_ADD_HIGHLIGHT && action != USER_ACTION_TOGGLE_HIGHLIGHT;
    if (mayFlash && liveConfig.wordShowTime > 0) {
      port.setTimer(view->load.window, VIEW_TIMER_WORD_MARKER, liveConfig.wordShowTime);
      if (outMarkerArmed) *outMarkerArmed = true;
    } else {
      view->clearWordMarker();
    }
  }
  char* text = expansion.text;

  // Another view could be covered by a maximized one, so a command aimed at it first returns the
  // views to their normal size. A command for the view itself leaves them alone.
  if (target > USER_TARGET_SELF && viewCount > 1) unmaximizeAllViews();
  View* into = chooseTarget(view, target);
  if (!into) {
    logMessage("[error] no target window available to execute command.");
    return RESULT_REPORTED;
  }
  showViewWithoutActivating(into);

  int32_t result = 0;
  switch (action) {
    case USER_ACTION_FIND_MASK: (void)into->setFindMask(text, false); break;   // the intro text refuses it silently
    case USER_ACTION_PATH_MASK: into->setPathMask(text, false); break;
    case USER_ACTION_RUN:
    case USER_ACTION_RUN_AND_WAIT:
      // The runner explains a failed start in its box; the log line follows either way.
      (void)runExternalCommand(view, text, &result, action == USER_ACTION_RUN_AND_WAIT, false);
      break;
    case USER_ACTION_INFO_BOX: (void)port.messageBox(MESSAGE_BOX_INFO, "info", text); break;   // OK only
    case USER_ACTION_BLUE_STATUS: into->showBlueStatus(text, true); break;
    case USER_ACTION_INTERPRETER: {
      // The interpreter strips the first and the last quote of its line:
      // the whole command goes in a pair of its own.
      static char wrapped[USER_COMMAND_BUFFER_SIZE + 2];
      // A command such as "a b.exe" "c" becomes ""a b.exe" "c"", and after the interpreter has
      // removed the outer pair the inner quotes are intact. The buffer has two bytes more for that
      // pair.
      snprintf(wrapped, sizeof(wrapped), "\"%s\"", text);
      result = port.process.runInterpreter(wrapped);
      break;
    }
    case USER_ACTION_RELOAD: {
      char* file = nullptr;
      char* rest = nullptr;
      // Cuts text in place at the end of the file name. The quotes that QUOTE_AS_PARAMETER put
      // around a name with blanks are removed here.
      if (!parseCommandParameter(text, "reload", &file, &rest)) return RESULT_REPORTED;
      (void)into->reloadScan(RELOAD_NO_TIME_LIMIT, file, nullptr, 0, false);   // the reload reports its own outcome
      break;
    }
    case USER_ACTION_ACTIVATE:
      dispatchPendingMessages();
      into->activate(false);
      break;
    case USER_ACTION_CLIPBOARD:
      if (clipboard.putText(text) != 0) return logError("failed to write to clipboard") + RESULT_REPORTED;
      break;
    case USER_ACTION_ADD_HIGHLIGHT:
    case USER_ACTION_TOGGLE_HIGHLIGHT:
      if (markWords(into, text, action == USER_ACTION_TOGGLE_HIGHLIGHT) != RESULT_DONE) return RESULT_REPORTED;
      break;
    case USER_ACTION_CLEAR_HIGHLIGHTS:
      // The redraw follows even when the view has no list.
      if (StringTable* list = into->getHighlightWords()) list->reset();
      redrawForHighlights(into);
      break;
    case USER_ACTION_FILTER_VIEW:
      // "on" does nothing when a filter is already active, and any other text, also an empty one,
      // means off. So repeating the command doesn't flip the view back.
      if (!strcmp(text, "on")) {
        if (into->getFilterMode(true) == FILTER_MODE_NONE) into->toggleFilterView();
      } else if (into->getFilterMode() != FILTER_MODE_NONE) {
        into->toggleFilterMode(FILTER_MODE_FILTERED, false, 4510503);
      }
      break;
    case USER_ACTION_JUMP:
      if (jumpToText(view, into, text, parameter) != RESULT_DONE) return RESULT_REPORTED;
      break;
    case USER_ACTION_LOAD: (void)into->loadTexts(text, 0, nullptr); break;   // the load reports its own outcome
    case USER_ACTION_APPEND: (void)into->loadTexts(text, LOAD_APPEND, nullptr); break;
    case USER_ACTION_FILE_REF_TEMPLATE: into->setFileRefTemplate(text); break;
    case USER_ACTION_MONITOR:
      if (startMonitor(into, text) != RESULT_DONE) return RESULT_REPORTED;
      break;
    default:
      // The template's text is not passed on to a command id. An unknown action below that range
      // does nothing and still counts as done.
      if (action >= USER_ACTION_COMMAND_IDS) (void)into->executeCommand(action, 0, 0);   // the command reports itself
      break;
  }
  const char* more = strlen(text) > 40 ? "..." : "";
  if (action == USER_ACTION_RUN) logMessage("[blue] %.80s%s ", text, more);
  // These two actions wait for the program, so its result can be logged with the command.
  if (action == USER_ACTION_RUN_AND_WAIT || action == USER_ACTION_INTERPRETER)
    logMessage("[blue] %.80s%s [%ld] ", text, more, (long)result);
  return RESULT_DONE;
}

// ---- "on key" blocks -------------------------------------------------------------------------

namespace {

struct UserCommandVerb {
  const char* word;
  int32_t action;
};

// The verbs of a block's command lines.
const UserCommandVerb verbs[] = {
    {"find", USER_ACTION_FIND_MASK},     {"path", USER_ACTION_PATH_MASK},
    {"run", USER_ACTION_RUN},            {"runwait", USER_ACTION_RUN_AND_WAIT},
    {"info", USER_ACTION_INFO_BOX},      {"status", USER_ACTION_BLUE_STATUS},
    {"shell", USER_ACTION_INTERPRETER},  {"reload", USER_ACTION_RELOAD},
    {"activate", USER_ACTION_ACTIVATE},  {"copy", USER_ACTION_CLIPBOARD},
    {"mark", USER_ACTION_ADD_HIGHLIGHT}, {"togglemark", USER_ACTION_TOGGLE_HIGHLIGHT},
    {"unmark", USER_ACTION_CLEAR_HIGHLIGHTS}, {"filter", USER_ACTION_FILTER_VIEW},
    {"jump", USER_ACTION_JUMP},          {"load", USER_ACTION_LOAD},
    {"append", USER_ACTION_APPEND},      {"fileref", USER_ACTION_FILE_REF_TEMPLATE},
    {"monitor", USER_ACTION_MONITOR},
};

// The key of a block ("key ctrl+f9 ..."): its name after "key " into out.
bool blockKeyName(const char* block, char* out, int32_t size) {
  // Requires a blank after "key", so a block that starts with "keyboard" is not taken for one.
  if (strncmp(block, "key", 3) != 0 || (block[3] != ' ' && block[3] != '\t')) return false;
  const char* name = block + 3 + strspn(block + 3, " \t");
  size_t length = strcspn(name, " \t\r\n");
  // A name too long for the buffer is refused instead of cut, as a cut name could match the wrong
  // key.
  if ((int32_t)length >= size) return false;
  memcpy(out, name, length);
  out[length] = '\0';
  return true;
}

}  // namespace

bool parseUserCommandLine(const char* line, int32_t* outAction, int32_t* outTarget, const char** outTemplate) {
  // The template result points into the given line, so the line must live as long as it is used.
  // On failure the action and template outputs are left as they were.
  line += strspn(line, " \t");
  *outTarget = USER_TARGET_SELF;
  size_t length = strcspn(line, " \t");
  const char* rest = line + length + strspn(line + length, " \t");
  if (length == 7 && !strncmp(line, "command", 7)) {
    char* end = nullptr;
    long id = strtol(rest, &end, 10);
    // Refuses a missing number and ids below the command range, so "command 3" can't reach one of
    // the numbered actions by accident.
    if (id < USER_ACTION_COMMAND_IDS || end == rest) return false;
    *outAction = (int32_t)id;
    *outTemplate = end + strspn(end, " \t");
    return true;
  }
  for (const UserCommandVerb& verb : verbs) {
    // Comparing the length first keeps "run" and "runwait" apart in both directions.
    if (strlen(verb.word) == length && !strncmp(line, verb.word, length)) {
      *outAction = verb.action;
      *outTemplate = rest;
      return true;
    }
  }
  return false;
}

bool tryUserKey(View* view, const char* eventName) {
  // A CONTROL+key or CONTROL+button between two CONTROL taps spoils the double tap.
  if (ctrlDown) clearControlTap(view->mouse);
  if (!liveConfig.userKeys || !liveConfig.userCommands) return false;
  char wanted[64];
  // The modifiers come in the fixed order alt, ctrl, shift, and the comparison is exact: a block
  // must say "ctrl+shift+f9", since "shift+ctrl+f9" would not match.
  snprintf(wanted, sizeof(wanted), "%s%s%s%s", altDown ? "alt+" : "", ctrlDown ? "ctrl+" : "",
           shiftDown ? "shift+" : "", eventName);
  StringTable* blocks = liveConfig.userCommands;
  for (int32_t i = 0; i < blocks->getCount(); i++) {
    const char* block = blocks->getEntry(i, 4510504);
    char key[64];
    // The first block with this key is used and later ones with the same key are not reached.
    if (!block || !blockKeyName(block, key, (int32_t)sizeof(key)) || strcmp(key, wanted) != 0) continue;
    // The block's command lines follow its first line; remarks are skipped.
    const char* line = strchr(block, '\n');
    while (line) {
      line++;
      // Ends the line at a carriage return as well, so it doesn't become part of the template.
      const char* end = line + strcspn(line, "\r\n");
      char command[USER_COMMAND_BUFFER_SIZE];
      size_t length = (size_t)(end - line);
      if (length >= sizeof(command)) length = sizeof(command) - 1;
      // The line is copied because it needs a terminator and the configuration entry must stay
      // unchanged.
      memcpy(command, line, length);
      command[length] = '\0';
      const char* text = command + strspn(command, " \t");
      if (text[0] && strncmp(text, "//", 2) != 0) {
        int32_t action = 0, target = 0;
        const char* templateText = nullptr;
        // An unknown verb ends the block; the commands before it have already run.
        if (!parseUserCommandLine(text, &action, &target, &templateText)) {
          logError("unknown user command: %s", text);
          break;
        }
        // The clipboard placeholders are enabled for key blocks. A command that fails stops the
        // ones after it, but a program that ends with an error code does not, since that code is
        // just logged.
        if (runUserCommand(view, templateText, action, target, nullptr, USER_COMMAND_CLIPBOARD, nullptr) != RESULT_DONE)
          break;
      }
      line = strchr(line, '\n');
    }
    // The key counts as handled as soon as its block was found, even if one of its commands
    // failed.
    return true;
  }
  return false;
}

// ---- the mouse over the text -------------------------------------------------------------------

bool testMousePosition(View* view, int32_t mode) {
  // The modes get stricter: 0 asks for a row that holds a line, 1 for a column within that line, 3
  // for a character that is not blank. Other values also accept a blank, provided it has text on
  // both sides.
  int32_t x = view->hover.lastMouseX, y = view->hover.lastMouseY;
  // Negative coordinates mean that there is no mouse position, and the size checks protect the two
  // divisions below from a zero.
  if (x < 0 || y < 0 || x >= view->clientW || view->charWidth <= 0 || view->lineHeight <= 0) return false;
  int32_t row = (y - view->textTop) / view->lineHeight;
  int32_t line = view->search.state.topLine + row;
  if (y < view->textTop || line >= view->getLineCount(0)) return false;
  if (mode == 0) return true;
  char text[NAME_SIZE];
  copyString(text, view->getLineText(line, 0), sizeof(text));
  if (x < view->textLeft) return false;
  // With textLeft 10, characters 8 pixels wide and an offset of 20, x = 130 gives column 35. An x
  // left of the text was refused above, for the same rounding reason.
  int32_t column = (x - view->textLeft) / view->charWidth + view->search.state.horizontalOffset;
  int32_t length = (int32_t)strlen(text);
  if (column >= length) return false;
  if (mode == 1) return true;
  if (text[column] != ' ' && text[column] != '\t') return true;
  if (mode == 3) return false;
  int32_t left = column, right = column;
  while (left >= 0 && (text[left] == ' ' || text[left] == '\t')) left--;
  while (right < length && (text[right] == ' ' || text[right] == '\t')) right++;
  // In the indentation left runs down to -1, and behind the last word right reaches length; both
  // cases count as outside the text.
  return left >= 0 && right < length;
}

bool isMouseOnText(View* view, int32_t mode) { return testMousePosition(view, mode); }
