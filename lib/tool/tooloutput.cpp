// Output of the file-tool commands: the sink, or standard output and the
// snapfile output file while no sink is set.
#include "lib/tool/tooloutput.h"

#include <cstdarg>
#include <cstdio>
#include <cstring>

#include "lib/fileset/chain.h"
#include "lib/fileset/snapwriter.h"
#include "lib/result.h"

// Routes text from the print functions to an installed sink, or to stdio streams while
// toolOutput.sink is null. The formatting calls first fill a local buffer; then every print passes
// through emit, which reads the sink at that moment, so installing one redirects the very next
// text. toolOutputLine alone may leave this path and hand its line to commandChain. toolFlush
// works on the stdio streams and does nothing while a sink is set.
ToolOutputState toolOutput = {};

// ---- helpers ----------------------------------------------------------------------------

static FILE* rawOutput() { return snapOutputFile ? snapOutputFile : stdout; }

// Attributes reach only a sink; the stdio path drops them. An empty line still gets its line end,
// because only the fwrite depends on length.
static void emit(const char* text, int32_t length, const char* attributes, ToolTextKind kind) {
  if (toolOutput.sink) {
    toolOutput.sink->put(text, length, attributes, kind);
    return;
  }
  FILE* out = kind == TOOL_TEXT_RAW ? rawOutput() : stdout;
  if (length > 0) fwrite(text, 1, (size_t)length, out);
  if (kind == TOOL_TEXT_LINE) fputc('\n', out);
}

// buffer must hold TOOL_PRINT_LIMIT + 1 bytes. vsnprintf answers the length the whole text would
// have had, so a 5000-character text returns 4096 here, the count really stored.
static int32_t formatInto(char* buffer, const char* format, va_list args) {
  int written = vsnprintf(buffer, TOOL_PRINT_LIMIT + 1, format, args);
  if (written < 0) {
    buffer[0] = '\0';
    return 0;
  }
  return written > TOOL_PRINT_LIMIT ? TOOL_PRINT_LIMIT : written;
}

// ---- printing ----------------------------------------------------------------------------

void toolPrint(const char* format, ...) {
  char buffer[TOOL_PRINT_LIMIT + 1];
  va_list args;
  va_start(args, format);
  int32_t length = formatInto(buffer, format, args);
  va_end(args);
  emit(buffer, length, nullptr, TOOL_TEXT_CONSOLE);
}

void toolPrintLine(const char* text, const char* attributes) {
  emit(text, (int32_t)strlen(text), attributes, TOOL_TEXT_LINE);
}

int32_t toolOutputLine(const char* text, const char* attributes) {
  if (commandChain.collectText) return commandChain.addText(text, attributes, CHAIN_TEXT_ONE_LINE);
  toolPrintLine(text, attributes);
  return RESULT_DONE;
}

void toolPrintText(const char* text, int32_t length) { emit(text, length, nullptr, TOOL_TEXT_CONSOLE); }

void toolWrite(const char* bytes, int32_t length) { emit(bytes, length, nullptr, TOOL_TEXT_RAW); }

void toolWriteFormat(const char* format, ...) {
  char buffer[TOOL_PRINT_LIMIT + 1];
  va_list args;
  va_start(args, format);
  int32_t length = formatInto(buffer, format, args);
  va_end(args);
  emit(buffer, length, nullptr, TOOL_TEXT_RAW);
}

void toolFlush() {
  if (toolOutput.sink) return;
  fflush(stdout);
  fflush(rawOutput());
}
