// Running the external programs of the file-tool commands (zip, unzip,
// xcopy). A program gets its arguments as a list, one by one, and never
// through a command shell: a file name is always one argument, and no blank,
// quote, '%', '&', '|', '>' or '^' in it can start another command, redirect
// output or split it. Redirections (standard input from nothing, output into
// a file, errors appended to a log) are made by the runner itself.
//
// The one idea: a ToolCommand is built from texts that are copied into it;
// the runner hands them to the system (POSIX: posix_spawn with an argument
// vector; Win32: CreateProcessA with a command line quoted for the C
// runtime's argument parser) and answers the program's exit code. The
// describe text shows the command as a console user would type it, for
// messages only.
//
// Not here: waiting with a time limit, and feeding standard input.
#pragma once

#include <cstdint>

// ---- limits -----------------------------------------------------------------------

const int TOOL_COMMAND_ARGUMENTS = 24;        // arguments after the program
const int TOOL_COMMAND_TEXT_SIZE = 16384;     // bytes of all copied texts
const int TOOL_COMMAND_DESCRIBE_SIZE = 8192;  // bytes of the describe text
const int32_t TOOL_COMMAND_NOT_STARTED = -1;  // runToolCommand: the program did not start

// Where a standard stream of the program goes.
enum ToolStreamMode {
  TOOL_STREAM_INHERIT = 0,    // the caller's own stream
  TOOL_STREAM_TRUNCATE = 1,   // into the file, which is emptied first ('>')
  TOOL_STREAM_APPEND = 2,     // appended to the file ('>>')
  TOOL_STREAM_TO_OUTPUT = 3,  // standard error only: where standard output goes ('2>&1')
};

// One program call. Texts are copied; paths are library paths (turned into
// the system's form when the call is made).
// Invariant: argumentCount <= TOOL_COMMAND_ARGUMENTS; every pointer in
// arguments points into text.
struct ToolCommand {
  char program[4200];                           // library path of the program
  const char* arguments[TOOL_COMMAND_ARGUMENTS];
  bool isPath[TOOL_COMMAND_ARGUMENTS];          // the argument is a path (made system form)
  int32_t argumentCount;
  bool inputFromNothing;                        // standard input is empty ('<nul')
  ToolStreamMode outputMode;
  char outputPath[4200];                        // library path for the output modes
  ToolStreamMode errorMode;
  char errorPath[4200];
  char text[TOOL_COMMAND_TEXT_SIZE];
  int32_t textUsed;
  bool overflow;                                // a text did not fit: the command is refused

  ToolCommand();
  void setProgram(const char* path);
  // An option or other plain text.
  void addOption(const char* option);
  // A path; one that begins with '-' is given as ".\" + path so that the
  // program cannot read it as an option.
  void addPath(const char* path);
  void setOutput(ToolStreamMode mode, const char* path);
  void setErrors(ToolStreamMode mode, const char* path);
  // The command as a console line: quoted arguments and the redirections.
  const char* describe(char* out, int32_t size) const;
};

// Runs the program and waits for it. Its exit code, or
// TOOL_COMMAND_NOT_STARTED after the error "cannot run %s\n" (the program
// cannot be started, a redirection cannot be opened, or a text did not fit).
[[nodiscard]] int32_t runToolCommand(const ToolCommand& command);

// The system half of runToolCommand (POSIX body in toolprocess.cpp, Win32 in
// toolprocess_win.cpp): the program and arguments in system form. The exit
// code, or TOOL_COMMAND_NOT_STARTED without a message.
[[nodiscard]] int32_t startAndWait(const char* program, const char* const* arguments, int32_t count, bool inputFromNothing,
                     ToolStreamMode outputMode, const char* outputPath, ToolStreamMode errorMode,
                     const char* errorPath);

// The name of a program file on this system: "zip" gives "zip.exe" on
// Windows and "zip" elsewhere.
const char* programFileName(const char* baseName, char* out, int32_t size);
