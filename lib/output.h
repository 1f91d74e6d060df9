// Library output: every error, warning and note of the library leaves through
// reportError, reportWarning and reportNote. A host (the viewer) installs
// messageCallback and receives them; without one they go to standard error.
// The three report functions return 0, so a failing operation reports and
// returns in one expression: `return reportError(...) + RESULT_REPORTED;`.
#pragma once

#include <cstdint>

typedef int32_t (*MessageCallback)(int32_t kind, const char* text);   // 1 error, 2 warning, 3 note
typedef void (*TraceCallback)(const char* text);

extern MessageCallback messageCallback;
extern TraceCallback traceCallback;

// The reporting state, one record for the whole program, owned by
// lib/output.cpp.
struct ReportingState {
  uint8_t errorSeen;          // set by the first error, never cleared
  int32_t errorCount;
  int32_t warningCount;
  uint8_t waitOnError;        // console: wait for ENTER after each error
  char traceScopeName[40];    // the named scope the library is inside (TraceScope)
  uint8_t traceScopeActive;
  char errorText[4097];       // the last error or warning, formatted
  char noteText[4097];        // the last note, formatted
};
extern ReportingState outputState;

int32_t reportError(const char* format, ...) __attribute__((format(printf, 1, 2)));
int32_t reportWarning(const char* format, ...) __attribute__((format(printf, 1, 2)));
int32_t reportNote(const char* format, ...) __attribute__((format(printf, 1, 2)));
void reportSystemError(const char* operation);
void echoAndWaitOnError();
const char* getLastErrorText();
void traceOutput(const char* format, ...) __attribute__((format(printf, 1, 2)));

// Cuts a text in place at its first LF and at its first CR.
void removeCRLF(char* text);

// Hooks the console setting uses around its output (progress line, colours);
// null until the console pieces install them.
extern void (*clearProgressLineHook)();
extern void (*setTextColorHook)(int role);   // -1 restores the default

// Marks that the library is inside a named scope.
struct TraceScope {
  explicit TraceScope(const char* name);
  ~TraceScope();
};

// Platform body (lib/output_win.cpp on Windows): the system's last error
// number, its text copied into text (at most size bytes).
unsigned long lastSystemError(char* text, int size);
