// The line filter's processing (see filterprocess.h): star patterns, the scan
// of a pattern over the line, replacements, "-within", "-where", "-high",
// separators, formats, percent coding, code page and case.
#include "lib/tool/filterprocess.h"

#include <cstring>

#include "lib/basic.h"
#include "lib/console.h"
#include "lib/genopts.h"
#include "lib/matchstr.h"
#include "lib/output.h"
#include "lib/result.h"
#include "lib/strtest.h"
#include "lib/tool/filterformat.h"
#include "lib/tool/filterline.h"
#include "lib/tool/textcoding.h"
#include "lib/tool/tooloutput.h"

// Applies the filter's processing options to the current line, which lives in the global
// filterLine as a text and a parallel string of attribute letters. processFilterLine walks the
// arguments in order and hands them to the apply functions, so later options see what earlier ones
// left. "-where", "-high" and "-within" prepare a ScanPattern and step through its regions with
// nextRegion; replacements go through replaceInLine, which "-within" also calls on an isolated
// region. Steps that change the text must keep the letters aligned with it. The shared line and
// the static buffers allow one line at a time.
static const int32_t SCRATCH_SIZE = 4096;   // bytes of a trimmed pattern and of the coding buffer

// ---- star patterns -----------------------------------------------------------------------

int32_t trimStarPattern(char* buffer, int32_t bufferSize, const char* pattern, int32_t& length,
                        bool& leadingStar, bool& trailingStar, bool& anyStar) {
  // anyStar is not cleared here, only set, so the caller has to start it as false.
  leadingStar = trailingStar = false;
  const char* rest = pattern;
  int32_t restLength = length;
  // With wildcards on, "*foo*" of length 5 becomes "foo" of length 3 with both flags set. A single
  // "*" is used up here as the leading star and leaves an empty pattern.
  if (globalOptions.wildcards && restLength > 0 && rest[0] == '*') {
    leadingStar = anyStar = true;
    rest++;
    restLength--;
  }
  if (globalOptions.wildcards && restLength >= 1 && rest[restLength - 1] == '*') {
    int32_t backslashes = 0;
    // Counts the backslashes directly before the last star. In foo\* there is one, an odd number,
    // so the star is literal and stays in the pattern; in foo\\* there are two, which pair up, and
    // the star is a wildcard.
    if (globalOptions.slashPatterns)
      while (backslashes < restLength - 1 && rest[restLength - 2 - backslashes] == '\\') backslashes++;
    if (backslashes % 2 == 0) {
      trailingStar = anyStar = true;
      restLength--;
    }
  }
  // One byte is reserved for the terminator. The pattern is handled by length because it may be a
  // part of a replacement text with no terminator of its own.
  if (restLength > bufferSize - 1)
    return reportError("buffer overflow: pattern too large: \"%.*s\"\n", (int)length, pattern) + RESULT_REPORTED;
  memcpy(buffer, rest, (size_t)restLength);
  buffer[restLength] = '\0';
  // length goes in as the full pattern length and comes back without the removed stars.
  length = restLength;
  return RESULT_DONE;
}

// ---- the scan of a pattern ---------------------------------------------------------------

