// The library's console printers that feed the command chain: while the
// current command collects text (commandChain.collectText), what they print
// becomes text lines of the chain's outgoing pipe, with attribute letters;
// otherwise it goes to the console (through lib/console.h) or to the open
// redirect file. In the viewer there is no console and no chain, so they are
// silent there.
//
// Every text is formatted into a bounded buffer (CHAIN_PRINT_SIZE); longer
// output is cut at that size.
#pragma once

#include <cstdint>
#include <cstdio>

struct TextPipe;

const int CHAIN_PRINT_SIZE = 4096;   // bytes of one formatted text, terminator included

// Flags of printAttrText.
const int32_t ATTR_TEXT_NEW_LINE = 1;   // bit 0: the text is a line of its own (console: a line end after it)
const int32_t ATTR_TEXT_BREAK_FIRST = 2;   // bit 1: a line break before the text

// With a pipe, the text without one trailing LF becomes one line with an
// empty attribute line; without one it is printed like printConsole.
void printToPipe(TextPipe* pipe, const char* format, ...) __attribute__((format(printf, 2, 3)));
// Every character of the text gets the attribute letter (see printColored).
// Collecting: ATTR_TEXT_BREAK_FIRST adds an empty line first; with
// ATTR_TEXT_NEW_LINE the text is added as one new line, else it is joined
// onto the last line (onto a new line after the break's empty one when
// ATTR_TEXT_BREAK_FIRST is given). Otherwise the progress line is cleared, the break is a
// line end, and the text prints coloured (a line end after it with
// ATTR_TEXT_NEW_LINE).
void printAttrText(char letter, int32_t flags, const char* format, ...) __attribute__((format(printf, 3, 4)));
// Splits the text at LF; each line goes to the chain (blank attributes) while
// it collects text, else to the open redirect file as a line, else to the
// console in the default colour.
void printTextLines(const char* format, ...) __attribute__((format(printf, 1, 2)));
// To a file: creates the path's missing directories, writes the text line by
// line into it and prints "written: PATH". Not to a file: prints
// "\n:file:\nPATH\n" and then the lines like printTextLines. RESULT_DONE or
// RESULT_REPORTED ("redirect file already open", "cannot write: %s").
[[nodiscard]] int32_t printRedirected(const char* path, bool toFile, const char* format, ...) __attribute__((format(printf, 3, 4)));
// Converts "[red]" .. "[magenta]" (any case; the tag's first letter as
// written is the attribute letter), "[def]" (blank) and "[[", "]]" ('[' and
// ']'); the result goes to the chain while it collects text (joined onto the
// last line with noNewline, else as new lines), else it prints coloured with
// a line end unless noNewline.
void printMarkupLine(bool noNewline, const char* format, ...) __attribute__((format(printf, 2, 3)));

// The stream printTextLines writes to while printRedirected fills a file, or null.
FILE* getRedirectFile();
