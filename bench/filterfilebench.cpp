// The line filter's run over files: filterFile over every file of a list,
// the output lines counted by a sink (nothing printed), for one argument
// list. Beside it, bench/filterfile-vs-grep.sh runs grep with the same
// context over the same files.
//
// Usage: filterfilebench LISTFILE [PASSES] [FILTER ARGUMENTS ...]
//   LISTFILE  file names separated by NUL bytes (find -print0)
//   PASSES    runs over the list; the fastest counts (default 3)
//   default arguments: -+spin_lock -precontext=2
//
// Output: filterfile<TAB>files<TAB>output lines<TAB>ms of the fastest pass
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <fstream>
#include <sstream>
#include <string>
#include <vector>

#include "lib/basic.h"
#include "lib/coi/coi.h"
#include "lib/genopts.h"
#include "lib/result.h"
#include "lib/tool/filteroptions.h"
#include "lib/tool/filterrun.h"
#include "lib/tool/tooloutput.h"

namespace {

long outputLines = 0;

struct CountLines final : ToolSink {
  void put(const char* text, int32_t length, const char* attributes, ToolTextKind kind) override {
    (void)text;
    (void)length;
    (void)attributes;
    if (kind == TOOL_TEXT_LINE) outputLines++;
  }
};

}  // namespace

int main(int argc, char** argv) {
  if (argc < 2) {
    fprintf(stderr, "usage: filterfilebench LISTFILE [PASSES] [FILTER ARGUMENTS ...]\n");
    return 2;
  }
  std::ifstream listFile(argv[1], std::ios::binary);
  std::stringstream listText;
  listText << listFile.rdbuf();
  std::vector<std::string> files;
  std::string all = listText.str();
  for (size_t at = 0; at < all.size();) {
    size_t end = all.find('\0', at);
    if (end == std::string::npos) end = all.size();
    if (end > at) files.push_back(all.substr(at, end - at));
    at = end + 1;
  }
  int passes = argc > 2 ? atoi(argv[2]) : 3;
  if (passes < 1) passes = 1;
  std::vector<std::string> texts;
  for (int i = 3; i < argc; i++) texts.push_back(argv[i]);
  if (texts.empty()) texts = {"-+spin_lock", "-precontext=2"};
  std::vector<char*> pointers;
  for (std::string& text : texts) pointers.push_back(&text[0]);
  pointers.push_back(nullptr);

  globalOptions.init();
  globalOptions.quiet = 1;
  filterOptions.setDefaults();
  int32_t patterns = 0;
  if (parseFilterOptions(pointers.data(), (int32_t)texts.size(), 0, &patterns, filterOptions, nullptr, nullptr,
                         nullptr) != RESULT_DONE) {
    fprintf(stderr, "the filter arguments were refused\n");
    return 1;
  }
  CountLines countLines;
  toolOutput.sink = &countLines;
  double best = -1;
  long lines = 0;
  for (int pass = 0; pass < passes; pass++) {
    outputLines = 0;
    auto start = std::chrono::steady_clock::now();
    for (const std::string& name : files) {
      Coi file(name.c_str(), nullptr);
      // The tool's result is its exit code; the benchmark times every file alike.
      (void)filterFile(&file, nullptr, nullptr, -1, nullptr);
    }
    double ms = std::chrono::duration<double, std::milli>(std::chrono::steady_clock::now() - start).count();
    if (best < 0 || ms < best) best = ms;
    lines = outputLines;
  }
  toolOutput.sink = nullptr;
  printf("filterfile\t%d\t%ld\t%.1f\n", (int)files.size(), lines, best);
  return 0;
}
