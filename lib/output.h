// Library output: every error, warning and note of the library leaves through
// reportError, reportWarning and reportNote. A host (the viewer) installs its
// message sink in outputState.host and receives them; without one they go to
// standard error. The three report functions return 0, so a failing operation
// reports and returns in one expression: `return reportError(...) + RESULT_REPORTED;`.
#pragma once

#include <cstdint>
#include <mutex>

// Kinds of message.
const int32_t MESSAGE_ERROR = 1;
const int32_t MESSAGE_WARNING = 2;
const int32_t MESSAGE_NOTE = 3;

// What the library asks of the host that shows its messages (the viewer's
// message log, set by its start-up in app/main_win.cpp; a test's capture).
struct MessageSink {
  virtual ~MessageSink() = default;
  // A message of a kind above: an error or warning cut at its first line end,
  // a note as it was formatted.
  virtual void receive(int32_t kind, const char* text) = 0;
  // A trace line, while outputState.tracing is on.
  virtual void trace(const char* text) = 0;
};

// What messages printed on the console ask of the console: the progress line
// cleared before them, and the colour of their role (1 error, 2 warning, 3
// note; -1 the default again). The console set-up installs one
// (lib/console.cpp); before it, messages print plainly.
struct MessageConsole {
  virtual ~MessageConsole() = default;
  virtual void clearProgressLine() = 0;
  virtual void setRoleColor(int role) = 0;
};

// The reporting state, one record for the whole program, owned by
// lib/output.cpp. The host and the console are installed by who owns them
// (the program's start-up, the console set-up, a test) and taken out again
// before they go away.
struct ReportingState {
  MessageSink* host;          // receives the messages; null: standard error
  uint8_t tracing;            // traces reach the host (the viewer's trace mode)
  MessageConsole* console;    // the console messages print on; null: none
  uint8_t errorSeen;          // set by the first error, never cleared
  int32_t errorCount;
  int32_t warningCount;
  uint8_t waitOnError;        // console: wait for ENTER after each error
  char traceScopeName[40];    // the named scope the library is inside (TraceScope)
  uint8_t traceScopeActive;
  char errorText[4097];       // the last error or warning, formatted
  char noteText[4097];        // the last note, formatted
  std::mutex lock;            // serialises the texts above across threads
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

// The installed console's calls (outputState.console); nothing without one.
void clearConsoleProgressLine();
void setConsoleRoleColor(int role);   // -1 restores the default

// Marks that the library is inside a named scope.
struct TraceScope {
  explicit TraceScope(const char* name);
  ~TraceScope();
};

// Platform body (lib/output_win.cpp on Windows): the system's last error
// number, its text copied into text (at most size bytes).
unsigned long lastSystemError(char* text, int size);
