// Library output: errors, warnings and notes to the host's sink or the console.
// One lock serialises the formatting buffers, since the loader thread reports
// through the same functions as the user-interface thread.
#include "lib/output.h"

#include <cerrno>
#include <cstdarg>
#include <cstdio>
#include <cstring>
#include <mutex>

#include "lib/basic.h"

// Formats each error, warning or note into a shared buffer, then hands it to the host's sink or,
// without one, prints it to stderr between a colour change and its reset. The three report
// functions hold the lock from formatting through delivery, so a sink must not call them from
// receive: the mutex is not recursive. Errors and warnings share one text buffer, notes have their
// own, and traces use the stack. Starting zeroed means no host and no console, so early messages
// print plainly.
ReportingState outputState = {};

// Colour roles of the console setting.
enum { ROLE_ERROR = 1, ROLE_WARNING = 2, ROLE_TIME = 3 };

void clearConsoleProgressLine() {
  if (outputState.console) outputState.console->clearProgressLine();
}

void setConsoleRoleColor(int role) {
  if (outputState.console) outputState.console->setRoleColor(role);
}

// Pairs with consoleEnd around a print; without the closing call, later output would keep the
// role's colour.
static void consoleBegin(int role) {
  clearConsoleProgressLine();
  setConsoleRoleColor(role);
}

static void consoleEnd() { setConsoleRoleColor(-1); }

// The LF cut comes first, then the CR cut on what remains: "ab\r\ncd" becomes "ab\r", then "ab".
void removeCRLF(char* text) {
  char* lf = strchr(text, '\n');
  if (lf) *lf = '\0';
  char* cr = strchr(text, '\r');
  if (cr) *cr = '\0';
}

// buf must hold 4097 bytes, as errorText and noteText do; longer messages are cut to 4096
// characters.
static void formatInto(char* buf, const char* format, va_list args) {
  vsnprintf(buf, 4097, format, args);
  buf[4096] = '\0';
}

// With noErrors set, nothing changes: the count, errorSeen and the last text stay as they were,
// and there is no wait for ENTER.
int32_t reportError(const char* format, ...) {
  if (globalOptions.noErrors) return 0;
  {
    std::lock_guard<std::mutex> hold(outputState.lock);
    va_list args;
    va_start(args, format);
    formatInto(outputState.errorText, format, args);
    va_end(args);
    if (outputState.host) {
      removeCRLF(outputState.errorText);
      outputState.host->receive(MESSAGE_ERROR, outputState.errorText);
    } else {
      consoleBegin(ROLE_ERROR);
      fprintf(stderr, strchr(outputState.errorText, '\n') ? "error: %s" : "error: %s\n", outputState.errorText);
      consoleEnd();
    }
    outputState.errorSeen = 1;
    outputState.errorCount++;
  }
  // Runs after the lock's block has ended, so a wait for ENTER does not hold up reports from other
  // threads.
  echoAndWaitOnError();
  return 0;
}

int32_t reportWarning(const char* format, ...) {
  if (globalOptions.noWarnings) return 0;
  std::lock_guard<std::mutex> hold(outputState.lock);
  va_list args;
  va_start(args, format);
  formatInto(outputState.errorText, format, args);
  va_end(args);
  // The marker is 8 characters long, hence the + 8 below: "[nopre] disk low" is delivered as "disk
  // low".
  bool noPrefix = hasPrefix(outputState.errorText, "[nopre] ");
  if (outputState.host) {
    removeCRLF(outputState.errorText);
    outputState.host->receive(MESSAGE_WARNING, noPrefix ? outputState.errorText + 8 : outputState.errorText);
  } else {
    bool hasLineEnd = strchr(outputState.errorText, '\n') != nullptr;
    consoleBegin(ROLE_WARNING);
    if (noPrefix)
      fprintf(stderr, "%s%s", outputState.errorText + 8, hasLineEnd ? "" : "\n");
    else
      fprintf(stderr, "warn : %s%s", outputState.errorText, hasLineEnd ? "" : "\n");
    consoleEnd();
  }
  outputState.warningCount++;
  return 0;
}

int32_t reportNote(const char* format, ...) {
  if (globalOptions.noNotes) return 0;
  std::lock_guard<std::mutex> hold(outputState.lock);
  va_list args;
  va_start(args, format);
  formatInto(outputState.noteText, format, args);
  va_end(args);
  if (outputState.host) {
    outputState.host->receive(MESSAGE_NOTE, outputState.noteText);
  } else {
    consoleBegin(ROLE_TIME);
    if (hasPrefix(outputState.noteText, "[nopre] "))
      fprintf(stderr, "%s", outputState.noteText + 8);
    else
      fprintf(stderr, "note : %s", outputState.noteText);
    consoleEnd();
  }
  return 0;
}

void echoAndWaitOnError() {
  if (globalOptions.echoOnError) {
    if (globalOptions.argumentCount > 0 && globalOptions.arguments) {
      fprintf(stderr, "[cmd]: ");
      for (int i = 0; i < globalOptions.argumentCount; i++) fprintf(stderr, "%s ", globalOptions.arguments[i]);
      fprintf(stderr, "\n");
    } else {
      fprintf(stdout, "cmd  : [none]\n");
    }
  }
  if (outputState.waitOnError) {
    fprintf(stdout, "Press ENTER to continue.\n");
    fflush(stdout);
    int c;
    // Testing for EOF ends the wait when standard input is closed; c is an int so that EOF stays
    // distinct from every character.
    while ((c = getchar()) != EOF && c != '\n') {
    }
  }
}

// Points into the shared buffer, so the next error or warning changes the text a caller still
// holds.
const char* getLastErrorText() {
  if (!outputState.errorSeen) return "";
  return outputState.errorText;
}

#ifndef _WIN32
unsigned long lastSystemError(char* text, int size) {
  int code = errno;
  copyString(text, code ? strerror(code) : "", size);
  return (unsigned long)code;
}
#endif

void reportSystemError(const char* operation) {
  // Taken first: printing the notes may overwrite the system's error code.
  char text[512];
  unsigned long code = lastSystemError(text, (int)sizeof(text));
  removeCRLF(text);
  if (operation && strcmp(operation, "fwrite") == 0) {
    reportNote("the target volume may have no space left on the device.\n");
    reportNote("if the target is a network drive, a file size limit may apply.\n");
  }
  consoleBegin(ROLE_WARNING);
  fprintf(stdout, "cerno: %d,%s\n", 0, strerror(0));
  fprintf(stdout, "werno: %lu,%s\n", code, text);
  consoleEnd();
}

// Formats on its own stack without taking the lock; a trace is cut to 1024 characters.
void traceOutput(const char* format, ...) {
  if (!outputState.tracing || !outputState.host) return;
  char buf[1025];
  va_list args;
  va_start(args, format);
  vsnprintf(buf, sizeof(buf), format, args);
  va_end(args);
  buf[1024] = '\0';
  outputState.host->trace(buf);
}

TraceScope::TraceScope(const char* name) {
  copyString(outputState.traceScopeName, name, 40);
  outputState.traceScopeActive = 1;
}

// Only the flag drops; the name stays in the buffer until another scope overwrites it.
TraceScope::~TraceScope() { outputState.traceScopeActive = 0; }
