// Running external programs: the argument list, its describe text, the
// translation into system paths, and the POSIX body of the start.
#include "lib/tool/toolprocess.h"

#include <cstdio>
#include <cstring>

#include "lib/basic.h"
#include "lib/osfile.h"
#include "lib/output.h"

// ---- the argument list -------------------------------------------------------------

ToolCommand::ToolCommand()
    : program(), arguments(), isPath(), argumentCount(0), inputFromNothing(false), outputMode(TOOL_STREAM_INHERIT),
      outputPath(), errorMode(TOOL_STREAM_INHERIT), errorPath(), text(), textUsed(0), overflow(false) {}

// The longest program path that fits has 4199 characters plus the terminator. A longer one sets
// overflow, which no method clears again, so runToolCommand refuses the command instead of
// starting a shortened path.
void ToolCommand::setProgram(const char* path) {
  if (strlen(path) >= sizeof(program)) overflow = true;
  copyString(program, path, sizeof(program));
}

// Copies prefix + value into text as the next argument.
static void appendArgument(ToolCommand& command, const char* prefix, const char* value, bool isPath) {
  // Each argument takes its length plus one terminator in text: "-r" uses 3 bytes, so the next one
  // starts 3 further on. When the slots or the bytes run out, nothing is stored and only overflow
  // records the loss.
  size_t length = strlen(prefix) + strlen(value);
  if (command.argumentCount >= TOOL_COMMAND_ARGUMENTS ||
      command.textUsed + (int32_t)length + 1 > TOOL_COMMAND_TEXT_SIZE) {
    command.overflow = true;
    return;
  }
  char* at = command.text + command.textUsed;
  snprintf(at, length + 1, "%s%s", prefix, value);
  // The stored address lies inside this object's own text. A plain copy of a ToolCommand would
  // keep pointing into the source object, so hand commands on by reference.
  command.arguments[command.argumentCount] = at;
  command.isPath[command.argumentCount] = isPath;
  command.argumentCount++;
  command.textUsed += (int32_t)length + 1;
}

void ToolCommand::addOption(const char* option) { appendArgument(*this, "", option, false); }

// The isPath mark has two effects later: runToolCommand sends the argument through toSystemPath,
// and describe puts it in quotes even when it holds no special character.
void ToolCommand::addPath(const char* path) { appendArgument(*this, path[0] == '-' ? ".\\" : "", path, true); }

// A null path is stored as an empty text, which suits the modes that open no file. The file modes
// need a real path, since runToolCommand converts whatever is stored here.
void ToolCommand::setOutput(ToolStreamMode mode, const char* path) {
  outputMode = mode;
  if (path && strlen(path) >= sizeof(outputPath)) overflow = true;
  copyString(outputPath, path ? path : "", sizeof(outputPath));
}

void ToolCommand::setErrors(ToolStreamMode mode, const char* path) {
  errorMode = mode;
  if (path && strlen(path) >= sizeof(errorPath)) overflow = true;
  copyString(errorPath, path ? path : "", sizeof(errorPath));
}

// ---- the describe text ----------------------------------------------------------------

// Appends text to out, bounded by size.
static void appendText(char* out, int32_t size, const char* text) {
  // out must already be terminated, because its present length is where the new text goes. Text
  // that does not fit is cut, and the terminator stays within size.
  size_t used = strlen(out);
  if ((int32_t)used < size - 1) snprintf(out + used, (size_t)size - used, "%s", text);
}

// Appends a word, quoted when it is a path, empty, or holds a character that
// a console would take for something else.
static void appendWord(char* out, int32_t size, const char* word, bool quoteAlways) {
  bool quote = quoteAlways || !word[0] || strpbrk(word, " \t&%|<>^") != nullptr;
  if (quote) appendText(out, size, "\"");
  appendText(out, size, word);
  if (quote) appendText(out, size, "\"");
}

