// Keeping texts current over a real folder: loads it as Open does, then
// times the reload scan that finds nothing changed (the cost of checking
// each file), the forced reload of every text (each file read again into a
// fresh block and handed over), and wrapping and unwrapping the largest text
// at column 80.
//
// Usage: reloadbench FOLDER [RUNS] [EXTENSION ...]
//   RUNS       repetitions, the fastest counts (default 3)
//   EXTENSION  file endings to load (default .c .h)
//
// Output: one row per operation: name<TAB>texts<TAB>ms (fastest)<TAB>MB/s of the texts handled.
#include <algorithm>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <string>
#include <vector>

#include "bench/benchsearch.h"
#include "search/codepage.h"
#include "settings/config.h"
#include "settings/optiontable.h"
#include "text/reload.h"
#include "text/textblock.h"
#include "text/textstore.h"
#include "view/view.h"

static void printRow(const char* name, long texts, double ms, double megabytes) {
  printf("%s\t%ld\t%.1f\t%.0f\n", name, texts, ms, ms > 0 ? megabytes / (ms / 1000.0) : 0.0);
}

int main(int argc, char** argv) {
  // The program's store with the line signatures of the code page.
  textStore.classifier = &codePageSignatures();
  FolderBenchArgs args;
  if (!readFolderBenchArgs(argc, argv, "reloadbench FOLDER [RUNS] [EXTENSION ...]", 3, 1, &args)) return 2;
  long runs = args.count;

  View* view = openBenchView("reloadbench", args);
  if (!view) return 1;
  TextStore& store = *view->load.store;
  long texts = (long)store.getFileCount();
  double megabytes = (double)store.usedBytes / 1e6;
  printf("loaded %ld files, %ld lines, %.1f MB\n", texts, (long)store.getLineCount(), megabytes);

  int32_t changed = 0;
  double scan = fastestMs(runs, [&] { changed = view->reloadScan(RELOAD_NO_TIME_LIMIT, nullptr, nullptr, 0, false); });
  printRow("scan-unchanged", texts, scan, megabytes);
  if (changed != 0) fprintf(stderr, "reloadbench: %ld texts changed while nothing did\n", (long)changed);

  int32_t reloaded = 0;
  double forced = fastestMs(runs, [&] {
    reloaded = view->reloadScan(RELOAD_NO_TIME_LIMIT | RELOAD_FORCE, nullptr, nullptr, 0, false);
  });
  printRow("reload-all", reloaded, forced, (double)store.usedBytes / 1e6);

  TextBlock* largest = nullptr;
  for (uint32_t i = 1; i < store.getTextCount(); i++)
    if (!largest || store.getBlock((int32_t)i)->used > largest->used) largest = store.getBlock((int32_t)i);
  if (largest) {
    double size = (double)largest->used / 1e6;
    double wrap = fastestMs(runs, [&] {
      largest->wrapColumn = 80;
      requireDone(largest->applyWrap(4), "wrap");
      largest->wrapColumn = 0;
      requireDone(largest->applyWrap(4), "unwrap");
    });
    printRow("wrap+unwrap-largest", 1, wrap, 2 * size);
  }
  return 0;
}
