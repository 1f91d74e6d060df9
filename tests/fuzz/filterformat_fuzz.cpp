// Fuzz target: the line filter's column formats. The first byte picks the
// switches (slash patterns, block separators, "#" placeholders, case), the
// first line is the separator set, the second the format, every further line
// an input line (at most 32).
//
// What must hold: formatColumns returns 0 or 9; a refused format leaves the
// line as it was; a formatted line stays within its limit and comes out the
// same when formatted again; a format without placeholder character and
// backslash gives itself; the expression evaluator returns one of its codes
// and keeps its result within its buffer.
#include <cstring>
#include <string>

#include "fuzz/fuzz_support.h"
#include "lib/basic.h"
#include "lib/genopts.h"
#include "lib/result.h"
#include "lib/tool/filterformat.h"
#include "lib/tool/filterline.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  silenceOutput();
  if (size < 1) return 0;
  uint8_t switches = data[0];
  LineList lines = splitLines(data + 1, size - 1);
  if (lines.size() < 2) return 0;
  globalOptions.init();
  globalOptions.slashPatterns = (switches & 1) != 0;
  bool block = (switches & 2) != 0;
  generalSwitches.runMarkerChar = (switches & 4) ? '#' : '$';
  globalOptions.caseSensitive = (switches & 8) != 0;
  copyString(filterLine.separators, lines[0].c_str(), sizeof(filterLine.separators));
  const std::string& format = lines[1];
  bool plainFormat = format.find(generalSwitches.runMarkerChar) == std::string::npos && format.find('\\') == std::string::npos;
  static FilterColumns columns;
  for (size_t i = 2; i < lines.size() && i < 34; i++) {
    loadFilterLine(lines[i].c_str());
    std::string before = filterLine.text;
    int32_t result = formatColumns(format.c_str(), block, (int32_t)i, (int32_t)(i * 3));
    FUZZ_CHECK(result == RESULT_DONE || result == RESULT_REPORTED, "format gave %d", (int)result);
    size_t length = strnlen(filterLine.text, sizeof(filterLine.text));
    FUZZ_CHECK(length <= (size_t)FILTER_LINE_LIMIT, "a line of %d characters", (int)length);
    if (result != RESULT_DONE) {
      FUZZ_CHECK(before == filterLine.text, "a refused format changed the line");
      continue;
    }
    if (plainFormat && format.size() <= (size_t)FILTER_LINE_LIMIT)
      FUZZ_CHECK(format == filterLine.text, "a plain format gave %s", shown(filterLine.text).c_str());
    std::string first = filterLine.text;
    loadFilterLine(before.c_str());
    FUZZ_CHECK(formatColumns(format.c_str(), block, (int32_t)i, (int32_t)(i * 3)) == RESULT_DONE &&
                   first == filterLine.text,
               "a second format differs");
    splitFilterColumns(before.c_str(), block, columns);
    FUZZ_CHECK(columns.count >= 0 && columns.count <= (int32_t)before.size() + 1, "%d columns", (int)columns.count);
    int32_t code = evalFormatExpression(format.data(), format.data() + format.size(), columns, (int32_t)i, 1);
    FUZZ_CHECK(code == RESULT_DONE || code == EXPRESSION_UNEXPECTED || code == EXPRESSION_WORD_TOO_LONG ||
                   code == EXPRESSION_TEXT_OVERFLOW || code == EXPRESSION_WIDTH_TOO_LONG ||
                   code == EXPRESSION_NOT_A_NUMBER,
               "evaluation gave %d", (int)code);
    FUZZ_CHECK(strnlen(formatExpressionResult, sizeof(formatExpressionResult)) < sizeof(formatExpressionResult),
               "the expression result is not terminated");
  }
  generalSwitches.runMarkerChar = '$';
  return 0;
}