// Program "zip", option "-r", path "a.zip" and output appended to "log" give: zip -r "a.zip"
// >>log. A size of zero or less leaves out untouched; otherwise the first byte is cleared, since
// appendText measures from it.
const char* ToolCommand::describe(char* out, int32_t size) const {
  if (size <= 0) return out;
  out[0] = '\0';
  appendWord(out, size, program, false);
  for (int32_t i = 0; i < argumentCount; i++) {
    appendText(out, size, " ");
    appendWord(out, size, arguments[i], isPath[i]);
  }
  if (inputFromNothing) appendText(out, size, " <nul");
  if (outputMode == TOOL_STREAM_TRUNCATE || outputMode == TOOL_STREAM_APPEND) {
    appendText(out, size, outputMode == TOOL_STREAM_APPEND ? " >>" : " >");
    appendWord(out, size, outputPath, false);
  }
  if (errorMode == TOOL_STREAM_TO_OUTPUT) {
    appendText(out, size, " 2>&1");
  } else if (errorMode == TOOL_STREAM_TRUNCATE || errorMode == TOOL_STREAM_APPEND) {
    appendText(out, size, errorMode == TOOL_STREAM_APPEND ? " 2>>" : " 2>");
    appendWord(out, size, errorPath, false);
  }
  return out;
}

// ---- running ----------------------------------------------------------------------------

const char* programFileName(const char* baseName, char* out, int32_t size) {
#ifdef _WIN32
  snprintf(out, (size_t)size, "%s.exe", baseName);
#else
  snprintf(out, (size_t)size, "%s", baseName);
#endif
  return out;
}

// Checks and converts everything before the start, so a text that does not fit or a path that
// cannot be converted stops the call with no redirection file touched. startAndWait stays silent
// on failure, so both failure paths report here.
int32_t runToolCommand(const ToolCommand& command) {
  char program[SYSTEM_PATH_SIZE], output[SYSTEM_PATH_SIZE], errors[SYSTEM_PATH_SIZE];
  // System forms of the path arguments (static: too large for a thread's
  // stack; the file tool runs one program at a time).
  static char converted[TOOL_COMMAND_ARGUMENTS][SYSTEM_PATH_SIZE];
  const char* arguments[TOOL_COMMAND_ARGUMENTS];
  // fits carries the first failure through all later steps: each conversion runs only while it is
  // still true. Options keep their pointer into the command, and path arguments are swapped for
  // their entry in converted.
  bool fits = !command.overflow && toSystemPath(command.program, program, sizeof(program));
  for (int32_t i = 0; fits && i < command.argumentCount; i++) {
    arguments[i] = command.arguments[i];
    if (command.isPath[i]) {
      fits = toSystemPath(command.arguments[i], converted[i], SYSTEM_PATH_SIZE);
      arguments[i] = converted[i];
    }
  }
  // Only these two modes name a file. For the others output and errors are never filled, which is
  // why null is passed on in their place below.
  bool needsOutput = command.outputMode == TOOL_STREAM_TRUNCATE || command.outputMode == TOOL_STREAM_APPEND;
  bool needsErrors = command.errorMode == TOOL_STREAM_TRUNCATE || command.errorMode == TOOL_STREAM_APPEND;
  if (fits && needsOutput) fits = toSystemPath(command.outputPath, output, sizeof(output));
  if (fits && needsErrors) fits = toSystemPath(command.errorPath, errors, sizeof(errors));
  if (!fits) {
    reportError("cannot run %s\n", command.program);
    return TOOL_COMMAND_NOT_STARTED;
  }
  // What was printed so far stays before what the program prints.
  fflush(stdout);
  fflush(stderr);
  int32_t code = startAndWait(program, arguments, command.argumentCount, command.inputFromNothing, command.outputMode,
                              needsOutput ? output : nullptr, command.errorMode, needsErrors ? errors : nullptr);
  if (code == TOOL_COMMAND_NOT_STARTED) reportError("cannot run %s\n", command.program);
  return code;
}

// ---- POSIX body ---------------------------------------------------------------------------

#ifndef _WIN32
#include <fcntl.h>
#include <spawn.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cerrno>

extern char** environ;