namespace {

// The processing's copies of the current line, one record for the program,
// owned by this file.
struct LineCopies {
  // The line and its letters while "-within" works on a region of it.
  char savedLine[FILTER_LINE_SIZE];
  char savedAttributes[FILTER_LINE_SIZE];
  // The line before a coding or conversion, to tell whether it changed.
  char lineBefore[FILTER_LINE_SIZE];
};
// replaceWithin uses the saved pair while the coding functions use lineBefore, so the two uses do
// not overwrite each other.
LineCopies lineCopies;

// A pattern of "-where", "-high" or "-within" with its stars and anchors.
struct ScanPattern {
  char text[SCRATCH_SIZE];   // the pattern without its outer stars
  bool leadingStar;          // a region begins at the search position
  bool trailingStar;         // a region runs to the end of the line
  bool atStart;              // "ls": only a match at column 0
  bool atEnd;                // "le": only a match that ends the line
};

// Must succeed before nextRegion or markRegions gets the scan. Callers test the result for truth,
// which relies on RESULT_DONE being zero.
int32_t prepareScan(ScanPattern& scan, const char* pattern, bool atStart, bool atEnd) {
  int32_t length = (int32_t)strlen(pattern);
  bool anyStar = false;
  scan.atStart = atStart;
  scan.atEnd = atEnd;
  return trimStarPattern(scan.text, SCRATCH_SIZE, pattern, length, scan.leadingStar, scan.trailingStar, anyStar);
}

// The next region of the scan from position on; false when the scan ends.
// A pattern of stars only leaves nothing, which matches the rest of the line.
bool nextRegion(const ScanPattern& scan, int32_t& position, int32_t* outStart, int32_t* outEnd) {
  // Measured anew on each call because replaceWithin changes the line between calls.
  int32_t length = (int32_t)strlen(filterLine.text);
  while (position <= length) {
    int32_t start = position, end = length;
    if (scan.text[0]) {
      int at = 0, hitLength = 0;
      // The match offset is relative to position: with position 4, an offset of 2 and a length of
      // 3 give the region from 6 up to, but not including, 9.
      if (!matchstr(filterLine.text + position, scan.text, filterMatchFlags(), &at, &hitLength)) return false;
      start = position + at;
      end = start + hitLength;
    }
    // The anchors test the bare match, before the stars widen it. Once the position has moved past
    // 0 no match can start at column 0, so an "ls" scan yields one region at most.
    if (scan.atStart && start != 0) return false;
    // A match that stops short of the line end is skipped and the search goes on. For "ab" in
    // "abcab" the first match ends at 2, and the next one, from 3 to 5, ends the line.
    if (scan.atEnd && end != length) {
      // An empty match moves on by one column, otherwise the same match would be found again
      // without end.
      position = end > position ? end : position + 1;
      continue;
    }
    *outStart = scan.leadingStar ? position : start;
    *outEnd = scan.trailingStar ? length : end;
    return true;
  }
  return false;
}

// The search position after a region that now ends at end; never standing still.
int32_t positionAfter(int32_t position, int32_t end) { return end > position ? end : position + 1; }

// Marks every region of the pattern with the letter (none when letter is 0).
// The number of regions.
int32_t markRegions(const ScanPattern& scan, char letter) {
  int32_t regions = 0, position = 0, start = 0, end = 0;
  // Regions are counted even when no letter is given, which lets "-where" with -noshow decide its
  // gate without marking the line.
  while (nextRegion(scan, position, &start, &end)) {
    regions++;
    if (letter) markFilterHit(start, end - start, letter);
    position = positionAfter(position, end);
  }
  return regions;
}

// ---- "-within" ---------------------------------------------------------------------------

void restoreSavedLine() {
  // Undoes the isolation of a region in replaceWithin. Both error exits there need it, since
  // filterLine holds just the region at that point.
  memcpy(filterLine.text, lineCopies.savedLine, sizeof(filterLine.text));
  memcpy(filterLine.attributes, lineCopies.savedAttributes, sizeof(filterLine.attributes));
}

// Makes each region the whole line for a moment, runs replaceInLine on it and joins prefix, result
// and suffix again. Replacements can thus not reach outside the region, and changes grows by what
// replaceInLine counts.
int32_t replaceWithin(const char* option, const ScanPattern& scan, const char* replacement, int32_t& changes) {
  int32_t position = 0, start = 0, end = 0;
  while (nextRegion(scan, position, &start, &end)) {
    // Saved again in every round, because the previous round has changed the text and its letters.
    memcpy(lineCopies.savedLine, filterLine.text, sizeof(filterLine.text));
    memcpy(lineCopies.savedAttributes, filterLine.attributes, sizeof(filterLine.attributes));
    int32_t savedLength = (int32_t)strlen(lineCopies.savedLine);
    int32_t regionLength = end - start;
    memmove(filterLine.text, lineCopies.savedLine + start, (size_t)regionLength);
    filterLine.text[regionLength] = '\0';
    // The region's former letters are dropped: its characters get 't', and replaceInLine then
    // writes 'a' over the parts it inserts.
    memset(filterLine.attributes, 't', (size_t)regionLength);
    filterLine.attributes[regionLength] = '\0';
    if (replaceInLine(replacement, changes, false, false)) {
      // The line holds the region alone now; give the output the whole line back.
      restoreSavedLine();
      return RESULT_REPORTED;
    }
    int32_t processedLength = (int32_t)strlen(filterLine.text);
    // For "a[bb]c" with the region from 1 to 5, a result of 2 characters gives 1 + 2 + (6 - 5) =
    // 4.
    int32_t newLength = start + processedLength + (savedLength - end);
    if (newLength > FILTER_READ_LIMIT) {
      restoreSavedLine();
      return reportError("buffer overflow on %s ...", option) + RESULT_REPORTED;
    }
    // The result needs a copy of its own because it sits at the start of filterLine.text, where
    // the prefix is about to be written.
    static char processed[FILTER_LINE_SIZE];
    static char processedAttributes[FILTER_LINE_SIZE];
    memcpy(processed, filterLine.text, (size_t)processedLength);
    memcpy(processedAttributes, filterLine.attributes, (size_t)processedLength);
    memcpy(filterLine.text, lineCopies.savedLine, (size_t)start);
    memcpy(filterLine.text + start, processed, (size_t)processedLength);
    memcpy(filterLine.text + start + processedLength, lineCopies.savedLine + end, (size_t)(savedLength - end));
    filterLine.text[newLength] = '\0';
    memcpy(filterLine.attributes, lineCopies.savedAttributes, (size_t)start);
    memcpy(filterLine.attributes + start, processedAttributes, (size_t)processedLength);
    memcpy(filterLine.attributes + start + processedLength, lineCopies.savedAttributes + end, (size_t)(savedLength - end));
    filterLine.attributes[newLength] = '\0';
    // The search resumes behind the processed text, so the output of a replacement is not taken as
    // a new region.
    position = positionAfter(position, start + processedLength);
  }
  return RESULT_DONE;
}

// ---- separators --------------------------------------------------------------------------

int32_t setSeparators(const char* text) {
  // Collected locally and copied at the end, so a refused list leaves the separators of the line
  // as they were.
  char separators[FILTER_SEPARATOR_LIMIT + 1];
  int32_t count = 0;
  for (const char* cursor = text; *cursor;) {
    char character = *cursor++;
    // With slash patterns on, \\, \t, \q and \xnn stand for one character each. A backslash before
    // something else is itself a separator, and the next character is read in the following round.
    if (character == '\\' && globalOptions.slashPatterns) {
      if (*cursor == '\\' || *cursor == 't' || *cursor == 'q') {
        character = *cursor == 't' ? '\t' : *cursor == 'q' ? '"' : '\\';
        cursor++;
      } else if (*cursor == 'x') {
        // Both digit places must be present before parseHexByte reads them. \x3B gives the
        // semicolon; 00 is refused because the separators are kept as a zero-terminated string.
        int value = cursor[1] && cursor[2] ? parseHexByte(cursor + 1) : -1;
        if (value < 1)
          return reportError("illegal value for \\xnn in -sep. use 01 to FF, e.g. \\x09\n") + RESULT_REPORTED;
        character = (char)value;
        // Steps over the x and its two digits; the backslash was consumed at the top of the loop.
        cursor += 3;
      }
    }
    if (count >= FILTER_SEPARATOR_LIMIT)
      return reportError("too many separator characters (at most %d): %s\n", (int)FILTER_SEPARATOR_LIMIT, text) +
             RESULT_REPORTED;
    separators[count++] = character;
  }
  memcpy(filterLine.separators, separators, (size_t)count);
  filterLine.separators[count] = '\0';
  return RESULT_DONE;
}

// ---- codings and conversions -------------------------------------------------------------

void countIfChanged(int32_t& changes) {
  // lineBefore must hold the line from before the step. One step counts as a single change,
  // however many characters differ.
  if (strcmp(lineCopies.lineBefore, filterLine.text) != 0) changes++;
}

// Percent encoding: each character's letter covers the three characters of its escape.
int32_t encodeLine(int32_t& changes) {
  static char encoded[SCRATCH_SIZE];
  static char letters[FILTER_LINE_SIZE];
  // Encodes into a separate buffer, so filterLine is still unchanged when encodeUrl fails.
  if (encodeUrl(filterLine.text, encoded, SCRATCH_SIZE)) return RESULT_REPORTED;
  int32_t length = (int32_t)strlen(filterLine.text);
  int32_t encodedLength = (int32_t)strlen(encoded);
  int32_t at = 0;
  for (int32_t i = 0; i < length && at < encodedLength; i++) {
    // If "a b" with the letters xyz is encoded as "a%20b", the letters become xyyyz.
    int32_t taken = encoded[at] == '%' ? 3 : 1;
    for (int32_t k = 0; k < taken && at < encodedLength; k++) letters[at++] = filterLine.attributes[i];
  }
  memset(letters + at, ' ', (size_t)(encodedLength - at));
  memcpy(lineCopies.lineBefore, filterLine.text, (size_t)length + 1);
  memcpy(filterLine.text, encoded, (size_t)encodedLength + 1);
  memcpy(filterLine.attributes, letters, (size_t)encodedLength);
  filterLine.attributes[encodedLength] = '\0';
  countIfChanged(changes);
  return RESULT_DONE;
}

// Percent decoding: a decoded byte keeps the letter of its "%".
void decodeLine(int32_t& changes) {
  static char letters[FILTER_LINE_SIZE];
  int32_t length = (int32_t)strlen(filterLine.text);
  memcpy(lineCopies.lineBefore, filterLine.text, (size_t)length + 1);
  int32_t count = 0;
  // Walks the old text and predicts the decoded one: an escape such as %41 advances by three
  // characters but yields one letter. The terminator is no hex digit, so a "%" near the end is not
  // read past it.
  for (int32_t i = 0; i < length; count++) {
    letters[count] = filterLine.attributes[i];
    bool escape = lineCopies.lineBefore[i] == '%' && isHexDigit(lineCopies.lineBefore[i + 1]) && isHexDigit(lineCopies.lineBefore[i + 2]);
    i += escape ? 3 : 1;
  }
  decodeUrl(filterLine.text);
  int32_t decodedLength = (int32_t)strlen(filterLine.text);
  // If decodeUrl arrives at another length than the walk, the letters cannot be matched to
  // characters and are blanked.
  if (decodedLength != count) memset(letters, ' ', (size_t)decodedLength);
  memcpy(filterLine.attributes, letters, (size_t)decodedLength);
  filterLine.attributes[decodedLength] = '\0';
  countIfChanged(changes);
}

// Code page and case: the length stays, the letters too.
void convertLine(void (*convert)(char*), int32_t& changes) {
  memcpy(lineCopies.lineBefore, filterLine.text, sizeof(lineCopies.lineBefore));
  convert(filterLine.text);
  countIfChanged(changes);
}

// These wrappers give changeCase the one-parameter form that convertLine expects.
void toUpper(char* text) { changeCase(text, 1); }
void toLower(char* text) { changeCase(text, 2); }

// ---- the options -------------------------------------------------------------------------

// The per-line state of processFilterLine.
struct ProcessState {
  char** arguments;
  // The apply functions use indices relative to this one, from 0 to count - 1; argumentAt adds the
  // base.
  int32_t firstIndex;
  int32_t count;
  bool gated;   // a "-where" found nothing: the gated options do nothing
};

const char* argumentAt(const ProcessState& state, int32_t index) {
  return state.arguments[state.firstIndex + index];
}

int32_t applyWithin(const ProcessState& state, int32_t index, const char* argument, int32_t& changes) {
  // The option needs three more arguments: the pattern, a replace option and the replacement text,
  // at index + 1 to index + 3.
  if (index + 3 >= state.count) return reportError("missing arguments after %s\n", argument) + RESULT_REPORTED;
  if (!startsWith(argumentAt(state, index + 2), "-rep"))
    return reportError("missing -replace after %s\n", argument) + RESULT_REPORTED;
  // Static because the record holds a 4096 byte text; prepareScan fills it anew for each call.
  static ScanPattern scan;
  if (prepareScan(scan, argumentAt(state, index + 1), strstr(argument, "lswithin") != nullptr,
                  strstr(argument, "lewithin") != nullptr))
    return RESULT_REPORTED;
  return replaceWithin(argument, scan, argumentAt(state, index + 3), changes);
}

int32_t applyWhere(ProcessState& state, int32_t index, const char* argument) {
  // A new "-where" first lifts the gate of an earlier one, so the latest decides for the options
  // after it.
  state.gated = false;
  if (index + 1 >= state.count) return reportError("missing argument after %s\n", argument) + RESULT_REPORTED;
  static ScanPattern scan;
  if (prepareScan(scan, argumentAt(state, index + 1), !strcmp(argument, "-lswhere"), !strcmp(argument, "-lewhere")))
    return RESULT_REPORTED;
  int32_t hits = markRegions(scan, strstr(argument, "-noshow") ? 0 : 'i');
  // Without a region the gate closes for this line until the next "-where"; processFilterLine
  // starts each line with it open.
  state.gated = hits == 0;
  return RESULT_DONE;
}

int32_t applyHigh(const ProcessState& state, int32_t index, const char* argument) {
  if (index + 2 >= state.count) return reportError("missing argument after %s\n", argument) + RESULT_REPORTED;
  // The argument count is checked first, so an incomplete option is reported even on a gated line.
  if (state.gated) return RESULT_DONE;
  static ScanPattern scan;
  if (prepareScan(scan, argumentAt(state, index + 2), startsWith(argument, "-lshigh"),
                  startsWith(argument, "-lehigh")))
    return RESULT_REPORTED;
  // index + 1 names the colour and index + 2 the pattern.
  markRegions(scan, colorNameToCode(argumentAt(state, index + 1), 'i'));
  return RESULT_DONE;
}

int32_t applyForm(const ProcessState& state, int32_t index, const char* name, int32_t& changes,
                  int32_t lineNumber, int32_t outputCounter) {
  if (index + 1 >= state.count) {
    char marker = generalSwitches.runMarkerChar;
    return reportError("-form must be followed by %ccol1 etc., e.g. -form \"%ccol2 %ccol5\"\n", marker, marker,
                       marker) +
           RESULT_REPORTED;
  }
  if (state.gated) return RESULT_DONE;
  // The tab has to be set before formatColumns runs, and it stays the separator for later options
  // on the same line.
  if (!strcmp(name, "-tabform")) copyString(filterLine.separators, "\t", sizeof(filterLine.separators));
  if (formatColumns(argumentAt(state, index + 1), filterLine.blockSeparators != 0, lineNumber, outputCounter))
    return RESULT_REPORTED;
  changes++;
  int32_t length = (int32_t)strlen(filterLine.text);
  // The columns may have moved or been repeated, so the old letters no longer fit and the whole
  // line gets blanks.
  memset(filterLine.attributes, ' ', (size_t)length);
  filterLine.attributes[length] = '\0';
  return RESULT_DONE;
}

// One processing option with parameters, known by its name.
int32_t applyParamOption(ProcessState& state, int32_t index, const char* argument, const char* name,
                         int32_t& changes, int32_t lineNumber, int32_t outputCounter) {
  // Substring tests catch the "ls" and "le" forms too. Names that none of the tests takes end up
  // in applyForm.
  if (strstr(name, "within")) return applyWithin(state, index, argument, changes);
  if (strstr(name, "where")) return applyWhere(state, index, argument);
  if (!strcmp(name, "-rep") || !strcmp(name, "-lsrep") || !strcmp(name, "-lerep")) {
    if (index + 1 >= state.count) return reportError("-rep must be followed by a pattern\n") + RESULT_REPORTED;
    if (state.gated) return RESULT_DONE;
    return replaceInLine(argumentAt(state, index + 1), changes, !strcmp(name, "-lsrep"), !strcmp(name, "-lerep"));
  }
  if (!strcmp(name, "-noop")) {
    if (index + 1 >= state.count)
      return reportError("-noop must be followed by a parameter (which is ignored)\n") + RESULT_REPORTED;
    return RESULT_DONE;
  }
  if (!strcmp(name, "-sep") || !strcmp(name, "-blocksep")) {
    filterLine.blockSeparators = !strcmp(argument, "-blocksep");
    if (index + 1 >= state.count)
      return reportError("-sep must be followed by separators, e.g. -sep ;\n") + RESULT_REPORTED;
    if (state.gated) return RESULT_DONE;
    return setSeparators(argumentAt(state, index + 1));
  }
  return applyForm(state, index, name, changes, lineNumber, outputCounter);
}

int32_t applyPlainOption(const char* argument, int32_t& changes) {
  // Of the plain options this is the one whose failure is passed on; the others return
  // RESULT_DONE.
  if (startsWith(argument, "-encode-perc")) return encodeLine(changes);
  if (startsWith(argument, "-decode-perc"))
    decodeLine(changes);
  else if (!strcmp(argument, "-ansitodos") || !strcmp(argument, "-todos"))
    convertLine(ansiToDos, changes);
  else if (!strcmp(argument, "-dostoansi"))
    convertLine(dosToAnsi, changes);
  else if (startsWith(argument, "-toupper"))
    convertLine(toUpper, changes);
  else if (startsWith(argument, "-tolower"))
    convertLine(toLower, changes);
  return RESULT_DONE;
}

}  // namespace

