// The line filter's working state and the classification of its arguments
// (see filterline.h).
#include "lib/tool/filterline.h"

#include <cstring>

#include "lib/basic.h"
#include "lib/genopts.h"
#include "lib/paramtext.h"
#include "lib/strtest.h"

FilterLineState filterLine;

// ---- the line buffers --------------------------------------------------------------------

void loadFilterLine(const char* text) {
  size_t length = strlen(text);
  if (length > (size_t)FILTER_READ_LIMIT) length = FILTER_READ_LIMIT;
  memcpy(filterLine.text, text, length);
  filterLine.text[length] = '\0';
  memset(filterLine.attributes, ' ', FILTER_READ_LIMIT);
  filterLine.attributes[FILTER_READ_LIMIT] = '\0';
}

void getFilterAttributes(char* destination, int32_t destinationSize) {
  if (destinationSize <= 0) return;
  int32_t length = (int32_t)strlen(filterLine.text);
  if (length > destinationSize - 1) length = destinationSize - 1;
  for (int32_t i = 0; i < length; i++) destination[i] = filterLine.attributes[i] ? filterLine.attributes[i] : ' ';
  destination[length] = '\0';
}

void fitFilterAttributes() {
  int32_t length = (int32_t)strlen(filterLine.text);
  int32_t attributeLength = (int32_t)strnlen(filterLine.attributes, (size_t)length);
  memset(filterLine.attributes + attributeLength, ' ', (size_t)(length - attributeLength));
  filterLine.attributes[length] = '\0';
}

// ---- the unique memory -------------------------------------------------------------------

void resetFilterUniqueMemory() {
  (void)filterLine.uniqueMemory.reset();   // without a tree the next put makes one
  (void)filterLine.uniqueMemory.setCaseSensitive(filterCaseSensitive());   // the map is empty here, so never refused
}

// ---- matching ----------------------------------------------------------------------------

bool filterCaseSensitive() { return globalOptions.caseSensitive && !globalOptions.noCaseGiven; }

uint32_t filterMatchFlags() { return filterCaseSensitive() ? 1u : 0u; }

void markFilterHit(int32_t start, int32_t length, char letter) {
  if (start < 0 || length <= 0 || start + length >= FILTER_MARK_LIMIT) return;
  // The attribute line may be shorter than the hit when a caller filled it so.
  int32_t attributeLength = (int32_t)strnlen(filterLine.attributes, sizeof(filterLine.attributes) - 1);
  for (int32_t i = attributeLength; i < start + length; i++) filterLine.attributes[i] = ' ';
  if (attributeLength < start + length) filterLine.attributes[start + length] = '\0';
  memset(filterLine.attributes + start, letter, (size_t)length);
}

// ---- the arguments -----------------------------------------------------------------------

// The same order as the library's test: name + "s", the name, "-s" + name,
// "-u" + name; compared in place, since the selection and the processing ask
// for every argument of every line.
OptionVariant optionVariantOf(const char* argument, const char* optionName) {
  size_t nameLength = strlen(optionName);
  if (optionName[0] != '-' || nameLength >= (size_t)OPTION_NAME_LIMIT) return VARIANT_NONE;
  if (strncmp(argument, optionName, nameLength) == 0) return argument[nameLength] == 's' ? VARIANT_SLASH : VARIANT_PLAIN;
  if (argument[0] != '-' || (argument[1] != 's' && argument[1] != 'u')) return VARIANT_NONE;
  if (strncmp(argument + 2, optionName + 1, nameLength - 1) != 0) return VARIANT_NONE;
  return argument[1] == 's' ? VARIANT_SLASH : VARIANT_UPAT;
}

bool isFilterBlockRule(const char* argument) {
  if (!startsWith(argument, "-inc") && !startsWith(argument, "-cut") && !startsWith(argument, "-ex")) return false;
  return !isGeneralOption(argument);
}

bool isFilterKeepRule(const char* argument) {
  return startsWith(argument, "-keep") && !startsWith(argument, "-keep-") && !isGeneralOption(argument);
}

namespace {

const char* const outputExactNames[] = {"-lnum", "-count", "-cnt", "-c", "-join", "-hitfiles", "-global-unique",
                                        "-rewrite"};
// "-write" is tested after the processing options; no earlier form begins like it.
const char* const outputPrefixes[] = {"-bin", "-nofile", "-precontext=", "-precon=", "-postcontext=",
                                      "-postcon=", "-context=", "-write"};
// "-keep-" last: the other "-keep-" forms are passed over by the selection.
const char* const selectPrefixes[] = {"-+", "-ls+", "-le+", "++", "+ls+", "-!", "-ls!", "-le!", "-:",
                                      "-ls:", "-le:", "-no-empty-lines", "-no-blank-lines", "-unique",
                                      "-keep-empty", "-keep-blank", "-keep-"};
const char* const processPrefixes[] = {"-encode-", "-decode-", "-ansitodos", "-todos", "-dostoansi",
                                       "-toupper", "-tolower"};
// The processing options with parameters, in the order of the variant test.
const char* const processParamNames[] = {"-rep", "-lsrep", "-lerep", "-sep", "-blocksep", "-form",
                                         "-tabform", "-noop", "-where", "-lswhere", "-lewhere",
                                         "-within", "-lswithin", "-lewithin"};

template <size_t N>
bool equalsOneOf(const char* argument, const char* const (&names)[N]) {
  for (const char* name : names)
    if (strcmp(argument, name) == 0) return true;
  return false;
}

template <size_t N>
bool beginsWithOneOf(const char* argument, const char* const (&names)[N]) {
  for (const char* name : names)
    if (startsWith(argument, name)) return true;
  return false;
}

}  // namespace

const char* filterProcessOptionName(const char* argument) {
  for (const char* name : processParamNames)
    if (optionVariantOf(argument, name)) return name;
  return nullptr;
}

FilterArgumentKind classifyFilterArgument(const char* argument, int32_t* outParameters) {
  int32_t parameters = 0;
  FilterArgumentKind kind = FILTER_ARG_OTHER;
  if (!argument) {
    // nothing
  } else if (equalsOneOf(argument, outputExactNames)) {
    kind = FILTER_ARG_OUTPUT;
  } else if (beginsWithOneOf(argument, outputPrefixes)) {
    kind = FILTER_ARG_OUTPUT;
  } else if (beginsWithOneOf(argument, selectPrefixes)) {
    kind = FILTER_ARG_SELECT;
  } else if (startsWith(argument, "-pat") || startsWith(argument, "-notpat")) {
    kind = FILTER_ARG_PATTERN_WORDS;
    parameters = 1;
  } else if (isFilterBlockRule(argument)) {
    kind = FILTER_ARG_SELECT_PARAMS;
    parameters = 3;
  } else if (startsWith(argument, "-addmark") || isFilterKeepRule(argument)) {
    kind = FILTER_ARG_SELECT_PARAMS;
    parameters = 1;
  } else if (startsWith(argument, "-high") || startsWith(argument, "-lshigh") || startsWith(argument, "-lehigh")) {
    kind = FILTER_ARG_HIGH;
    parameters = 2;
  } else if (beginsWithOneOf(argument, processPrefixes)) {
    kind = FILTER_ARG_PROCESS;
  } else if (const char* name = filterProcessOptionName(argument)) {
    kind = FILTER_ARG_PROCESS_PARAM;
    parameters = strstr(name, "within") ? 3 : 1;
  }
  if (outParameters) *outParameters = parameters;
  return kind;
}
