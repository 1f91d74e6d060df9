// Line-filter engine benchmark: runs the filter's selection and processing
// over generated lines (no files, no output) for a few typical argument
// lists and prints lines per second for each.
//
// Usage: filterbench [LINES] (default 200000)
//
// Output: one row per argument list:
//   filter<TAB>name<TAB>selected<TAB>ms<TAB>lines/s<TAB>arguments
// The lines are of 60 to 120 characters of words and ';' separators; every
// seventh holds "foo", every eleventh "bar", and one in five repeats an
// earlier line.
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <string>
#include <vector>

#include "lib/basic.h"
#include "lib/genopts.h"
#include "lib/result.h"
#include "lib/tool/filterline.h"
#include "lib/tool/filteroptions.h"
#include "lib/tool/filterprocess.h"
#include "lib/tool/filterselect.h"

namespace {

// Arguments are held as strings so that each run can make its own writable copy for the option
// parser.
struct BenchCase {
  const char* name;
  std::vector<std::string> arguments;
};

// The fixed seed and the wrapping unsigned arithmetic give the same lines for the same count, so
// runs can be compared.
std::vector<std::string> makeLines(int count) {
  static const char* const words[] = {"alpha", "beta", "gamma", "delta", "epsilon", "zeta", "eta", "theta"};
  std::vector<std::string> lines;
  unsigned seed = 12345;
  for (int i = 0; i < count; i++) {
    seed = seed * 1103515245u + 12345u;
    // Waiting until i is above 10 leaves at least 11 earlier lines to pick from. The copy skips
    // the endings below, so a repeat at i = 14 has "foo" only if its source line had it.
    if (i > 10 && seed % 5 == 0) {
      lines.push_back(lines[(seed >> 8) % lines.size()]);
      continue;
    }
    std::string line;
    // The target is 60 to 120, but words are added whole: a line of 119 characters can still take
    // "epsilon" and a separator and reach 127, before any ending.
    size_t target = 60 + (seed >> 16) % 61;
    while (line.size() < target) {
      seed = seed * 1103515245u + 12345u;
      line += words[(seed >> 16) % 8];
      line += (seed >> 8) % 3 ? ' ' : ';';
    }
    if (i % 7 == 0) line += " foo";
    if (i % 11 == 0) line += " bar";
    lines.push_back(line);
  }
  return lines;
}

}  // namespace

int main(int argc, char** argv) {
  int count = argc > 1 ? atoi(argv[1]) : 200000;
  // atoi returns 0 for text that is not a number, so such an argument also selects the default.
  if (count <= 0) count = 200000;
  std::vector<std::string> lines = makeLines(count);
  const BenchCase cases[] = {
      {"one-word", {"-+foo"}},
      {"words-and-not", {"-+foo", "-+bar", "-!gamma;"}},
      {"wildcard", {"-+al*ta"}},
      {"unique", {"-unique"}},
      {"block", {"-inc", "foo", "to", "bar"}},
      {"replace", {"-rep", "_a_A_"}},
      {"where-form", {"-where", "foo", "-sep", ";", "-form", "$col2|$col1|$(line+1)"}},
      {"mixed", {"-+foo", "-+bar", "-nocheck", "-rep", "_eta_ETA_", "-high", "red", "beta", "-toupper"}},
  };
  for (const BenchCase& c : cases) {
    // The options are globals shared by all cases; without this reset, one case's arguments would
    // still apply in the next.
    globalOptions.init();
    globalOptions.quiet = 1;
    filterOptions.setDefaults();
    resetFilterUniqueMemory();
    std::vector<std::string> texts = c.arguments;
    std::vector<char*> pointers;
    // The pointers lead into the strings of texts, which must therefore not be resized or changed
    // in length until the case is finished.
    for (std::string& text : texts) pointers.push_back(&text[0]);
    // The closing null is not part of the count given to the parser.
    pointers.push_back(nullptr);
    int32_t patterns = 0;
    if (parseFilterOptions(pointers.data(), (int32_t)texts.size(), 0, &patterns, filterOptions, nullptr, nullptr,
                           nullptr) != RESULT_DONE) {
      fprintf(stderr, "%s: the arguments were refused\n", c.name);
      return 1;
    }
    FilterBlockState blocks = {};
    int32_t changes = 0, selected = 0;
    auto start = std::chrono::steady_clock::now();
    for (int i = 0; i < count; i++) {
      // The line is not passed on: selection and processing work on the one loaded here, so this
      // call must come first.
      loadFilterLine(lines[(size_t)i].c_str());
      int32_t result = selectFilterLine(pointers.data(), 0, patterns, false, blocks, "bench", i + 1);
      if (result == RESULT_REPORTED) break;
      if (result != FILTER_LINE_SELECTED) continue;
      selected++;
      if (processFilterLine(pointers.data(), 0, patterns, changes, i + 1, selected) != RESULT_DONE) break;
    }
    double ms = std::chrono::duration<double, std::milli>(std::chrono::steady_clock::now() - start).count();
    std::string shown;
    for (const std::string& text : texts) shown += (shown.empty() ? "" : " ") + text;
    // The rate is taken over count, not over the selected lines: 200000 lines in 50 ms give
    // 4000000 lines/s.
    printf("filter\t%s\t%d\t%.1f\t%.0f\t%s\n", c.name, (int)selected, ms, count / (ms / 1000.0), shown.c_str());
  }
  return 0;
}