int32_t processFilterLine(char** arguments, int32_t firstIndex, int32_t count, int32_t& changes,
                          int32_t lineNumber, int32_t outputCounter) {
  ProcessState state{arguments, firstIndex, count, false};
  // Separators are reset for each line, so "-sep" affects the options after it on this line and
  // must be applied again for the next one.
  filterLine.separators[0] = '\0';
  filterLine.blockSeparators = 0;
  fitFilterAttributes();
  for (int32_t index = 0; index < count; index++) {
    const char* argument = argumentAt(state, index);
    int32_t parameters = 0;
    // Selection rules and other kinds get no branch below, but their parameter count is still
    // needed so that their parameters are not mistaken for options.
    FilterArgumentKind kind = classifyFilterArgument(argument, &parameters);
    int32_t result = RESULT_DONE;
    if (kind == FILTER_ARG_PROCESS_PARAM)
      result = applyParamOption(state, index, argument, filterProcessOptionName(argument), changes, lineNumber,
                                outputCounter);
    else if (kind == FILTER_ARG_HIGH)
      result = applyHigh(state, index, argument);
    else if (kind == FILTER_ARG_PROCESS)
      result = applyPlainOption(argument, changes);
    // Stops at the first failing option; what earlier options did to the line stays.
    if (result != RESULT_DONE) return result;
    index += parameters;
  }
  return RESULT_DONE;
}

