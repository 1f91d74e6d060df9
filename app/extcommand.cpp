// The external command runner (see extcommand.h).
#include "app/extcommand.h"

#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <new>

#include "lib/paths.h"
#include "lib/port.h"
#include "settings/messagelog.h"
#include "view/inputstate.h"
#include "view/view.h"

// The box that explains a failed start.
static void explainFailedStart(const char* commandLine) {
  bool hasQuote = strchr(commandLine, '"') != nullptr;
  const char* path = getenv("PATH");
  if (!path) path = "";
  // The command and PATH are the two parts of unbounded length, so they are measured. The reserve
  // has to cover the fixed wording, the optional quote hint and the terminating zero. If the
  // wording outgrows it, snprintf cuts the end of the PATH rather than writing past the buffer.
  size_t size = strlen(commandLine) + strlen(path) + EXTERNAL_BOX_RESERVE;
  char* text = new (std::nothrow) char[size];
  if (!text) {
    reportOutOfMemory(4510601, (num)size);
    return;
  }
  snprintf(text, size,
           "%s\n\n%sIf the executable is an absolute filename, it cannot be found.\n"
           "If the executable is a relative filename, make sure that it exists in a directory\n"
           "listed in the PATH, or in the Velmora View start directory.\n\nPATH=%s",
           commandLine,
           hasQuote ? "Make sure that application name and parameters are not within the same \"\" quotes.\n" : "",
           path);
  (void)port.messageBox(MESSAGE_BOX_OK, "cannot run this command:", text);   // an OK box has nothing to answer
  delete[] text;
}

int runExternalCommand(View* view, const char* commandLine, int32_t* outExitCode, bool wait, bool quiet) {
  int32_t exitCode = -1;
  // Set before the start is tried, so the early return after a failed start also leaves -1 here.
  if (outExitCode) *outExitCode = -1;
  bool minimized = false;
  const char* line = commandLine;
  // The trailing space is part of the comparison, so "-minimized x" does not match here and
  // reaches the second test. One prefix at most is removed.
  if (!strncmp(line, "-min ", 5)) {
    line += 5;
    minimized = true;
  } else if (!strncmp(line, "-minimized ", 11)) {
    line += 11;
    minimized = true;
  }
  ProcessHandle process = port.process.start(line, minimized);
  if (!process) {
    if (!quiet) explainFailedStart(line);
    return 0;
  }
  uint64_t startTick = port.getTicks();
  bool noticeShown = false;
  if (wait) {
    userCommandWaiting = 1;
    // A stop already requested on entry ends the wait before its first slice, and the exit code
    // stays -1.
    while (!userAbort) {
      int32_t code = -1;
      if (port.process.wait(process, EXTERNAL_WAIT_SLICE_MS, &code)) {
        exitCode = code;
        break;
      }
      // Messages are handled between slices, so a stop key is noticed after at most about one
      // slice of 250 ms.
      port.pumpMessages();
      // Checked only after an unfinished slice, and shown once. A 25-character command appears as
      // its first 20 characters and "...".
      if (!noticeShown && port.getTicks() - startTick > (uint64_t)EXTERNAL_WAIT_NOTICE_MS) {
        noticeShown = true;
        if (view) view->showStatusf("waiting for %.20s%s", line, strlen(line) > 20 ? "..." : "");
      }
    }
    userCommandWaiting = 0;
    if (userAbort) {
      logMessage("[error] wait for user command stopped");
      // The stop was for this wait: the next long operation must not see it.
      userAbort = 0;
    }
  }
  // Reached by all started programs, waited for or not.
  port.process.close(process);
  if (outExitCode) *outExitCode = exitCode;
  return 1;
}
