// The line filter's working state: the current line and its attribute line,
// the column separators that "-sep" sets for "-form", the memory of "-unique",
// and the test that tells which filter arguments are options and how many
// parameters each one takes.
//
// The one idea: the filter's argument list is the program of the filter. The
// option parser checks it once; the selection and the processing read the
// same list again for every line. All three step over an option and its
// parameters by the one classification here, so no argument can be taken as
// an option by one of them and as a parameter by another, and no option reads
// past the end of the list.
//
// Left out: reading inputs and printing the result (the filter's run over one
// input owns that; it fills the line buffers and resets the unique memory).
#pragma once

#include <cstdint>

#include "lib/tool/rbtree.h"

// ---- limits ------------------------------------------------------------------------------

const int32_t FILTER_LINE_SIZE = 4112;      // bytes of the line and the attribute buffer
const int32_t FILTER_LINE_LIMIT = 4095;     // characters a line may hold after any change
const int32_t FILTER_READ_LIMIT = 4086;     // characters of a line as read; blanks of a fresh attribute line
const int32_t FILTER_MARK_LIMIT = 4096;     // a hit is marked only when it ends before this position
const int32_t FILTER_SEPARATOR_LIMIT = 190; // separator characters of "-sep"
const int32_t FILTER_PART_LIMIT = 190;      // characters of a replacement's source or destination
const int32_t FILTER_WIDTH_TEXT_LIMIT = 90;       // characters of a width text or an expression word
const int32_t FILTER_CONTEXT_LIMIT = 100;   // pre-context lines at most

// ---- the working state -------------------------------------------------------------------

// The line filter's working state, one record for the program, owned by
// lib/tool/filterline.cpp (the filter's run over an input fills it).
struct FilterLineState {
  // The current line, without its line end. Invariant: at most
  // FILTER_LINE_LIMIT characters, terminated.
  char text[FILTER_LINE_SIZE];
  // One attribute letter per character of the line (blank: none; 'i' hit,
  // 't' inside a "-within" match, 'a' inserted text, colour letters).
  // Invariant: at least as long as the line; letters past the line's end mean
  // nothing (the processing keeps it exactly as long as the line).
  char attributes[FILTER_LINE_SIZE];
  // The column separators of "-form": emptied at the start of every
  // processed line, set by "-sep", "-blocksep" and "-tabform". Terminated; at
  // most FILTER_SEPARATOR_LIMIT characters.
  char separators[FILTER_SEPARATOR_LIMIT + 1];
  // Runs of separators count as one ("-blocksep"); per line like the separators.
  uint8_t blockSeparators;
  // The lines "-unique" has seen (keys only). The run empties it before each
  // input unless "-global-unique" was given. A tree, not a sorted array: a new
  // line of a long input costs a descent, not a move of every later key.
  SortedStringMap uniqueMemory;
};
extern FilterLineState filterLine;

// ---- the line buffers --------------------------------------------------------------------

// Makes text (cut at FILTER_READ_LIMIT characters) the current line with a
// fresh attribute line of FILTER_READ_LIMIT blanks.
void loadFilterLine(const char* text);

// The attribute letters of the current line, exactly as long as the line.
void getFilterAttributes(char* destination, int32_t destinationSize);
// Pads the attribute line with blanks to the line's length and ends it there.
void fitFilterAttributes();

// ---- the unique memory -------------------------------------------------------------------

// Empties the memory and makes it compare as the filter's case flag says.
void resetFilterUniqueMemory();

// ---- matching ----------------------------------------------------------------------------

// The filter compares case-sensitively under "-case" or "-c", never after "-nocase".
bool filterCaseSensitive();
// The matchstr flags of the case rule.
uint32_t filterMatchFlags();
// Marks length characters from start with the letter, as far as the hit ends
// before FILTER_MARK_LIMIT.
void markFilterHit(int32_t start, int32_t length, char letter);

// ---- the arguments -----------------------------------------------------------------------

// What a filter argument is. The selection kinds are the line rules of the
// selection, the processing kinds change selected lines.
enum FilterArgumentKind {
  FILTER_ARG_OTHER = 0,        // an input name, a general option, a parameter, a chain token
  FILTER_ARG_OUTPUT,           // output and input options ("-lnum", "-context=", "-write" ...)
  FILTER_ARG_SELECT,           // a line rule without parameters ("-+text", "-unique" ...)
  FILTER_ARG_SELECT_PARAMS,    // a rule with parameters ("-inc", "-cut", "-ex", "-keep", "-addmark")
  FILTER_ARG_PATTERN_WORDS,    // "-pat" and "-notpat": refused by the option parser
  FILTER_ARG_HIGH,             // "-high", "-lshigh", "-lehigh": a colour and a pattern
  FILTER_ARG_PROCESS,          // processing without parameters ("-toupper" ...)
  FILTER_ARG_PROCESS_PARAM,    // processing with parameters ("-rep", "-form", "-within" ...)
};

// The kind of the argument and, through outParameters, how many arguments
// after it belong to it (the three of "-within" included). Changes nothing:
// the option variants with their side effects are applied by the option
// parser alone.
FilterArgumentKind classifyFilterArgument(const char* argument, int32_t* outParameters);

// Which written form of an option name the argument begins with, as the
// library's option-variant test sees it, without its side effects.
enum OptionVariant {
  VARIANT_NONE = 0,
  VARIANT_PLAIN,   // the name itself
  VARIANT_SLASH,   // name + "s" or "-s" + name: slash patterns
  VARIANT_UPAT,    // "-u" + name: "#" placeholders, ':' negation
};
OptionVariant optionVariantOf(const char* argument, const char* optionName);

// The name of the processing option with parameters that the argument is a
// variant of ("-rep", "-lsrep", ..., "-lewithin"), or null.
const char* filterProcessOptionName(const char* argument);

// The block rules "-inc", "-cut" and "-ex" in any of their forms; a general
// option that only begins like one ("-incref", "-exterr") is none.
bool isFilterBlockRule(const char* argument);
// "-keep" with its one parameter; "-keeptmp" and the "-keep-" forms are none.
bool isFilterKeepRule(const char* argument);