// ---- replacements ------------------------------------------------------------------------

namespace {

// The parts of a replacement text "<d>source<d>destination<d>".
struct ReplacementParts {
  const char* source;
  int32_t sourceLength;
  const char* destination;
  int32_t destinationLength;
};

int32_t splitReplacement(const char* replacement, ReplacementParts& parts) {
  char delimiter = replacement[0];
  // The first character is the delimiter. "/ab/cd/" gives the source "ab" and the destination
  // "cd", both of length 2. An empty text is excluded first, since strchr would otherwise look for
  // the terminator.
  const char* sourceEnd = delimiter ? strchr(replacement + 1, delimiter) : nullptr;
  const char* destinationEnd = sourceEnd ? strchr(sourceEnd + 1, delimiter) : nullptr;
  if (!destinationEnd) return reportError("illegal replacement string \"%s\"\n", replacement) + RESULT_REPORTED;
  // The parts point into the replacement text and are not terminated, so they must be used with
  // their lengths.
  parts.source = replacement + 1;
  parts.sourceLength = (int32_t)(sourceEnd - parts.source);
  parts.destination = sourceEnd + 1;
  parts.destinationLength = (int32_t)(destinationEnd - parts.destination);
  // An empty source is refused, but an empty destination is allowed: "/ab//" deletes the matches.
  if (parts.sourceLength == 0) return reportError("source pattern is empty\n") + RESULT_REPORTED;
  if (parts.sourceLength > FILTER_PART_LIMIT)
    return reportError("source pattern too large \"%.*s\"\n", (int)parts.sourceLength, parts.source) +
           RESULT_REPORTED;
  if (parts.destinationLength > FILTER_PART_LIMIT)
    return reportError("destination pattern too large \"%.*s\"\n", (int)parts.destinationLength,
                       parts.destination) +
           RESULT_REPORTED;
  // Nothing may follow the third delimiter. In "/a/b/c" the "c" is left over, which often means
  // that the delimiter also occurs inside a part.
  if (destinationEnd[1]) {
    reportError("wrong replacement string syntax \"%s\"\n", replacement);
    return reportNote("if \"%c\" is the delimiter then \"%s\" is unexpected.\n", delimiter, destinationEnd + 1) +
           RESULT_REPORTED;
  }
  return RESULT_DONE;
}

}  // namespace

