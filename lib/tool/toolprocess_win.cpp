// Running external programs, Win32 body: one command line quoted for the C
// runtime's argument parser (lib/cmdquote.h), inheritable handles for the
// redirections, and CreateProcessA without a shell.
#include "lib/tool/toolprocess.h"

#include "lib/cmdquote.h"

#include <windows.h>

#include <cstring>

// ---- the command line ---------------------------------------------------------------

const int COMMAND_LINE_SIZE = 32768;   // characters CreateProcessA accepts

// ---- the redirections -------------------------------------------------------------------

static HANDLE openInheritable(const char* path, DWORD access, DWORD disposition) {
  // The TRUE makes the handle inheritable; without it the child could not use the handle passed to
  // it. Sharing read and write lets other handles have the same file open meanwhile, such as a log
  // opened for both output and errors.
  SECURITY_ATTRIBUTES inherit = {sizeof(SECURITY_ATTRIBUTES), nullptr, TRUE};
  return CreateFileA(path, access, FILE_SHARE_READ | FILE_SHARE_WRITE, &inherit, disposition, FILE_ATTRIBUTE_NORMAL,
                     nullptr);
}

// The handle of one output stream; INVALID_HANDLE_VALUE when the file cannot
// be opened. *outOwned tells whether the caller closes it.
static HANDLE openStream(ToolStreamMode mode, const char* path, DWORD inherited, bool* outOwned) {
  *outOwned = false;
  if (mode == TOOL_STREAM_TRUNCATE) {
    *outOwned = true;
    return openInheritable(path, GENERIC_WRITE, CREATE_ALWAYS);
  }
  if (mode == TOOL_STREAM_APPEND) {
    *outOwned = true;
    // Append access without general write access makes each write land at the end of the file, so
    // existing content is kept. OPEN_ALWAYS creates the file when it is missing.
    HANDLE file = openInheritable(path, FILE_APPEND_DATA | SYNCHRONIZE, OPEN_ALWAYS);
    return file;
  }
  return GetStdHandle(inherited);
}

// ---- start and wait ------------------------------------------------------------------------

int32_t startAndWait(const char* program, const char* const* arguments, int32_t count, bool inputFromNothing,
                     ToolStreamMode outputMode, const char* outputPath, ToolStreamMode errorMode,
                     const char* errorPath) {
  // Static because of its 32768 bytes, so only one call may run at a time.
  static char line[COMMAND_LINE_SIZE];
  int32_t used = 0;
  line[0] = '\0';
  // The program comes first because the C runtime's parser takes the first word as argument zero;
  // the real arguments follow from argument one.
  bool fits = appendCommandArgument(line, &used, COMMAND_LINE_SIZE, program, ARGUMENT_SEPARATE);
  for (int32_t i = 0; fits && i < count; i++)
    fits = appendCommandArgument(line, &used, COMMAND_LINE_SIZE, arguments[i], ARGUMENT_SEPARATE);
  if (!fits) return TOOL_COMMAND_NOT_STARTED;

  bool inputOwned = inputFromNothing, outputOwned = false, errorOwned = false;
  HANDLE input = inputFromNothing ? openInheritable("NUL", GENERIC_READ, OPEN_EXISTING) : GetStdHandle(STD_INPUT_HANDLE);
  HANDLE output = openStream(outputMode, outputPath, STD_OUTPUT_HANDLE, &outputOwned);
  // With TOOL_STREAM_TO_OUTPUT both streams share one handle. errorOwned then stays false, so the
  // cleanup closes that handle once, as output.
  HANDLE errors = errorMode == TOOL_STREAM_TO_OUTPUT ? output
                                                     : openStream(errorMode, errorPath, STD_ERROR_HANDLE, &errorOwned);
  int32_t code = TOOL_COMMAND_NOT_STARTED;
  // Only handles opened here are checked. An inherited one is passed on as it is, since a caller
  // without a console may have no standard handles.
  bool opened = !(inputOwned && input == INVALID_HANDLE_VALUE) && !(outputOwned && output == INVALID_HANDLE_VALUE) &&
                !(errorOwned && errors == INVALID_HANDLE_VALUE);
  if (opened) {
    STARTUPINFOA startup;
    memset(&startup, 0, sizeof(startup));
    startup.cb = sizeof(startup);
    // Without this flag the three handles below are ignored.
    startup.dwFlags = STARTF_USESTDHANDLES;
    startup.hStdInput = input;
    startup.hStdOutput = output;
    startup.hStdError = errors;
    PROCESS_INFORMATION process;
    memset(&process, 0, sizeof(process));
    // Naming program separately means Windows does not search the PATH for it. The TRUE lets the
    // child inherit the handles, and the zero flags and nulls leave it the caller's environment
    // and current directory.
    if (CreateProcessA(program, line, nullptr, nullptr, TRUE, 0, nullptr, nullptr, &startup, &process)) {
      WaitForSingleObject(process.hProcess, INFINITE);
      DWORD exitCode = 0;
      if (GetExitCodeProcess(process.hProcess, &exitCode)) code = (int32_t)exitCode;
      // Both handles in process belong to the caller and must be closed, though only the process
      // handle is used.
      CloseHandle(process.hThread);
      CloseHandle(process.hProcess);
    }
  }
  // Runs on every path after the opens, so a file that did open is closed even when another one
  // failed.
  if (inputOwned && input != INVALID_HANDLE_VALUE) CloseHandle(input);
  if (outputOwned && output != INVALID_HANDLE_VALUE) CloseHandle(output);
  if (errorOwned && errors != INVALID_HANDLE_VALUE) CloseHandle(errors);
  return code;
}
