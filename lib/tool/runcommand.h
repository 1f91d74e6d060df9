// The run command of the file tool (walk command 11): an external command for
// every selected file, or under -justdirs for every directory, built from a
// template in which placeholders such as #file, $base or #qrelfile stand for
// parts of the current name. expandPlaceholders fills a template for one
// file; the walk's "-to" output names use it too.
//
// The one idea: a file name never changes what the command does. In a run
// command every name placeholder becomes exactly one argument of the shell
// that runs it (sh on POSIX, cmd on Windows): quoted in that shell's own way,
// whatever the template's quotes around it, and a name that the shell cannot
// take safely (on Windows one holding '"' or '%') is refused with a message.
// A command that does not fit its buffer, redirection included, is refused,
// never cut and run.
#pragma once

#include <cstdint>

struct Coi;

// ---- limits ------------------------------------------------------------------------

const int32_t RUN_COMMAND_SIZE = 4096;       // bytes of a command, terminator included
const int32_t RUN_COMMAND_LIMIT = 4076;      // characters of a command before its redirection
const int32_t RUN_OUTPUT_LINE_LIMIT = 4086;  // characters of a captured output line
const int32_t PLACEHOLDER_ROWS = 8;
const int32_t PLACEHOLDER_FORMS = 7;         // columns 0-1 plain, 2-3 pure, 4-6 quoted
const int32_t PLACEHOLDER_FIRST_QUOTED = 4;

// Placeholder rows.
const int32_t PLACEHOLDER_PATH = 0;
const int32_t PLACEHOLDER_FILE = 1;
const int32_t PLACEHOLDER_UNDERSCORE_FILE = 2;
const int32_t PLACEHOLDER_RELFILE = 3;
const int32_t PLACEHOLDER_BASE = 4;
const int32_t PLACEHOLDER_EXT = 5;
const int32_t PLACEHOLDER_SINCE = 6;
const int32_t PLACEHOLDER_TEXT = 7;

// The forms of every row, without their prefix '#' or '$' ("" unused).
extern const char* const placeholderForms[PLACEHOLDER_ROWS][PLACEHOLDER_FORMS];

// Warning bits of RunCounters::warnings.
const int32_t RUN_WARN_UNQUOTED_BLANK = 1;   // a name with blanks went into a command without any quote
const int32_t RUN_WARN_SLASH = 2;            // a name contains '/'

// ---- settings and counters -------------------------------------------------------------

// Set by the command's caller; the general options -force, -sim, -quiet,
// -nofile, -keeptmp and -justdirs are read from globalOptions and the globals.
struct RunSettings {
  const char* commandTemplate;   // the run template (not owned)
  uint8_t showCommand;           // print each command instead of the progress line
  int32_t stopReturnCode;        // stop the walk when a command's code reaches it (0: never)
  uint8_t noRun;                 // run nothing and take 9 as the code
};

struct RunCounters {
  int32_t namesWithBlanks;
  int32_t namesWithSlashes;
  int32_t warnings;   // RUN_WARN_... bits
  int32_t commands;   // commands run
};

// The run command's state, one record for the program, owned by
// lib/tool/runcommand.cpp.
struct RunState {
  RunSettings settings = {nullptr, 0, 0, 0};
  RunCounters counters = {0, 0, 0, 0};
};
extern RunState runState;

// ---- placeholders ----------------------------------------------------------------------

// True for 0x22, 0x27, 0x60 and 0x91 to 0x94.
bool isQuoteChar(int c);
// The row of the placeholder at text, or -1; its length with the prefix,
// whether it is a quoted form and whether its form contains "text".
int32_t matchPlaceholder(const char* text, int32_t* outLength, bool* outQuoted, bool* outText);
// Fills the template for one file into out (RUN_COMMAND_SIZE bytes). In the
// context "run" every name is quoted for the shell; in any other context
// ("to" for output names) the quoted forms get double quotes. RESULT_DONE
// when at least one placeholder was replaced, RESULT_NOTHING_DONE when none
// was, RESULT_REPORTED on error.
[[nodiscard]] int32_t expandPlaceholders(char* out, Coi* file, const char* commandTemplate, const char* context);
bool hasFilePlaceholder(const char* commandTemplate);   // rows 1 to 7
bool hasTextPlaceholder(const char* commandTemplate);   // row 7
const char* skipLeadingBackslash(const char* text);
void toForwardSlashes(char* text);

// ---- running ---------------------------------------------------------------------------

// Walk command 11 per file, with the output name or null. RESULT_DONE or RESULT_REPORTED.
[[nodiscard]] int32_t runCommandOnFile(Coi* file, const char* outputName);
// Walk command 11 per directory (under -justdirs). RESULT_DONE or RESULT_REPORTED.
[[nodiscard]] int32_t runCommandOnDir(Coi* dir);

// ---- the shell (POSIX and Win32 bodies) ---------------------------------------------------

// Shell quoting states of a position in a command.
const int32_t SHELL_UNQUOTED = 0;
const int32_t SHELL_IN_DOUBLE_QUOTES = 1;
const int32_t SHELL_IN_SINGLE_QUOTES = 2;   // POSIX only

// Writes the text as exactly one argument at a position in the given quoting
// state. False when it does not fit or the shell cannot take it safely
// (*outRefused then names the character, else 0).
bool quoteShellArgument(const char* text, int32_t state, char* out, int32_t size, char* outRefused);
// The quoting state after the command text (from state on).
int32_t advanceShellState(int32_t state, const char* text, int32_t length);
// The form of a library path for the shell: '\' becomes '/' on POSIX.
void toShellPath(char* text);
// Runs the command through the system's command interpreter; its exit code
// (-1 when it could not be started).
[[nodiscard]] int32_t runSystemCommand(const char* command);
