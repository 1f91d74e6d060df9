// Console printers that feed the command chain (see chainprint.h).
#include "lib/fileset/chainprint.h"

#include <cstdarg>
#include <cstring>

#include "lib/basic.h"
#include "lib/console.h"
#include "lib/dirpath.h"
#include "lib/fileset/chain.h"
#include "lib/output.h"
#include "lib/progressline.h"
#include "lib/result.h"
#include "lib/textpipe.h"

// Each printer formats its printf-style text into a bounded buffer and then picks where it goes:
// the global commandChain while collectText is set, the stream in redirectFile, or the console.
// The chain is tested first, so printRedirected has to switch collectText off around its call of
// sendTextLines for the lines to reach its file. printToPipe stands apart and goes by its pipe
// argument alone. Failures of the chain or the pipe are dropped here, because the printers return
// nothing; printRedirected is the one function with a result.
static FILE* redirectFile = nullptr;

FILE* getRedirectFile() { return redirectFile; }

// A formatted text and its length (cut at CHAIN_PRINT_SIZE - 1).
struct FormattedText {
  char text[CHAIN_PRINT_SIZE];
  int length;

  // vsnprintf returns the length the whole text would have had, so a text of 5000 characters gives
  // 5000 and is clamped to 4095, the index of the terminator. Callers may therefore index
  // text[length] without a check. A formatting failure becomes an empty text.
  void format(const char* format, va_list args) {
    length = vsnprintf(text, sizeof(text), format, args);
    if (length < 0) {
      text[0] = '\0';
      length = 0;
    }
    if (length >= (int)sizeof(text)) length = (int)sizeof(text) - 1;
  }
};

void printToPipe(TextPipe* pipe, const char* format, ...) {
  FormattedText formatted;
  va_list args;
  va_start(args, format);
  formatted.format(format, args);
  va_end(args);
  if (!pipe) {
    printConsoleBytes(formatted.text, (size_t)formatted.length);
    return;
  }
  if (formatted.length > 0 && formatted.text[formatted.length - 1] == '\n') formatted.text[--formatted.length] = '\0';
  (void)pipe->addLine(formatted.text, "");   // a failure is reported by the pipe; printing goes on
}

void printAttrText(char letter, int32_t flags, const char* format, ...) {
  FormattedText formatted;
  va_list args;
  va_start(args, format);
  formatted.format(format, args);
  va_end(args);
  char letters[CHAIN_PRINT_SIZE];
  // The attribute line runs parallel to the text, one letter per character: "abc" with letter 'r'
  // gives "rrr".
  memset(letters, letter, (size_t)formatted.length);
  letters[formatted.length] = '\0';
  if (commandChain.collectText) {
    // The chain reports what it cannot take (memory, an overlong join); a
    // printer has no caller to tell, so printing goes on.
    if (flags & ATTR_TEXT_BREAK_FIRST) (void)commandChain.addText("", "", CHAIN_TEXT_ONE_LINE);
    if (flags & ATTR_TEXT_NEW_LINE)
      (void)commandChain.addText(formatted.text, letters, CHAIN_TEXT_ONE_LINE);
    else
      (void)commandChain.joinText(formatted.text, letters, (flags & ATTR_TEXT_BREAK_FIRST) != 0);
    return;
  }
  progressLine.clear();
  if (flags & ATTR_TEXT_BREAK_FIRST) printConsoleBytes("\n", 1);
  printColored(formatted.text, letters, (flags & ATTR_TEXT_NEW_LINE) != 0);
}

// Sends each line of the text to the chain, the redirect file or the console.
static void sendTextLines(const char* text, int length) {
  // One pair of buffers per thread. A line fits because both callers pass a FormattedText, whose
  // length is at most CHAIN_PRINT_SIZE - 1.
  static thread_local char blanks[CHAIN_PRINT_SIZE];
  static thread_local char line[CHAIN_PRINT_SIZE];
  int start = 0;
  bool cleared = false;
  // An LF ends a line and does not start another: "a\n\nb\n" gives "a", "" and "b". An empty text
  // gives no line.
  while (start < length) {
    const char* end = (const char*)memchr(text + start, '\n', (size_t)(length - start));
    int lineLength = end ? (int)(end - (text + start)) : length - start;
    memcpy(line, text + start, (size_t)lineLength);
    line[lineLength] = '\0';
    if (commandChain.collectText) {
      memset(blanks, ' ', (size_t)lineLength);
      blanks[lineLength] = '\0';
      (void)commandChain.addText(line, blanks, CHAIN_TEXT_ONE_LINE);   // reported by the chain
    } else if (redirectFile) {
      fprintf(redirectFile, "%s\n", line);
    } else {
      if (!cleared) progressLine.clear();
      cleared = true;
      setTextColor(COLOR_DEFAULT);
      printConsoleBytes(line, (size_t)lineLength);
      printConsoleBytes("\n", 1);
    }
    // The extra 1 skips the LF. After a last line without LF it carries start past length, which
    // ends the loop.
    start += lineLength + 1;
  }
}

