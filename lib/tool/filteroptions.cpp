// The line filter's options (see filteroptions.h): the record, the context
// texts and the ordered tests of the option parser.
#include "lib/tool/filteroptions.h"

#include <cctype>
#include <climits>
#include <cstring>

#include "lib/basic.h"
#include "lib/console.h"
#include "lib/fileset/chain.h"
#include "lib/fileset/dirparams.h"
#include "lib/genopts.h"
#include "lib/output.h"
#include "lib/paramtext.h"
#include "lib/result.h"
#include "lib/strtest.h"
#include "lib/tool/filterline.h"
#include "lib/tool/tooloutput.h"

// Reads the filter's arguments from left to right into a FilterOptions record, with a few settings
// going to globalOptions instead. parseFilterOptions drives the loop: output options are tried
// first, then the kind reported by classifyFilterArgument, then write options, file block
// keywords, chain tokens, general options and at last a plain input name. An OptionParse carries
// what was seen so far, so that a late selection rule is refused and checkCombinations can judge
// the finished set. The first error ends the loop. The parser does not reset the record, so
// setDefaults has to run before it where the default flags are wanted.
FilterOptions filterOptions;
int32_t toolWriteRequest = 0;

static const int32_t COLOR_NAME_LIMIT = 40;   // letters of a colour name in a context text

// ---- the record --------------------------------------------------------------------------

void FilterOptions::setDefaults() {
  *this = FilterOptions();
  // These follow the assignment because it zeroes the whole record, including text pointers and
  // counts left by an earlier parse.
  lineEnd = 1;
  skipBinary = 1;
  showFileNames = 1;
}

// ---- context texts -----------------------------------------------------------------------

int32_t parseContextSpec(const char* text, int32_t* outLines, char* outAttribute, const char** outText,
                         int32_t maximumLines) {
  // For "3:red:---" the steps below yield 3 lines, the code of the colour red and a pointer to
  // "---". For "3::---" the colour is empty, so the attribute keeps its former value while the
  // text is still taken.
  const char* cursor = text;
  long long lines = 0;
  // Digits beyond the int32_t range are consumed but no longer added. The value can reach
  // 21474836479 at most, which fits a long long, and is then cut back to INT32_MAX.
  for (; isdigit((unsigned char)*cursor); cursor++)
    if (lines <= INT32_MAX) lines = lines * 10 + (*cursor - '0');
  if (lines > INT32_MAX) lines = INT32_MAX;
  *outLines = (int32_t)lines;
  // A maximumLines of 0 means no limit. The count is already stored when the refusal comes.
  if (maximumLines > 0 && lines > maximumLines)
    return reportError("-(pre)context supports only up to %d lines\n", (int)maximumLines) + RESULT_REPORTED;
  if (*cursor != ':' && *cursor != ',') return RESULT_DONE;
  cursor++;
  char name[COLOR_NAME_LIMIT + 1];
  int32_t length = 0;
  for (; isalpha((unsigned char)*cursor); cursor++) {
    // Leaves before the last byte of name, kept for the terminator, could be overwritten. The line
    // count stays stored; attribute and text are untouched.
    if (length >= COLOR_NAME_LIMIT) return RESULT_DONE;
    name[length++] = *cursor;
  }
  name[length] = '\0';
  if (length > 0) *outAttribute = colorNameToCode(name, ' ');
  if (*cursor == ':' || *cursor == ',') *outText = cursor + 1;
  return RESULT_DONE;
}

// ---- the parser --------------------------------------------------------------------------