// Adds the redirection of one stream; false when it cannot be added.
static bool addRedirection(posix_spawn_file_actions_t* actions, int stream, ToolStreamMode mode, const char* path) {
  switch (mode) {
    case TOOL_STREAM_TRUNCATE:
      return posix_spawn_file_actions_addopen(actions, stream, path, O_WRONLY | O_CREAT | O_TRUNC, 0666) == 0;
    case TOOL_STREAM_APPEND:
      return posix_spawn_file_actions_addopen(actions, stream, path, O_WRONLY | O_CREAT | O_APPEND, 0666) == 0;
    case TOOL_STREAM_TO_OUTPUT:
      return posix_spawn_file_actions_adddup2(actions, 1, stream) == 0;
    default:
      return true;
  }
}

int32_t startAndWait(const char* program, const char* const* arguments, int32_t count, bool inputFromNothing,
                     ToolStreamMode outputMode, const char* outputPath, ToolStreamMode errorMode,
                     const char* errorPath) {
  // A file that cannot be opened would only fail inside the child; check first.
  for (int i = 0; i < 2; i++) {
    const char* path = i == 0 ? outputPath : errorPath;
    ToolStreamMode mode = i == 0 ? outputMode : errorMode;
    if (!path || (mode != TOOL_STREAM_TRUNCATE && mode != TOOL_STREAM_APPEND)) continue;
    // The probe opens without O_TRUNC, so an existing file keeps its content until the child opens
    // it. A missing file is created already here.
    int probe = open(path, O_WRONLY | O_CREAT | O_APPEND, 0666);
    if (probe < 0) return TOOL_COMMAND_NOT_STARTED;
    close(probe);
  }
  // Two slots beyond the arguments: the program as argument zero and the closing null that
  // posix_spawn needs. With 24 arguments that makes 26.
  const char* vector[TOOL_COMMAND_ARGUMENTS + 2];
  vector[0] = program;
  for (int32_t i = 0; i < count; i++) vector[i + 1] = arguments[i];
  vector[count + 1] = nullptr;

  posix_spawn_file_actions_t actions;
  if (posix_spawn_file_actions_init(&actions) != 0) return TOOL_COMMAND_NOT_STARTED;
  bool ready = true;
  if (inputFromNothing) ready = posix_spawn_file_actions_addopen(&actions, 0, "/dev/null", O_RDONLY, 0) == 0;
  ready = ready && addRedirection(&actions, 1, outputMode, outputPath);
  // Added after the action for standard output, so that "2>&1" follows output into its file rather
  // than to the caller's stream.
  ready = ready && addRedirection(&actions, 2, errorMode, errorPath);
  pid_t child = 0;
  int32_t code = TOOL_COMMAND_NOT_STARTED;
  // posix_spawn takes program as a path and does not search PATH. It answers zero on success and
  // an error number otherwise; in that case there is no child to wait for and code keeps
  // TOOL_COMMAND_NOT_STARTED. The child gets the caller's environment.
  if (ready && posix_spawn(&child, program, &actions, nullptr, const_cast<char* const*>(vector), environ) == 0) {
    int status = 0;
    pid_t waited;
    // A signal arriving in the caller can interrupt waitpid while the child still runs, so EINTR
    // means wait again.
    while ((waited = waitpid(child, &status, 0)) < 0 && errno == EINTR) {
    }
    if (waited < 0) status = 0x7f00;   // lost the child: counts as not started
    // A program that could not be executed ends with 127 inside the child.
    if (WIFEXITED(status)) code = WEXITSTATUS(status) == 127 ? TOOL_COMMAND_NOT_STARTED : WEXITSTATUS(status);
    // A program ended by a signal has no exit code of its own; it gets the shell's form, so signal
    // 9 is answered as 137.
    if (WIFSIGNALED(status)) code = 128 + WTERMSIG(status);
  }
  // Reached on every path after a successful init, including a refused action or a failed start,
  // because init may have allocated memory.
  posix_spawn_file_actions_destroy(&actions);
  return code;
}
#endif
