// The help builder's passes (see helpbuild.h).
#include "view/helpbuild.h"

#include <cstdio>
#include <cstring>

#include "lib/tables.h"
#include "settings/config.h"
#include "settings/messagelog.h"
#include "text/helptext.h"
#include "view/painting.h"

namespace {
const char* const TITLE_END = "   ";   // three blanks end a chapter title

// Walks the shown lines of help (the painter's platform-line filter): each in line (CR and LF cut off); false at
// the end, or after "help overflow" for a line too long.
struct HelpLines {
  const char* at;
  char line[HELP_LINE_CHARS + 1];

  explicit HelpLines(const char* help) : at(help) { line[0] = '\0'; }

  bool next() {
    if (!at || !*at) return false;
    at = skipForeignHelpLines(at, liveConfig.linuxMode != 0);
    if (!*at) return false;
    const char* end = strchr(at, '\n');
    size_t length = end ? (size_t)(end - at) : strlen(at);
    const char* following = end ? end + 1 : at + length;
    if (length > 0 && at[length - 1] == '\r') length--;
    if (length > (size_t)HELP_LINE_CHARS) {
      logError("help overflow");
      at = nullptr;
      return false;
    }
    memcpy(line, at, length);
    line[length] = '\0';
    at = following;
    return true;
  }
};

void collectContents(const char* help, StringTable* contents) {
  HelpLines lines(help);
  char entry[HELP_LINE_CHARS + 40];
  bool firstChapter = true;
  while (lines.next()) {
    const char* line = lines.line;
    if (!strncmp(line, "Chapter ", 8)) {
      const char* end = strstr(line, TITLE_END);
      if (!end) continue;
      if (!firstChapter) (void)contents->addEntry(" ");   // reported by the table; the contents go on
      firstChapter = false;
      snprintf(entry, sizeof(entry), "   <<%.*s/%.*s>>", (int)(end - line - 8), line + 8, (int)(end - line), line);
      (void)contents->addEntry(entry);   // reported by the table
    } else if (line[0] == '[') {
      const char* close = strchr(line, ']');
      if (!close) continue;
      snprintf(entry, sizeof(entry), "      <<%.*s/%s>>", (int)(close - line - 1), line + 1, line);
      (void)contents->addEntry(entry);   // reported by the table
    }
  }
}
}  // namespace

int32_t buildHelpLines(const char* help, int32_t firstLine, HelpLineSink sink, void* context) {
  StringTable contents;
  collectContents(help, &contents);
  HelpLines lines(help);
  int32_t lineCount = firstLine;
  while (lines.next()) {
    char* line = lines.line;
    if (!strncmp(line, "{index}", 7)) {
      bool failed = false;
      for (int32_t i = 0; i < contents.count && !failed; i++, lineCount++)
        failed = !sink(context, contents.entries[i] ? contents.entries[i] : "");
      if (failed) break;
      continue;
    }
    if (char* open = strstr(line, "@(")) {
      char* close = strchr(open + 2, ')');
      if (close) {
        registerHelpAnchor(open + 2, (int32_t)(close - open - 2), lineCount);
        memset(open, ' ', (size_t)(close + 1 - open));
      } else {
        logError("helplink error %d", (int)lineCount);
      }
    }
    if (!sink(context, line)) break;
    lineCount++;
  }
  return lineCount - firstLine;
}
