// Runs the line filter's engine over lines without files: the arguments go
// through the option parser, each input line through the selection and, when
// selected, through the processing; what comes out is the lines, their
// attribute letters, the result and the messages. The library options and
// the placeholder characters are restored when the harness dies.
#pragma once

#include <cctype>
#include <cstring>
#include <string>
#include <vector>

#include "lib/basic.h"
#include "lib/coi/coi.h"
#include "lib/console.h"
#include "lib/genopts.h"
#include "lib/message_capture.h"
#include "lib/result.h"
#include "lib/tool/filterline.h"
#include "lib/tool/filteroptions.h"
#include "lib/tool/filterprocess.h"
#include "lib/tool/filterselect.h"

// An argument vector of private copies.
struct ArgumentList {
  explicit ArgumentList(const std::vector<std::string>& arguments) : texts(arguments) {
    for (std::string& text : texts) pointers.push_back(&text[0]);
    pointers.push_back(nullptr);
  }
  char** vector() { return pointers.data(); }
  int32_t count() const { return (int32_t)texts.size(); }
  std::vector<std::string> texts;
  std::vector<char*> pointers;
};

// What one run of the engine gave.
struct FilterOutcome {
  int32_t result = RESULT_DONE;          // of the parse, or of the first line that failed
  std::vector<std::string> lines;        // the selected, processed lines
  std::vector<std::string> attributes;   // their letters, one per character
  int32_t changes = 0;                   // counted by the processing
  FilterBlockState blocks = {};          // after the last line
  std::string messages;                  // "kind:text" joined by "|"
};

struct FilterHarness {
  FilterHarness()
      : savedOptions(globalOptions), savedMarker(generalSwitches.runMarkerChar), savedExclusion(exclusionChar),
        savedWarned(consoleState.colorNameWarned), savedReferences(includeReferences), savedExtended(generalSwitches.extendedErrors),
        savedKeepTemp(generalSwitches.keepTemp), savedRequest(toolWriteRequest) {
    globalOptions.init();
    filterOptions.setDefaults();
    resetFilterUniqueMemory();
  }
  ~FilterHarness() {
    globalOptions = savedOptions;
    generalSwitches.runMarkerChar = savedMarker;
    exclusionChar = savedExclusion;
    consoleState.colorNameWarned = savedWarned;
    includeReferences = savedReferences;
    generalSwitches.extendedErrors = savedExtended;
    generalSwitches.keepTemp = savedKeepTemp;
    toolWriteRequest = savedRequest;
    filterOptions.setDefaults();
    EXPECT_EQ(filterLine.uniqueMemory.reset(), 0);
  }
  FilterHarness(const FilterHarness&) = delete;
  FilterHarness& operator=(const FilterHarness&) = delete;

  // Parses the arguments (from index 0) into filterOptions.
  int32_t parse(ArgumentList& arguments, const char** outInputName = nullptr, int32_t* outBlockIndex = nullptr,
                int32_t* outNextIndex = nullptr) {
    int32_t patterns = 0;
    return parseFilterOptions(arguments.vector(), arguments.count(), 0, &patterns, filterOptions, outInputName,
                              outBlockIndex, outNextIndex);
  }

  // Parses, then filters the lines as the run would.
  FilterOutcome run(const std::vector<std::string>& arguments, const std::vector<std::string>& input) {
    FilterOutcome outcome;
    MessageCapture messages;
    ArgumentList list(arguments);
    outcome.result = parse(list);
    resetFilterUniqueMemory();   // as the run does before each input, with the case flag parsed
    int32_t lineNumber = 0, counter = 1;
    for (size_t i = 0; i < input.size() && outcome.result == RESULT_DONE; i++) {
      loadFilterLine(input[i].c_str());
      lineNumber++;
      int32_t selected = selectFilterLine(list.vector(), filterOptions.firstArgument, filterOptions.argumentCount,
                                          false, outcome.blocks, "in.txt", lineNumber);
      if (selected == RESULT_REPORTED) outcome.result = selected;
      if (selected != FILTER_LINE_SELECTED) continue;
      outcome.result = processFilterLine(list.vector(), filterOptions.firstArgument, filterOptions.argumentCount,
                                         outcome.changes, lineNumber, counter);
      if (outcome.result != RESULT_DONE) break;
      char letters[FILTER_LINE_SIZE];
      getFilterAttributes(letters, sizeof(letters));
      outcome.lines.push_back(filterLine.text);
      outcome.attributes.push_back(letters);
      counter++;
    }
    outcome.messages = messages.take();
    return outcome;
  }

  LibraryOptions savedOptions;
  char savedMarker, savedExclusion;
  uint8_t savedWarned, savedReferences, savedExtended, savedKeepTemp;
  int32_t savedRequest;
};

using Lines = std::vector<std::string>;

// The messages as the callback receives them: errors and warnings without
// their line ends, notes as they were written.
inline std::string received(const std::string& messages) {
  std::string out;
  size_t start = 0;
  while (start < messages.size()) {
    size_t next = start;
    do {
      next = messages.find('|', next + 1);
    } while (next != std::string::npos &&
             !(next + 2 < messages.size() && isdigit((unsigned char)messages[next + 1]) && messages[next + 2] == ':'));
    std::string entry = messages.substr(start, next == std::string::npos ? std::string::npos : next - start);
    if ((entry[0] == '1' || entry[0] == '2'))
      while (!entry.empty() && entry.back() == '\n') entry.pop_back();
    out += (start ? "|" : "") + entry;
    if (next == std::string::npos) break;
    start = next + 1;
  }
  return out;
}