void printTextLines(const char* format, ...) {
  FormattedText formatted;
  va_list args;
  va_start(args, format);
  formatted.format(format, args);
  va_end(args);
  sendTextLines(formatted.text, formatted.length);
}

int32_t printRedirected(const char* path, bool toFile, const char* format, ...) {
  if (redirectFile) return reportError("redirect file already open\n") + RESULT_REPORTED;
  FormattedText formatted;
  va_list args;
  va_start(args, format);
  formatted.format(format, args);
  va_end(args);
  if (!toFile) {
    // The heading goes through printConsole, while the lines follow the choice of sendTextLines
    // and so land in the chain while it collects text.
    printConsole("\n:file:\n%s\n", path);
    sendTextLines(formatted.text, formatted.length);
    return RESULT_DONE;
  }
  if (createParentDirs(path) != 0) return RESULT_REPORTED;
  FILE* file = openForWrite(path, "wb");
  if (!file) return reportError("cannot write: %s\n", path) + RESULT_REPORTED;
  // The file gets every line, also while the chain collects text.
  uint8_t collecting = commandChain.collectText;
  // sendTextLines asks collectText before redirectFile, so the flag is off for this call and put
  // back afterwards.
  commandChain.collectText = 0;
  redirectFile = file;
  sendTextLines(formatted.text, formatted.length);
  redirectFile = nullptr;
  commandChain.collectText = collecting;
  // The error state is read before the stream is closed, since it cannot be asked for afterwards.
  bool failed = ferror(file) != 0;
  closeWriteFile(file);
  if (failed) return reportError("cannot write: %s\n", path) + RESULT_REPORTED;
  printConsole("written: %s\n", path);
  return RESULT_DONE;
}

static const char* const markupColorNames[] = {"red", "green", "blue", "yellow", "cyan", "magenta"};

void printMarkupLine(bool noNewline, const char* format, ...) {
  FormattedText formatted;
  va_list args;
  va_start(args, format);
  formatted.format(format, args);
  va_end(args);
  char text[CHAIN_PRINT_SIZE], letters[CHAIN_PRINT_SIZE];
  int length = 0;
  char letter = ' ';
  const char* at = formatted.text;
  while (*at && length < CHAIN_PRINT_SIZE - 1) {
    size_t tag = 0;
    if (at[0] == '[') {
      for (const char* color : markupColorNames) {
        size_t n = strlen(color);
        if (compareNoCaseN(at + 1, color, (long)n) == 0 && at[1 + n] == ']') {
          letter = at[1];
          // The tag's length is the name plus its two brackets, 5 for "[red]". An unknown name
          // such as "[pink]" leaves tag at 0 and is copied as plain text.
          tag = n + 2;
          break;
        }
      }
      // Unlike the colour names, "[def]" is matched in lower case only.
      if (!tag && strncmp(at, "[def]", 5) == 0) {
        letter = ' ';
        tag = 5;
      }
    }
    if (tag) {
      at += tag;
      continue;
    }
    char c = at[0];
    // Skips the first bracket of a pair; the at++ below skips the second. "[[red]" thus prints
    // "[red]": no tag matches at the first '[', and the second one is never looked at as the start
    // of a tag.
    if ((c == '[' && at[1] == '[') || (c == ']' && at[1] == ']')) at++;
    text[length] = c;
    letters[length] = letter;
    length++;
    at++;
  }
  text[length] = letters[length] = '\0';
  if (commandChain.collectText) {
    // Reported by the chain when it cannot take the text; printing goes on.
    if (noNewline)
      (void)commandChain.joinText(text, letters, false);
    else
      (void)commandChain.addText(text, letters, CHAIN_TEXT_SPLIT);
    return;
  }
  printColored(text, letters, !noNewline);
}
