// The line filter's options: the FilterOptions record and the parser that
// checks the filter's arguments, fills the record and sets the library
// options the filter reads.
//
// The one idea: every argument is tested against an ordered list of forms and
// the first form that fits decides. Selection rules must come before
// processing options, every option finds its parameters inside the argument
// list, and the arguments of the filter end at a file selection block or at a
// chain token. What the parser accepts, the selection and the processing read
// again line by line (lib/tool/filterline.h classifies for all three).
//
// Left out: running the filter (the run over one input reads the record).
#pragma once

#include <cstdint>

// ---- records -----------------------------------------------------------------------------

// The filter's options. The strings point into the argument vector; nothing
// here is owned.
struct FilterOptions {
  char** arguments;            // the command's whole argument list
  int32_t firstArgument;       // index in arguments of the first filter argument
  int32_t argumentCount;       // filter arguments from the first one (the pattern count)
  uint8_t lnum;                // "-lnum": output lines start with their input line number
  uint8_t count;               // "-count", "-cnt": output lines start with the output line counter
  uint8_t write;               // "-write...", "-rewrite": rewrite the input instead of printing
  uint8_t lineEnd;             // printed lines end with a newline (default on; "-join" clears it)
  uint8_t noHeader;            // no per-file header line (set by the front end only)
  uint8_t skipBinary;          // binary inputs are skipped (default on; "-bin..." clears it)
  uint8_t showFileNames;       // a header line names each input with output (default on; "-nofile...")
  uint8_t hitFiles;            // "-hitfiles": pass on the names of inputs with a selected line
  uint8_t globalUnique;        // "-global-unique": the "-unique" memory lives across inputs
  int32_t resultFlag;          // set to 1 by the run when a line was selected or a file written
  const char* addmarkText;     // the parameter of "-addmark", or null
  int32_t preContextLines;     // lines shown before each selected line (at most FILTER_CONTEXT_LIMIT)
  int32_t postContextLines;    // lines shown after each selected line
  char preContextAttribute;    // attribute letter of pre-context lines (0: none)
  char postContextAttribute;   // attribute letter of post-context lines (0: none)
  const char* preContextText;  // line printed before each pre-context group, or null
  const char* postContextText; // line printed after each post-context group, or null

  // Every field zero, then the three flags that default to on.
  void setDefaults();
};

extern FilterOptions filterOptions;

// Set by the file tool's front end: while it is not 0, the filter runs as
// with "-write".
extern int32_t toolWriteRequest;

// ---- the parser --------------------------------------------------------------------------

// Parses arguments[startIndex .. count-1] into options and the library
// options: RESULT_DONE when they are accepted, RESULT_REPORTED after an error
// (the record keeps what was set before the bad argument).
//
// The filter arguments end at the end of the list, at a keyword that opens a
// file selection block ("-dir", "-file", ...; its index goes to
// outBlockIndex) or at a chain token (outNextCommandIndex receives the index
// of the token that names the next command, as parseChainToken gives it). The
// number of filter arguments goes to outPatternCount and to
// options.argumentCount; options.arguments and options.firstArgument are set
// too. outInputName receives the one plain argument, or null. Indices that do
// not apply are -1.
[[nodiscard]] int32_t parseFilterOptions(char** arguments, int32_t count, int32_t startIndex, int32_t* outPatternCount,
                           FilterOptions& options, const char** outInputName, int32_t* outBlockIndex,
                           int32_t* outNextCommandIndex);

// Reads "N[:colour[:text]]" (":" or ","): the line count, the attribute
// letter of a colour name of letters only (a blank for an unknown name), and
// the text after it. A colour name of more than 40 letters ends the parse
// quietly. RESULT_DONE, or RESULT_REPORTED when maximumLines is above 0 and
// the count exceeds it. Attribute and text are written only when present.
[[nodiscard]] int32_t parseContextSpec(const char* text, int32_t* outLines, char* outAttribute, const char** outText,
                         int32_t maximumLines);