namespace {

// The state of one parse.
struct OptionParse {
  char** arguments;
  int32_t count;
  FilterOptions& options;
  bool selectionSeen;    // a selection rule was given
  bool processingSeen;   // a processing option was given
  ExplicitFileListReader fileNames;   // given to the general options among the filter's
};

// A selection rule after a processing option would see processed lines.
int32_t refuseLateSelection(OptionParse& parse, const char* argument) {
  // An accepted rule is remembered for the -write note in checkCombinations. With "++x -toupper"
  // the rule passes; with "-toupper ++x" processingSeen is already set and the rule is refused.
  if (!parse.processingSeen) {
    parse.selectionSeen = true;
    return RESULT_DONE;
  }
  reportError("selection options (%s) are not allowed after processing options.\n", argument);
  return reportError("say +filter %s instead.\n", argument) + RESULT_REPORTED;
}

// Step 1 and 2: output and input options. True when the argument was one;
// outResult then holds the result.
bool parseOutputOption(OptionParse& parse, const char* argument, int32_t* outResult) {
  FilterOptions& options = parse.options;
  *outResult = RESULT_DONE;
  if (!strcmp(argument, "-lnum")) {
    options.lnum = 1;
  } else if (!strcmp(argument, "-count") || !strcmp(argument, "-cnt")) {
    options.count = 1;
  } else if (!strcmp(argument, "-c")) {
    globalOptions.caseSensitive = 1;
  } else if (!strcmp(argument, "-join")) {
    options.lineEnd = 0;
  } else if (startsWith(argument, "-bin")) {
    // A prefix test: longer spellings that begin with -bin count as well, unlike with the exact
    // comparisons above.
    options.skipBinary = 0;
  } else if (startsWith(argument, "-nofile")) {
    options.showFileNames = 0;
  } else if (!strcmp(argument, "-hitfiles")) {
    options.hitFiles = 1;
  } else if (!strcmp(argument, "-global-unique")) {
    options.globalUnique = 1;
  } else if (startsWith(argument, "-precontext=") || startsWith(argument, "-precon=")) {
    *outResult = parseContextSpec(strchr(argument, '=') + 1, &options.preContextLines,
                                  &options.preContextAttribute, &options.preContextText, FILTER_CONTEXT_LIMIT);
  } else if (startsWith(argument, "-postcontext=") || startsWith(argument, "-postcon=")) {
    *outResult = parseContextSpec(strchr(argument, '=') + 1, &options.postContextLines,
                                  &options.postContextAttribute, &options.postContextText, 0);
  } else if (startsWith(argument, "-context=")) {
    *outResult = parseContextSpec(argument + strlen("-context="), &options.preContextLines,
                                  &options.preContextAttribute, &options.postContextText, FILTER_CONTEXT_LIMIT);
    // "-context=3:red" gives both sides 3 lines and the same attribute. The copies must come after
    // parseContextSpec, which fills the pre-context fields.
    options.postContextLines = options.preContextLines;
    options.postContextAttribute = options.preContextAttribute;
  } else {
    // outResult is RESULT_DONE here too, so the caller must go by the return value to learn
    // whether the argument was taken.
    return false;
  }
  return true;
}

// Step 7: the processing options with a parameter. The library's
// option-variant test switches slash patterns or the placeholder character
// on for the variants that ask for it.
int32_t parseProcessParamOption(OptionParse& parse, int32_t& index) {
  const char* argument = parse.arguments[index];
  const char* name = filterProcessOptionName(argument);
  if (name) matchOptionVariant(argument, name);
  if (index + 1 >= parse.count) return reportError("missing parameter after %s\n", argument) + RESULT_REPORTED;
  const char* parameter = parse.arguments[index + 1];
  // A -form right after the option means that the separator text was left out. Without this test
  // "-sep -form X" would take -form as the separator characters and X as a plain argument.
  if (name && (!strcmp(name, "-sep") || !strcmp(name, "-blocksep")) && optionVariantOf(parameter, "-form"))
    return reportError("%s must be followed by separator characters, e.g. %s \"; \"\n", argument, argument) +
           RESULT_REPORTED;
  parse.processingSeen = true;
  // Skips one parameter only. In "-within P -rep R" the loop therefore meets -rep next and checks
  // it, with R, as an option of its own, whereas applyWithin later reads the whole group at once.
  index++;
  return RESULT_DONE;
}

// Step 10: the one plain argument names the input.
int32_t takeInputName(const char* argument, const char** outInputName) {
  if (!*outInputName) {
    *outInputName = argument;
    return RESULT_DONE;
  }
  reportError("unexpected parameter: %s\n", argument);
  // A shell normally consumes an unquoted redirection, so a "<" or ">" arriving as an argument
  // hints at quotes that do not pair up.
  if (argument[0] == '<' || argument[0] == '>') {
    reportNote("if you try to redirect output, there might be a quote count problem.\n");
    reportNote("try using -spat ... and \\q instead of \\\"\n");
  } else {
    reportNote("filter does not support short dir+file selection syntax.\n");
    reportNote("specify a single input file, or -dir ... -file ... format.\n");
  }
  return RESULT_REPORTED;
}

// The checks once the filter's arguments are complete.
int32_t checkCombinations(const OptionParse& parse) {
  const FilterOptions& options = parse.options;
  // Any of these three switches silences the notes below, but not the -wrap refusal, which is an
  // error.
  bool quietAboutWrite = globalOptions.force || globalOptions.noInfo || globalOptions.yes;
  if (options.write && !quietAboutWrite) {
    if (parse.selectionSeen)
      reportNote("line selection option(s) AND -write may cause massive changes.\n");
    else if (options.lnum || options.count)
      reportNote("-lnum or -count AND -write will change all selected files.\n");
  }
  // toolWriteRequest is tested besides options.write because it makes the filter write without the
  // option being in the argument list.
  if (globalOptions.wrapColumn != 0 && (options.write || toolWriteRequest))
    return reportError("-wrap together with -write is not supported.\n") + RESULT_REPORTED;
  return RESULT_DONE;
}

}  // namespace

