// Output of the file-tool commands: every text a command prints (dump rows,
// progress lines, reports, generated source) leaves through the few functions
// here, each text with an optional attribute line of one letter per character
// ('i' hit, 'a' replaced, 'e' error, 'f' file header, blank default).
//
// The one idea: one place between the commands and wherever their text goes:
// an installed sink (tests capture through it) or, without one, standard
// output and the snapfile output file. The lines a command gives as its
// output (toolOutputLine) become text lines of the command chain instead
// while the current command collects text for the next one.
#pragma once

#include <cstdint>

// ---- limits -----------------------------------------------------------------------

const int TOOL_PRINT_LIMIT = 4096;   // characters of one formatted print (longer is cut)

// ---- the sink ------------------------------------------------------------------------

// What the sink receives: a text of length bytes (not necessarily
// NUL-terminated), the attribute letters for it or null (all blank), and the
// kind of text.
enum ToolTextKind {
  TOOL_TEXT_CONSOLE = 0,   // console text: may hold line ends and carriage returns
  TOOL_TEXT_LINE = 1,      // one whole output line, without its line end
  TOOL_TEXT_RAW = 2,       // bytes for the output file (generated text, rejoined lines)
};
struct ToolSink {
  virtual ~ToolSink() = default;
  virtual void put(const char* text, int32_t length, const char* attributes, ToolTextKind kind) = 0;
};

// The tool output's state, one record for the program, owned by
// lib/tool/tooloutput.cpp. Who installs a sink (a host, a test) takes it out
// again before it goes away.
struct ToolOutputState {
  // Null: console text and lines go to standard output, raw bytes to
  // snapOutputFile (lib/fileset/snapwriter.h) or standard output.
  ToolSink* sink;
};
extern ToolOutputState toolOutput;

// ---- printing --------------------------------------------------------------------------

// Console text, formatted; cut at TOOL_PRINT_LIMIT characters.
void toolPrint(const char* format, ...) __attribute__((format(printf, 1, 2)));
// One output line with its attributes (null: blank); the console gets a line end.
void toolPrintLine(const char* text, const char* attributes);
// One line of a command's output: a new line of the chain's text (with its
// attributes) while the current command collects text, else toolPrintLine.
// RESULT_DONE, or RESULT_REPORTED when the chain cannot keep the line.
int32_t toolOutputLine(const char* text, const char* attributes);
// Console text of length bytes, unchanged (it may hold line ends).
void toolPrintText(const char* text, int32_t length);
// Bytes for the output file, unchanged.
void toolWrite(const char* bytes, int32_t length);
// Raw text, formatted, for the output file; cut at TOOL_PRINT_LIMIT characters.
void toolWriteFormat(const char* format, ...) __attribute__((format(printf, 1, 2)));
// Flushes what the console and the output file hold.
void toolFlush();
