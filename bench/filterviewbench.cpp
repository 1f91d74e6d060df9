// Filtered-view benchmark: loads a folder of source files as Open does and,
// for the expressions of searchbench, times the search pass beside entering
// the filtered result view and the list of files: from the call to a
// composed screen, as the F4 and F6 keys do it.
//
// Usage: filterviewbench FOLDER [PASSES] [EXTENSION ...]
//   FOLDER     loaded with its subfolders; files with one of the extensions are loaded
//   PASSES     runs per figure, the fastest counts (default 3)
//   EXTENSION  file endings to load (default .c .h)
//
// Output: one row per expression:
//   filter<TAB>name<TAB>hits<TAB>rows<TAB>pass-ms<TAB>pass1-ms<TAB>view-ms<TAB>view-lines-ms<TAB>list-ms<TAB>mask
// pass-ms the search pass with all threads, pass1-ms on one thread, view-ms
// entering the filtered view, view-lines-ms the same build with every line
// through the line matcher (the fast path off), list-ms entering the list of
// files with that word set. rows: rows of the filtered view.
#include <algorithm>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <string>
#include <vector>

#include "search/codepage.h"
#include "search/searchpass.h"
#include "settings/config.h"
#include "settings/optiontable.h"
#include "text/textstore.h"
#include "view/typing.h"
#include "view/view.h"

struct Expression {
  const char* name;
  const char* mask;
  bool caseSensitive;
};

// The expressions of searchbench.
static const Expression expressions[] = {
    {"rare-literal", "blkg_rwstat_recursive_sum", true},
    {"common-literal", "return", true},
    {"nocase-word", "WORD mutex", false},
    {"and", "struct AND const", true},
    {"or", "kmalloc OR kfree", true},
    {"word-wildcard", "WORD spin_*lock", true},
    {"not", "kmalloc NOT GFP_KERNEL", true},
};

static bool loadFolder(View* view, const std::string& folder, const std::vector<std::string>& extensions) {
  std::string mask;
  for (const std::string& extension : extensions) mask += (mask.empty() ? "" : " ") + extension;
  vlConfig.setFlag(OPT_USE_FILE_MASK, 1);
  vlConfig.setString(OPT_FILE_MASK, mask.c_str());
  vlConfig.setFlag(OPT_USE_DIR_MASK, 0);
  liveConfig.fastLoad = 0;
  liveConfig.maxLoadMb = 1 << 30;
  if (view->loadTexts(folder.c_str(), 0, nullptr) != 0) return false;
  return view->store->getFileCount() > 0;
}

template <typename F>
static double bestMs(int runs, F run) {
  double best = 1e30;
  for (int i = 0; i < runs; i++) {
    auto start = std::chrono::steady_clock::now();
    run();
    best = std::min(best, std::chrono::duration<double, std::milli>(std::chrono::steady_clock::now() - start).count());
  }
  return best;
}

int main(int argc, char** argv) {
  if (argc < 2) {
    fprintf(stderr, "usage: filterviewbench FOLDER [PASSES] [EXTENSION ...]\n");
    return 2;
  }
  std::string folder = argv[1];
  int runs = argc > 2 ? atoi(argv[2]) : 3;
  if (runs < 1) runs = 1;
  std::vector<std::string> extensions(argv + (argc > 3 ? 3 : argc), argv + argc);
  if (extensions.empty()) extensions = {".c", ".h"};

  initSearchCharClasses(1252);
  vlConfig.init();
  vlConfig.resetToDefaults();
  View* view = new View();
  if (!loadFolder(view, folder, extensions)) {
    fprintf(stderr, "filterviewbench: loading %s failed\n", folder.c_str());
    return 1;
  }
  view->setSubfileFlags(true, false);
  view->rows = 60;
  view->lineHeight = 16;
  view->clientH = 960;
  view->charWidth = 8;
  view->clientW = 1200;
  view->state.hitMapSize = HIT_MAP_CELLS;
  printf("loaded %ld files, %ld lines, %.1f MB in the store; threads %d\n", (long)textStore.getFileCount(),
         (long)textStore.getLineCount(), (double)textStore.usedBytes / 1048576.0, (int)getSearchThreadCount());

  for (const Expression& e : expressions) {
    view->state.findExpr.caseSensitive = e.caseSensitive ? 1 : 0;
    copyString(view->state.findExpr.maskText, e.mask, SEARCH_MASK_SIZE);
    searchThreading.threads = 0;
    double pass = bestMs(runs, [&] { view->runSearchPass(false); });
    searchThreading.threads = 1;
    double pass1 = bestMs(runs, [&] { view->runSearchPass(false); });
    searchThreading.threads = 0;
    int32_t hits = 0, rows = 0;
    auto enterAndLeave = [&](int32_t type) {
      view->toggleFilterMode(type, false, 1);
      hits = view->state.hitCount;
      rows = view->filteredCount;
      view->leaveFilterMode(true);
    };
    double filtered = bestMs(runs, [&] { enterAndLeave(1); });
    int32_t filteredHits = hits, filteredRows = rows;
    searchFastPath = false;
    double filteredLines = bestMs(1, [&] { enterAndLeave(1); });
    searchFastPath = true;
    double list = bestMs(runs, [&] { enterAndLeave(2); });
    printf("filter\t%s\t%d\t%d\t%.1f\t%.1f\t%.1f\t%.1f\t%.1f\t%s\n", e.name, (int)filteredHits, (int)filteredRows,
           pass, pass1, filtered, filteredLines, list, e.mask);
    fflush(stdout);
  }
  delete view;
  return 0;
}
