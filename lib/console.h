// Console output of the library's console programs: colour codes and the
// colour roles with their two themes, the attribute-letter and markup
// printers, the HTML form of the same output (-html), the console set-up
// (columns, saved attributes, Ctrl+C handler), the one file registered as open
// for writing (deleted when the user interrupts), and the ANSI-to-OEM
// code-page conversion.
//
// The one idea: every printed character has an attribute letter; a run of
// equal letters is one colour switch (setTextColor) and one write. All output
// leaves through writeConsoleText, which a test (or a host) can redirect by
// installing a ConsoleOutput in consoleState.output.
//
// Inside the viewer there is no console: initConsole never runs, colour
// switches have nothing to act on and console prints go to a standard output
// nobody reads. The few console calls sit in small functions with a POSIX body
// (console.cpp, where there is never a console) and a Win32 body
// (console_win.cpp).
//
// consoleColor, consoleColorSet, consoleBright, htmlMode and the code-page
// switches are general options and live in lib/genopts.h (generalSwitches).
#pragma once

#include <cstddef>
#include <cstdint>
#include <cstdio>

#include "lib/genopts.h"

// ---- colour codes ----------------------------------------------------------------

// A colour code is a sum of these bits; 0 is the default colour and -1
// restores the attributes the console had at set-up (in HTML: closes the tags).
const int32_t COLOR_BRIGHT = 1;
const int32_t COLOR_RED = 2;
const int32_t COLOR_GREEN = 4;
const int32_t COLOR_BLUE = 8;
const int32_t COLOR_BOLD = 16;   // HTML only
const int32_t COLOR_DEFAULT = 0;
const int32_t COLOR_RESTORE = -1;
const int32_t COLOR_CONSOLE_DEFAULT = 14;   // red + green + blue: what code 0 shows on the console

// The colour code of every output role.
struct ColorRoles {
  int32_t head;           // headings
  int32_t examp;          // examples
  int32_t file;           // file names
  int32_t link;           // links
  int32_t hit;            // search hits
  int32_t rep;            // replacements
  int32_t err;            // errors
  int32_t warn;           // warnings
  int32_t pre;            // prefixes
  int32_t time;           // times and notes
  int32_t traceInclude;   // traces of included entries
  int32_t traceExclude;   // traces of excluded entries
};

extern const ColorRoles defaultColorRoles;       // the roles without a theme
extern const ColorRoles blackThemeColorRoles;    // "theme:black": for a dark console background
extern const ColorRoles whiteThemeColorRoles;    // "theme:white": for a light console background

// ---- console state ---------------------------------------------------------------

const int WRITE_FILE_PATH_SIZE = 4096;   // bytes of the registered path, terminator included

// Where console writes go instead of standard output (a test's capture, a host).
struct ConsoleOutput {
  virtual ~ConsoleOutput() = default;
  virtual void write(const char* text, size_t length) = 0;
};

// The console's state, one record for the whole program, owned by
// lib/console.cpp (resetConsoleState puts it back to its start values).
struct ConsoleState {
  ColorRoles colorRoles;            // the roles in use
  int32_t upperBright;              // 1: upper-case colour letters are bright
  int32_t lastColorCode;            // code of the last switch (-1 at start)
  uint8_t htmlFontOpen;             // HTML: a <font> tag is open
  uint8_t htmlBoldOpen;             // HTML: a <b> tag is open
  uint16_t savedConsoleAttributes;  // the console's attributes at set-up
  uint8_t consoleReady;             // set-up found a console
  int32_t consoleColumns;           // columns of the console (80)
  uint8_t consoleColumnsSet;        // consoleColumns was set by KFT_CONFIG or the console
  uint8_t colorNameWarned;          // the unknown-colour warning was given
  uint8_t exitOnCtrlC;              // Ctrl+C ends the process (1) or only sets userAbort (0)
  FILE* registeredStream;           // the file open for writing (openForWrite); null none
  char registeredPath[WRITE_FILE_PATH_SIZE];   // its path
  ConsoleOutput* output;            // installed by who captures the writes; null: standard output
};
extern ConsoleState consoleState;

const int32_t SMALLEST_CONFIG_COLUMNS = 40;    // KFT_CONFIG "columns:" below this are ignored
const int32_t SMALLEST_CONSOLE_COLUMNS = 60;   // narrower console buffers keep 80 columns
const int32_t DESKTOP_PIXELS_PER_COLUMN = 10;
const int32_t DESKTOP_SMALLEST_COLUMNS = 80;
const int32_t COLUMNS_WITHOUT_DESKTOP = 78;

// Restores the console's state to its start values (tests, re-runs); an
// installed output stays.
void resetConsoleState();

// ---- the output ------------------------------------------------------------------

const int CONSOLE_PRINT_SIZE = 4096;   // bytes of one printConsole formatting, terminator included

// Writes the bytes as they are (no conversion) and flushes.
void writeConsoleText(const char* text, size_t length);
// Formats (cut at 4095 characters), converts ANSI to OEM when the code-page
// conversion applies (below), writes and flushes.
void printConsole(const char* format, ...) __attribute__((format(printf, 1, 2)));
// Writes the bytes, converted like printConsole's, without a length limit.
void printConsoleBytes(const char* text, size_t length);
// Whether console output is converted: generalSwitches.codePageConversion and either -cconv
// or a console found by the set-up.
bool isCodePageConversionActive();

