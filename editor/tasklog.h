// The task log: a loaded text named "tasklog.txt" with a date line per day
// and one entry line per started task. updateTaskLog opens it in the
// editor, adds an entry with the current time, writes the previous entry's
// duration into it and sums the durations per task word into a summary for
// the clipboard and the status line. Nothing in the program calls it.
#pragma once

#include <cstdint>

struct View;

const char* const TASK_LOG_NAME = "tasklog.txt";
const int32_t TASK_SUMMARY_LIMIT = 190;   // the summary stays below this many characters
const int32_t TASK_TEXT_COLUMN = 12;      // where an entry's task text starts
const int32_t TASK_DURATION_COLUMN = 6;   // an entry's duration field

// Results of updateTaskLog beside RESULT_DONE.
enum TaskLogResult : int32_t {
  TASK_LOG_NOT_FOUND = 5,
  TASK_LOG_NO_EDITOR = 10,
  TASK_LOG_NO_TIME = 12,
};

// The line starts as the pattern says: 'Y', 'M', 'D', 'h', 'm' a digit, 'o'
// and 'i' a digit or '-', any other character itself. Date lines match
// "YYYYMMDD", entry lines " hhmm ooii".
bool matchesTimePattern(const char* line, const char* pattern);
// Four digits hhmm as minutes; formatHhmm writes minutes as "%02u%02u".
int32_t parseHhmm(const char* text);
void formatHhmm(int32_t minutes, char* out, int32_t size);
// Minutes from one entry's start to the next's; a next start before the
// previous one lies on the following day.
int32_t taskDuration(int32_t fromMinutes, int32_t toMinutes);
// The task word of an entry line (letters and '_' at column 12, at most 10,
// followed by ',' or ':', not "brk" or "break"); false when it has none.
bool taskWordOf(const char* line, char* out, int32_t size);

// The view's task log updated (adding an entry unless SHIFT or CONTROL is
// held); RESULT_DONE, TASK_LOG_NOT_FOUND ("no tasklog.txt found"),
// TASK_LOG_NO_EDITOR, TASK_LOG_NO_TIME or RESULT_REPORTED.
[[nodiscard]] int updateTaskLog(View* view);
// The same at the time now, the compact text yyyymmddhhmmss.
[[nodiscard]] int updateTaskLogAt(View* view, const char* now);
