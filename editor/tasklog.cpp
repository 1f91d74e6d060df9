// The task log's line patterns, durations and summary, and its update.
#include "editor/tasklog.h"

#include <cstdio>
#include <cstring>
#include <ctime>

#include "editor/cursorkeys.h"
#include "editor/editor.h"
#include "editor/sessions.h"
#include "lib/basic.h"
#include "lib/fsquery.h"
#include "lib/keymap.h"
#include "lib/result.h"
#include "settings/messagelog.h"
#include "text/clipboard.h"
#include "text/textstore.h"
#include "view/inputstate.h"
#include "view/view.h"

namespace {

const int32_t MINUTES_PER_DAY = 24 * 60;
const int32_t TASK_WORD_LIMIT = 10;
const int32_t DATE_LINE_KEEP = 40;
const int32_t TAG_TASKS = 50;

bool isDigit(char c) { return c >= '0' && c <= '9'; }
// Digits are left out, so a digit ends a task word: in "fix2," the word stops after "fix", and
// taskWordOf then refuses it because no ',' or ':' follows.
bool isWordChar(char c) { return (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z') || c == '_'; }

bool isSpaceOnly(const char* text, int32_t length) {
  // An empty line counts as blank too, and '\r' is accepted so that a carriage return at the
  // line's end is not taken for text.
  for (int32_t i = 0; i < length; i++)
    if (text[i] != ' ' && text[i] != '\t' && text[i] != '\r') return false;
  return true;
}

// The line within the block as a NUL-ended copy.
void copyLine(Editor* editor, int32_t line, char* out, int32_t size) {
  int32_t length = 0;
  const char* text = editor->lineTextInBlock(line, &length);
  // A longer line is cut to fit. That does no harm to the pattern tests, which look only at the
  // first characters.
  if (length > size - 1) length = size - 1;
  memcpy(out, text, (size_t)length);
  out[length] = '\0';
}

void typeText(Editor* editor, const char* text) {
  for (const char* c = text; *c; c++)
    (void)editor->insertChar(*c, INSERT_NO_INDENT);   // a failure is reported there
}

}  // namespace

bool matchesTimePattern(const char* line, const char* pattern) {
  // Only the start of the line is compared, so text after the pattern does not matter. A line that
  // ends before the pattern does is no match.
  for (int32_t i = 0; pattern[i]; i++) {
    char c = line[i], p = pattern[i];
    if (!c) return false;
    switch (p) {
      case 'Y': case 'M': case 'D': case 'h': case 'm':
        if (!isDigit(c)) return false;
        break;
      case 'o': case 'i':
        if (!isDigit(c) && c != '-') return false;
        break;
      default:
        if (c != p) return false;
    }
  }
  return true;
}

int32_t parseHhmm(const char* text) {
  // Nothing is checked here: the caller must have matched four digits first. "0915" gives 9 * 60 +
  // 15 = 555.
  return ((text[0] - '0') * 10 + (text[1] - '0')) * 60 + (text[2] - '0') * 10 + (text[3] - '0');
}

void formatHhmm(int32_t minutes, char* out, int32_t size) {
  // The hours do not wrap at 24, so a sum of 1500 minutes comes out as "2500".
  snprintf(out, (size_t)size, "%02u%02u", (unsigned)(minutes / 60), (unsigned)(minutes % 60));
}

int32_t taskDuration(int32_t fromMinutes, int32_t toMinutes) {
  int32_t minutes = toMinutes - fromMinutes;
  // From 2330 to 0015 is 15 - 1410 = -1395, and a day added makes 45 minutes. Two equal starts
  // give 0, not a whole day.
  return minutes < 0 ? minutes + MINUTES_PER_DAY : minutes;
}

bool taskWordOf(const char* line, char* out, int32_t size) {
  out[0] = '\0';
  if ((int32_t)strlen(line) <= TASK_TEXT_COLUMN) return false;
  const char* word = line + TASK_TEXT_COLUMN;
  int32_t n = 0;
  while (n < TASK_WORD_LIMIT && isWordChar(word[n])) n++;
  // A word of more than ten letters is refused rather than cut, since the character after the
  // tenth is then another letter. The size test keeps room for the terminator.
  if (n == 0 || (word[n] != ',' && word[n] != ':') || n >= size) return false;
  memcpy(out, word, (size_t)n);
  out[n] = '\0';
  // For a break, out still holds the word although the result is false, so callers must go by the
  // result.
  return strcmp(out, "brk") != 0 && strcmp(out, "break") != 0;
}

int updateTaskLog(View* view) { return updateTaskLogAt(view, formatTime((num)time(nullptr), 1)); }

int updateTaskLogAt(View* view, const char* now) {
  bool adding = !shiftDown && !ctrlDown;
  if (commitAllEditors(view, "tasklog") != RESULT_DONE) return RESULT_REPORTED;   // reported there
  TextBlock* block = view->load.store->findJumpTarget(&view->load, TASK_LOG_NAME, 0, 0);
  if (!block) {
    view->setStatus("no tasklog.txt found", true, false);
    return TASK_LOG_NOT_FOUND;
  }
  if (!view->editor) (void)toggleEditor(view, 0, block);   // a refusal leaves no editor: said below
  Editor* editor = view->editor;
  // The editor may have been open on another block already. It is not moved from there; the update
  // ends instead.
  if (!editor || editor->getBlock() != block) {
    view->setStatus("cannot edit tasklog text", true, false);
    return TASK_LOG_NO_EDITOR;
  }
  // At least twelve characters are needed: eight for the date and the four at now + 8 for hhmm.
  // The seconds are not used.
  if (!now || strlen(now) <= 11) {
    logError("int. #21282101");
    return TASK_LOG_NO_TIME;
  }
  char today[9];
  memcpy(today, now, 8);
  today[8] = '\0';

  // The last line with text, and the last date line above it.
  int32_t lastText = -1, lastTextLength = 0, dateLine = -1;
  char dateText[DATE_LINE_KEEP + 1] = "";
  // The search runs upwards, so the first line with text is the last one of the log and the first
  // date found is the latest. A date line is itself text, so whenever dateLine is set, lastText is
  // at or below it.
  for (int32_t line = editor->buffer->lineCount - 2; line >= 2; line--) {
    int32_t length = 0;
    const char* text = editor->lineTextInBlock(line, &length);
    if (lastText < 0 && !isSpaceOnly(text, length)) {
      lastText = line;
      lastTextLength = length;
    }
    char copy[DATE_LINE_KEEP + 1];
    copyLine(editor, line, copy, sizeof(copy));
    if (matchesTimePattern(copy, "YYYYMMDD")) {
      dateLine = line;
      copyString(dateText, copy, sizeof(dateText));
      break;
    }
  }
  bool newDay = dateLine < 0 || strncmp(dateText, today, 8) != 0;

  int32_t entryLine = -1, entryColumn = 0;
  if (adding) {
    if (lastText >= 0) {
      editor->line = lastText;
      editor->setColumn(lastTextLength, TAG_TASKS);
      (void)editor->insertChar('\n', INSERT_NO_INDENT);   // a failure is reported there
      // The second line break leaves an empty line between the previous day and the new date line.
      if (newDay) (void)editor->insertChar('\n', INSERT_NO_INDENT);
    } else {
      editor->line = 2;
      editor->setColumn(0, TAG_TASKS);
    }
    char entry[64];
    // At 0915 on a day already begun this gives " 0915 ----  ", twelve characters, which leaves
    // the cursor at TASK_TEXT_COLUMN. On a new day the date and a line break come first. The
    // dashes satisfy "ooii" and stand until a later entry supplies the duration.
    snprintf(entry, sizeof(entry), "%.8s%s %4.4s ----  ", newDay ? today : "", newDay ? "\n" : "", now + 8);
    typeText(editor, entry);
    // The position is kept because writing the durations moves the cursor; it is put back at the
    // end.
    entryLine = editor->line;
    entryColumn = editor->column;
    // If an earlier date line exists, dateLine stays on it, and the passes below cover that day's
    // entries together with the new one.
    if (newDay && dateLine < 0) dateLine = entryLine - 1;
    lastText = entryLine;
  }

  if (adding && dateLine >= 0) {
    // The durations: each entry's up to the start of the next.
    int32_t previous = -1, previousStart = 0;
    char line[EDITOR_LINE_LIMIT + 1];
    for (int32_t at = dateLine; at <= lastText; at++) {
      copyLine(editor, at, line, sizeof(line));
      if (!matchesTimePattern(line, " hhmm ooii")) continue;
      int32_t start = parseHhmm(line + 1);
      // An entry is closed only by the one after it, so the newest keeps its dashes. With starts
      // at 0915 and 1000, the first gets "0045" written over its field, and the task text stays in
      // its column.
      if (previous >= 0) {
        char field[8];
        formatHhmm(taskDuration(previousStart, start), field, sizeof(field));
        editor->line = previous;
        editor->setColumn(TASK_DURATION_COLUMN, TAG_TASKS);
        for (int32_t i = 0; i < 4; i++) (void)editor->overwriteChar(field[i]);   // a failure is reported there
      }
      previous = at;
      previousStart = start;
    }
    // The sums per task word.
    KeyMap sums;
    int32_t total = 0;
    for (int32_t at = dateLine; at <= lastText; at++) {
      copyLine(editor, at, line, sizeof(line));
      // A '-' in the field's second place marks an entry whose duration is still open. Lines of up
      // to 14 characters are left out as well.
      if (!matchesTimePattern(line, " hhmm ooii") || strlen(line) <= 14 || line[TASK_DURATION_COLUMN + 1] == '-')
        continue;
      char word[TASK_WORD_LIMIT + 1];
      if (!taskWordOf(line, word, sizeof(word))) continue;
      int32_t minutes = parseHhmm(line + TASK_DURATION_COLUMN);
      // The minutes are stored in the map's pointer value itself, so a sum needs no memory of its
      // own.
      intptr_t sum = (intptr_t)sums.get(word) + minutes;
      if (sums.put(word, (void*)sum) != 0) break;   // out of memory, reported there: the summary so far
      total += minutes;
    }
    char summary[TASK_SUMMARY_LIMIT + 64];
    char hhmm[16];
    formatHhmm(total, hhmm, sizeof(hhmm));
    snprintf(summary, sizeof(summary), "sum=%s", hhmm);
    for (int32_t i = 0; i < sums.count; i++) {
      char part[64];
      formatHhmm((int32_t)(intptr_t)sums.values[i], hhmm, sizeof(hhmm));
      snprintf(part, sizeof(part), ", %s=%s", sums.keys[i], hhmm);
      // Parts are added whole or not at all. The leading sum still counts the words that no longer
      // fit.
      if (strlen(summary) + strlen(part) >= (size_t)TASK_SUMMARY_LIMIT) break;
      strcat(summary, part);
    }
    (void)clipboard.putText(summary);   // a failure is reported there; the status line still shows it
    view->setStatus(summary, true, false);
  }

  if (adding) {
    editor->line = entryLine;
    editor->setColumn(entryColumn, TAG_TASKS);
  } else if (lastText >= 0) {
    int32_t length = 0;
    (void)editor->lineTextInBlock(lastText, &length);
    editor->line = lastText;
    editor->setColumn(length, TAG_TASKS);
  }
  scrollEditorToCursor(view, true);
  editor->restartBlink();
  view->composeScreen();
  view->redraw();
  return RESULT_DONE;
}
