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

#include "bench/benchsearch.h"
#include "search/codepage.h"
#include "search/searchpass.h"
#include "settings/config.h"
#include "settings/optiontable.h"
#include "text/textstore.h"
#include "view/typing.h"
#include "view/view.h"

int main(int argc, char** argv) {
  // The program's store with the line signatures of the code page.
  textStore.classifier = &codePageSignatures();
  FolderBenchArgs args;
  if (!readFolderBenchArgs(argc, argv, "filterviewbench FOLDER [PASSES] [EXTENSION ...]", 3, 1, &args)) return 2;
  long runs = args.count;

  View* view = openBenchView("filterviewbench", args);
  if (!view) return 1;
  view->setSubfileFlags(true, false);
  view->rows = 60;
  view->lineHeight = 16;
  view->clientH = 960;
  view->charWidth = 8;
  view->clientW = 1200;
  view->search.state.hitMapSize = HIT_MAP_CELLS;
  printf("loaded %ld files, %ld lines, %.1f MB in the store; threads %d\n", (long)textStore.getFileCount(),
         (long)textStore.getLineCount(), (double)textStore.usedBytes / 1048576.0, (int)getSearchThreadCount());

  for (const Expression& e : expressions) {
    view->search.state.findExpr.caseSensitive = e.caseSensitive ? 1 : 0;
    copyString(view->search.state.findExpr.maskText, e.mask, SEARCH_MASK_SIZE);
    searchThreading.threads = 0;
    double pass = fastestMs(runs, [&] { view->runSearchPass(false); });
    searchThreading.threads = 1;
    double pass1 = fastestMs(runs, [&] { view->runSearchPass(false); });
    searchThreading.threads = 0;
    int32_t hits = 0, rows = 0;
    auto enterAndLeave = [&](int32_t type) {
      view->toggleFilterMode(type, false, 1);
      hits = view->search.state.hitCount;
      rows = view->filter.filteredCount;
      view->leaveFilterMode(true);
    };
    double filtered = fastestMs(runs, [&] { enterAndLeave(1); });
    int32_t filteredHits = hits, filteredRows = rows;
    searchFastPath = false;
    double filteredLines = fastestMs(1, [&] { enterAndLeave(1); });
    searchFastPath = true;
    double list = fastestMs(runs, [&] { enterAndLeave(2); });
    printf("filter\t%s\t%d\t%d\t%.1f\t%.1f\t%.1f\t%.1f\t%.1f\t%s\n", e.name, (int)filteredHits, (int)filteredRows,
           pass, pass1, filtered, filteredLines, list, e.mask);
    fflush(stdout);
  }
  delete view;
  return 0;
}