int32_t parseFilterOptions(char** arguments, int32_t count, int32_t startIndex, int32_t* outPatternCount,
                           FilterOptions& options, const char** outInputName, int32_t* outBlockIndex,
                           int32_t* outNextCommandIndex) {
  OptionParse parse{arguments, count, options, false, false};
  const char* inputName = nullptr;
  int32_t end = count;
  if (outBlockIndex) *outBlockIndex = -1;
  if (outNextCommandIndex) *outNextCommandIndex = -1;
  options.arguments = arguments;
  options.firstArgument = startIndex;
  int32_t result = RESULT_DONE;
  for (int32_t index = startIndex; index < count && result == RESULT_DONE; index++) {
    const char* argument = arguments[index];
    int32_t parameters = 0;
    FilterArgumentKind kind = classifyFilterArgument(argument, &parameters);
    // Comes before the switch, so an output option wins whatever kind was reported. A failed
    // context text also continues, and the loop condition then stops on its result.
    if (parseOutputOption(parse, argument, &result)) continue;
    switch (kind) {
      case FILTER_ARG_SELECT:
        result = refuseLateSelection(parse, argument);
        continue;
      case FILTER_ARG_PATTERN_WORDS:
        // No rule of the filter reads the words; accepting them would let the
        // user believe that lines were chosen by them.
        reportError("filter does not support %s. select lines by -+text, ++text or -!text instead.\n", argument);
        result = RESULT_REPORTED;
        continue;
      case FILTER_ARG_SELECT_PARAMS:
        result = refuseLateSelection(parse, argument);
        if (result != RESULT_DONE) continue;
        // The last parameter must still lie inside the list: with count 5, an option at index 4
        // that needs 1 parameter gives 5 >= 5 and is refused.
        if (index + parameters >= count) {
          result = reportError("missing parameter(s) after %s\n", argument) + RESULT_REPORTED;
          continue;
        }
        if (startsWith(argument, "-addmark")) options.addmarkText = arguments[index + 1];
        index += parameters;
        continue;
      case FILTER_ARG_HIGH:
        if (index + parameters >= count) {
          result = reportError("missing parameter(s) after %s\n", argument) + RESULT_REPORTED;
          continue;
        }
        // "-high" sets neither selectionSeen nor processingSeen, so it may stand before or after
        // both groups.
        index += parameters;
        continue;
      case FILTER_ARG_PROCESS:
        parse.processingSeen = true;
        continue;
      case FILTER_ARG_PROCESS_PARAM:
        result = parseProcessParamOption(parse, index);
        continue;
      default:
        break;
    }
    // The prefix also covers -writeall, which additionally sets the library's switch below.
    if (startsWith(argument, "-write") || !strcmp(argument, "-rewrite")) {
      options.write = 1;
      if (!strcmp(argument, "-writeall")) globalOptions.writeAll = 1;
      continue;
    }
    if (argument[0] == '-' && isDirFileKeyword(argument)) {
      if (outBlockIndex) *outBlockIndex = index;
      // The keyword itself does not count as a filter argument; the caller continues from it
      // through outBlockIndex.
      end = index;
      break;
    }
    if (argument[0] == '-' || argument[0] == '+') {
      int32_t nextIndex = -1;
      // Chain tokens are tried before the general options, and a token that ends the command
      // leaves the loop before parseGeneralOption sees it.
      int32_t chain = parseChainToken("filter", arguments, count, index, &nextIndex);
      if (chain == CHAIN_FAILED) {
        result = RESULT_REPORTED;
        continue;
      }
      if (chain == CHAIN_ENDS) {
        if (globalOptions.verbose >= 1) toolPrint("[filter npats=%d before %s]\n", (int)(index - startIndex), argument);
        if (outNextCommandIndex) *outNextCommandIndex = nextIndex;
        end = index;
        break;
      }
      int32_t general = parseGeneralOption(arguments, count, index, false, &parse.fileNames);
      if (general == OPTION_FAILED) result = RESULT_REPORTED;
      if (general != OPTION_NONE) continue;
      result = reportError("unknown option: %s\n", argument) + RESULT_REPORTED;
      continue;
    }
    result = takeInputName(argument, &inputName);
  }
  if (outInputName) *outInputName = inputName;
  // With startIndex 2 and a block keyword at index 5 the count is 3. A startIndex beyond the list
  // gives 0 rather than a negative number. After an error, end is still the full count.
  int32_t patternCount = (end > startIndex ? end : startIndex) - startIndex;
  options.argumentCount = patternCount;
  if (outPatternCount) *outPatternCount = patternCount;
  // The combination checks rely on a complete parse, so an earlier error is returned without them.
  if (result != RESULT_DONE) return result;
  return checkCombinations(parse);
}