// Replaces matches from left to right in filterLine and counts each in changes. With atStart or
// atEnd at most one replacement is made. An error leaves the replacements done before it in place.
int32_t replaceInLine(const char* replacement, int32_t& changes, bool atStart, bool atEnd) {
  ReplacementParts parts = {};
  if (splitReplacement(replacement, parts)) return RESULT_REPORTED;
  char source[FILTER_PART_LIMIT + 1];
  int32_t sourceLength = parts.sourceLength;
  bool leadingStar = false, trailingStar = false, anyStar = false;
  if (globalOptions.debug) toolPrint("aprep: input src %.*s\n", (int)parts.sourceLength, parts.source);
  if (trimStarPattern(source, sizeof(source), parts.source, sourceLength, leadingStar, trailingStar, anyStar))
    return RESULT_REPORTED;
  // A source of stars alone leaves no text to search for.
  if (sourceLength == 0)
    return reportError("wrong source pattern. try \\%c or option -literal to replace %c\n", '*', '*') +
           RESULT_REPORTED;
  // expandEscapes writes at most its size minus 10 characters.
  char destination[FILTER_PART_LIMIT + 11];
  if (expandEscapes(destination, sizeof(destination), parts.destination, parts.destinationLength, 0))
    return RESULT_REPORTED;
  int32_t destinationLength = (int32_t)strlen(destination);
  if (globalOptions.debug)
    toolPrint("aprep: fromleft %d toright %d szsrc %s\n", (int)leadingStar, (int)trailingStar, source);
  fitFilterAttributes();
  int32_t length = (int32_t)strlen(filterLine.text);
  // An atEnd match is compared with this length. It still holds then, because an anchored call
  // ends after its first replacement.
  const int32_t keptLength = length;
  int32_t position = 0;
  while (position <= length) {
    int at = 0, hitLength = 0;
    if (!matchstr(filterLine.text + position, source, filterMatchFlags(), &at, &hitLength)) break;
    int32_t start = position + at, end = start + hitLength;
    if (atStart && start != position) break;
    if (atEnd && end != keptLength) {
      position = positionAfter(position, end);
      continue;
    }
    // The stars widen the match. For the source "=*" on "one=two" the region runs from 3 to 7, and
    // the destination ":" gives 3 + 1 + 0 = 4 characters, "one:".
    int32_t regionStart = leadingStar ? position : start;
    int32_t regionEnd = trailingStar ? length : end;
    int32_t newLength = regionStart + destinationLength + (length - regionEnd);
    // Checked before anything moves, so the refused replacement leaves text and letters intact.
    if (newLength >= FILTER_MARK_LIMIT) {
      reportError("buffer overflow during replace");
      reportNote("input lines might be too long, or too many changes per line.\n");
      return reportNote("if input is stream text, you may try filter -wrap +filter ...\n") + RESULT_REPORTED;
    }
    if (globalOptions.debug) {
      toolPrint("rleft \"%.*s\" ifirst %d\n", (int)regionStart, filterLine.text, (int)regionStart);
      toolPrint("rmid  \"%s\"\n", destination);
      toolPrint("rrite \"%s\"\n", filterLine.text + regionEnd);
    }
    // The tail moves first, with its terminator, since the destination may overwrite its old
    // place. Replacing "b" in "abcd" by "xyz" moves "cd" from 2 to 4 and then fills 1 to 3, giving
    // "axyzcd".
    memmove(filterLine.text + regionStart + destinationLength, filterLine.text + regionEnd, (size_t)(length - regionEnd) + 1);
    memcpy(filterLine.text + regionStart, destination, (size_t)destinationLength);
    memmove(filterLine.attributes + regionStart + destinationLength, filterLine.attributes + regionEnd,
            (size_t)(length - regionEnd));
    // Inserted characters carry the letter 'a', while prefix and tail keep theirs.
    memset(filterLine.attributes + regionStart, 'a', (size_t)destinationLength);
    filterLine.attributes[newLength] = '\0';
    length = newLength;
    changes++;
    if (globalOptions.debug) toolPrint("rout: \"%s\"\n", filterLine.text);
    if (atStart || atEnd) break;
    // Continues behind the inserted text, so replacing "a" by "aa" does not find its own output
    // again.
    position = regionStart + destinationLength;
    // When nothing was removed and nothing inserted, the position would stand still, so it is
    // moved by one.
    if (regionEnd == regionStart && destinationLength == 0) position++;
  }
  return RESULT_DONE;
}