// ---- colours ---------------------------------------------------------------------

// Switches the output colour; the flag is not used. Nothing happens when the
// code is the last one set.
void setTextColor(int32_t code, int32_t flag = 0);
// The console attribute word that shows a colour code (see setTextColor).
uint16_t consoleAttributeFor(int32_t code);
// Applies a colour setting ("on", "off", "bright", "dark",
// "theme:black", "theme:white", "head:4,file:1", ...).
void parseColorSpec(const char* text);
// The attribute letter of a colour or role name; an unknown name gives
// defaultLetter and, the first time in a run, a warning.
char colorNameToCode(const char* name, char defaultLetter);
// The colour code an attribute letter stands for (-1: restore).
int32_t colorCodeOfLetter(char letter);

// ---- printers --------------------------------------------------------------------

const int MARKUP_TEXT_SIZE = 4096;      // bytes of printMarkup's formatting, terminator included
const int HELP_BLOCK_SIZE = 100001;     // bytes of printHelpBlock's formatting, terminator included
const char* const HELP_INDENT = "   ";

// Prints the text run by run in the colours of its attribute letters, one
// letter per character; with fewer letters than characters (or none) the text
// prints plainly. The colour is restored at the end.
void printColored(const char* text, const char* letters, bool newline);
// Prints a text with inline markup ("<head>", "<def>", "$", "#", "[red]",
// "[[", ...) turned into colours. 0.
int32_t printMarkup(const char* format, ...) __attribute__((format(printf, 1, 2)));
// Formats up to 100,000 characters and prints them line by line through
// printMarkup: unindented lines as file names, "name - text" lines with the
// name as heading, deeper indented lines unchanged. 0.
int32_t printHelpBlock(const char* format, ...) __attribute__((format(printf, 1, 2)));
// Writes the characters with '&', '<' and '>' as "&amp;", "&lt;", "&gt;".
void writeHtmlEscaped(const char* text, size_t length);

// ---- console set-up --------------------------------------------------------------

// Console programs only, at start: KFT_CONFIG columns, KFT_COLORS, the
// console's attributes and width, the theme that fits its background, the
// Ctrl+C handler. The result of the handler registration, or 0.
int32_t initConsole();
// The columns that a desktop of that many pixels in width gives (-1: none).
int32_t columnsForDesktopWidth(int32_t pixels);
// getConsoleColumns (usable output columns) is declared in lib/genopts.h.

// Console control events.
const int32_t CONSOLE_CTRL_C = 0;
const int32_t CONSOLE_CTRL_BREAK = 1;
const int CTRL_C_EXIT_CODE = 8;

// Ctrl+C and Ctrl+Break set userAbort and restore the colour; with
// exitOnCtrlC the registered write file is deleted and the process ends with
// exit code 8, else the event counts as handled. Other events: false.
bool ctrlHandler(int32_t event);

// Sets exitOnCtrlC for its scope; back to 1 at its end.
struct CtrlCExitGuard {
  explicit CtrlCExitGuard(bool exit);
  ~CtrlCExitGuard();
  CtrlCExitGuard(const CtrlCExitGuard&) = delete;
  CtrlCExitGuard& operator=(const CtrlCExitGuard&) = delete;
};

// ---- the file open for writing ---------------------------------------------------

// Flags of openForWrite.
const int32_t WRITE_CLEARS_READ_ONLY = 1;   // the caller allows overwriting a read-only file

// Opens the stream (mode "wb", "ab", ...). A read-only file is overwritten
// only with WRITE_CLEARS_READ_ONLY: then, when "wb" fails on an existing file,
// its read-only attribute is cleared and the open tried once more. The first
// stream open at a time is registered, so that Ctrl+C can delete the
// half-written file; a second gets the warning "open for write on %s not
// registered". Null when the file cannot be opened (nothing reported: the
// caller reports it in its words).
FILE* openForWrite(const char* path, const char* mode, int32_t flags = 0);
// Unregisters the stream when it is the registered one, and closes it.
void closeWriteFile(FILE* stream);
void registerWriteFile(const char* path, FILE* stream);
void unregisterWriteFile();
// The error "unexpected: file left open for write: %s" while a file is registered.
void warnOpenWriteFile();
// Closes and deletes the registered file.
void abortWriteFile();
// The registered path, or "" when none is registered.
const char* getRegisteredWriteFile();

// ---- code-page conversion --------------------------------------------------------

const int ANSI_OEM_PAIRS = 127;   // ANSI bytes 128..255 except 149

uint8_t ansiToDosChar(uint8_t c);
uint8_t dosToAnsiChar(uint8_t c);
void ansiToDos(char* text);   // in place
void dosToAnsi(char* text);   // in place

// ---- the system's console (POSIX and Win32 bodies) --------------------------------

// What the set-up learns of the console behind standard output.
struct ConsoleInfo {
  uint16_t attributes;   // text attributes in use
  int32_t bufferWidth;   // columns of the screen buffer
};

// False when standard output is no console.
bool readConsoleInfo(ConsoleInfo* out);
void applyConsoleAttributes(uint16_t attributes);
// Registers ctrlHandler with the system; its result, or 0.
int32_t registerCtrlHandler();
// Width of the desktop in pixels, or -1 when there is no desktop to ask.
int32_t readDesktopWidth();
