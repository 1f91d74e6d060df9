// Fuzz target: the line filter's option parser and its engine. The first
// byte picks the library switches (slash patterns, wildcards, case), the
// lines up to the first empty line are the filter's arguments, the lines
// after it are the input. General options that reach files or print traces
// are left out of the arguments; every filter option and the general options
// that only begin like a filter rule stay in.
//
// What must hold: the parse returns 0 or 9, twice the same with the same
// pattern count, and its indices lie inside the arguments; the selection
// returns 0, 1 or 9 and never changes the line; the processing returns 0 or
// 9 and leaves a line within its limit with at least one attribute letter
// per character; block depths never fall below -1.
#include <cstring>
#include <string>
#include <vector>

#include "fuzz/fuzz_support.h"
#include "lib/basic.h"
#include "lib/fileset/chain.h"
#include "lib/genopts.h"
#include "lib/result.h"
#include "lib/tool/filterline.h"
#include "lib/tool/filteroptions.h"
#include "lib/tool/filterprocess.h"
#include "lib/tool/filterselect.h"
#include "lib/tool/tooloutput.h"

namespace {

const size_t ARGUMENT_LIMIT = 48;
const size_t INPUT_LIMIT = 48;

// General options that change no file and print nothing.
const char* const allowedGeneralOptions[] = {"-incref", "-exterr", "-keeptmp", "-exectime", "-nocheck",
                                             "-case",   "-nocase", "-spat",    "-nospat",   "-lit",
                                             "-quiet",  "-yes",    "-force",   "-noinfo",   "-wrap=40"};

bool keepArgument(const std::string& argument) {
  int32_t parameters = 0;
  if (classifyFilterArgument(argument.c_str(), &parameters) != FILTER_ARG_OTHER) return true;
  if (!isGeneralOption(argument.c_str())) return true;
  for (const char* allowed : allowedGeneralOptions)
    if (argument == allowed) return true;
  return false;
}

// The commands' output is dropped: a run checks results, not texts.
struct DropOutput final : ToolSink {
  void put(const char*, int32_t, const char*, ToolTextKind) override {}
};
DropOutput dropOutput;

void resetState(uint8_t switches) {
  resetGeneralOptionGlobals();
  globalOptions.init();
  globalOptions.slashPatterns = (switches & 1) != 0;
  globalOptions.wildcards = (switches & 2) == 0;
  globalOptions.caseSensitive = (switches & 4) != 0;
  globalOptions.quiet = 1;
  filterOptions.setDefaults();
  toolWriteRequest = 0;
  commandChain.reset();
  resetFilterUniqueMemory();
}

struct Parse {
  int32_t result, patterns, block, next;
  const char* input;
};

Parse parseOnce(std::vector<char*>& pointers, uint8_t switches) {
  resetState(switches);
  Parse parse = {0, -5, -5, -5, nullptr};
  parse.result = parseFilterOptions(pointers.data(), (int32_t)pointers.size() - 1, 0, &parse.patterns,
                                    filterOptions, &parse.input, &parse.block, &parse.next);
  return parse;
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  silenceOutput();
  toolOutput.sink = &dropOutput;
  if (size < 1) return 0;
  uint8_t switches = data[0];
  LineList lines = splitLines(data + 1, size - 1);
  std::vector<std::string> arguments, input;
  size_t at = 0;
  for (; at < lines.size() && !lines[at].empty(); at++)
    if (arguments.size() < ARGUMENT_LIMIT && keepArgument(lines[at])) arguments.push_back(lines[at]);
  for (at++; at < lines.size() && input.size() < INPUT_LIMIT; at++) input.push_back(lines[at]);
  std::vector<char*> pointers;
  for (std::string& argument : arguments) pointers.push_back(&argument[0]);
  pointers.push_back(nullptr);
  int32_t count = (int32_t)arguments.size();

  Parse first = parseOnce(pointers, switches);
  Parse second = parseOnce(pointers, switches);
  FUZZ_CHECK(first.result == RESULT_DONE || first.result == RESULT_REPORTED, "parse gave %d", (int)first.result);
  FUZZ_CHECK(first.result == second.result && first.patterns == second.patterns, "a second parse differs");
  FUZZ_CHECK(first.patterns >= 0 && first.patterns <= count, "pattern count %d of %d", (int)first.patterns,
             (int)count);
  FUZZ_CHECK(first.block == -1 || (first.block >= 0 && first.block < count), "block index %d", (int)first.block);
  FUZZ_CHECK(first.next >= -1 && first.next < count, "next command index %d", (int)first.next);
  bool inputInside = !first.input;
  for (int32_t i = 0; i < count; i++) inputInside |= first.input == pointers[i];
  FUZZ_CHECK(inputInside, "the input name is no argument");
  if (first.result != RESULT_DONE) return 0;

  FilterBlockState blocks = {};
  int32_t changes = 0, counter = 1;
  for (size_t i = 0; i < input.size(); i++) {
    loadFilterLine(input[i].c_str());
    std::string before = filterLine.text;
    int32_t selected = selectFilterLine(pointers.data(), filterOptions.firstArgument, filterOptions.argumentCount,
                                        false, blocks, "fuzz", (int32_t)i + 1);
    FUZZ_CHECK(selected == FILTER_LINE_SELECTED || selected == FILTER_LINE_DROPPED || selected == RESULT_REPORTED,
               "selection gave %d", (int)selected);
    FUZZ_CHECK(before == filterLine.text, "the selection changed the line %s", shown(before).c_str());
    FUZZ_CHECK(blocks.includeDepth >= -1 && blocks.cutDepth >= -1, "depths %d %d", (int)blocks.includeDepth,
               (int)blocks.cutDepth);
    if (selected == RESULT_REPORTED) break;
    if (selected != FILTER_LINE_SELECTED) continue;
    int32_t processed = processFilterLine(pointers.data(), filterOptions.firstArgument, filterOptions.argumentCount,
                                          changes, (int32_t)i + 1, counter++);
    FUZZ_CHECK(processed == RESULT_DONE || processed == RESULT_REPORTED, "processing gave %d", (int)processed);
    size_t length = strnlen(filterLine.text, sizeof(filterLine.text));
    FUZZ_CHECK(length <= (size_t)FILTER_LINE_LIMIT, "a line of %d characters", (int)length);
    FUZZ_CHECK(strnlen(filterLine.attributes, sizeof(filterLine.attributes)) >= length, "attributes shorter than the line");
    FUZZ_CHECK(changes >= 0, "changes %d", (int)changes);
    if (processed != RESULT_DONE) break;
  }
  resetState(0);
  return 0;
}
