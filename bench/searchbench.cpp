// Search-pass benchmark: loads a folder of source files into the text store
// the way Open does (View::loadTexts with the extensions as the file mask)
// and times full search passes for a set of typical expressions.
//
// Usage: searchbench [-noref] FOLDER [PASSES] [EXTENSION ...]
//   -noref     skip the line-by-line pass that checks every result
//   FOLDER     loaded with its subfolders; files with one of the extensions are loaded
//   PASSES     passes per expression, the fastest counts (default 3)
//   EXTENSION  file endings to load (default .c .h)
//
// Output: a summary of the load, the store's memory, the thread count, then
// one row per expression:
//   search<TAB>name<TAB>hits<TAB>ms<TAB>MB/s<TAB>ms1<TAB>MB/s1<TAB>check<TAB>mask
// ms and MB/s with all threads, ms1 and MB/s1 on one thread; check is "same"
// when both found exactly the hit count, first hit and hit map of the pass
// that matches every line with View::matchLine. MB/s is the store's text
// (every loaded byte, record headers included) divided by the time of the
// fastest pass.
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
#include "view/view.h"

// ---- loading --------------------------------------------------------------

struct LoadTotals {
  long files = 0;
  num fileBytes = 0;
  double seconds = 0;
};

// Loads the folder into the view as Open does, with the load's figures.
static bool loadFolder(View* view, const std::string& folder, const std::vector<std::string>& extensions,
                       LoadTotals* totals) {
  auto start = std::chrono::steady_clock::now();
  if (!loadBenchView(view, folder, extensions)) return false;
  totals->seconds = std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();
  TextStore& store = *view->load.store;
  totals->files = (long)store.getFileCount();
  for (uint32_t i = 1; i < store.getTextCount(); i++) totals->fileBytes += store.getBlock((int32_t)i)->size;
  return totals->files > 0;
}

// ---- passes -----------------------------------------------------------------

// ---- memory ---------------------------------------------------------------

// Resident memory of this process in bytes (0 where it cannot be read).
static num residentBytes() {
  FILE* f = fopen("/proc/self/statm", "r");
  if (!f) return 0;
  long pages = 0, resident = 0;
  int got = fscanf(f, "%ld %ld", &pages, &resident);
  fclose(f);
  return got == 2 ? (num)resident * 4096 : 0;
}

// The store's memory against the text it holds (the files' bytes): text
// buffers and names per byte of text, the line index, the block records and
// the block tables per line; as this build lays it out and as the 32-bit
// program does (4-byte pointers in the line index, the tables and the
// records' seven pointer fields).
static void printMemory(const LoadTotals& totals, num residentGrowth) {
  double text = (double)totals.fileBytes;
  double lines = (double)textStore.getLineCount();
  num blocks = textStore.getTextCount();
  num names = 0;
  for (uint32_t b = 0; b < textStore.getTextCount(); b++)
    if (const char* name = textStore.getBlock((int32_t)b)->getFileName()) names += (num)strlen(name) + 1;
  double textPart = (double)(textStore.allocatedBytes + names);
  printf("memory\ttext %.1f MB in %.0f lines; text buffers and names %.1f MB = %.3f x text\n", text / 1048576.0,
         lines, textPart / 1048576.0, textPart / text);
  for (int pointer : {(int)sizeof(void*), 4}) {
    const num pointerFields = 7;   // store, name, text, editBuffer, shadow, lineStarts, lineFlags
    num record = (num)sizeof(TextBlock) - pointerFields * ((num)sizeof(void*) - pointer);
    num index = textStore.indexEntries * (pointer + 4);
    num tables = (num)textStore.blockCapacity * pointer * 2;   // the block table and the address order
    double perLine = (double)(index + blocks * record + tables) / lines;
    double total = textPart + (double)(index + blocks * record + tables);
    printf("memory\t%d-bit: index %.1f MB, records and tables %.1f MB: %.2f bytes per line; store %.1f MB, "
           "budget 1.2 x text + 8 per line %.1f MB\n",
           pointer * 8, (double)index / 1048576.0, (double)(blocks * record + tables) / 1048576.0, perLine,
           total / 1048576.0, (1.2 * text + 8 * lines) / 1048576.0);
  }
  if (residentGrowth > 0)
    printf("memory\tresident growth while loading %.1f MB = %.3f x text, or text + %.2f bytes per line\n",
           (double)residentGrowth / 1048576.0, (double)residentGrowth / text, ((double)residentGrowth - text) / lines);
}

// ---- timing -------------------------------------------------------------------

struct PassResult {
  int32_t hits = 0;
  int32_t firstHit = -1;
  uint32_t mapSum = 0;   // a digest of the hit map
  double bestMs = 1e30;
};

static PassResult timePasses(View* view, int passes) {
  PassResult result;
  for (int pass = 0; pass < passes; pass++) {
    auto start = std::chrono::steady_clock::now();
    // As a pass started by typing: it looks at the clock and the input as it
    // goes (no input ever waits here), so a threaded pass runs in rounds.
    view->runSearchPass(false);
    double ms = std::chrono::duration<double, std::milli>(std::chrono::steady_clock::now() - start).count();
    result.bestMs = std::min(result.bestMs, ms);
  }
  result.hits = view->search.state.hitCount;
  result.firstHit = view->search.state.hitCount > 0 ? view->search.state.currentHitLine : -1;
  for (int32_t cell = 0; cell < HIT_MAP_CELLS; cell++) result.mapSum = result.mapSum * 31 + view->search.state.hitMap[cell];
  return result;
}

int main(int argc, char** argv) {
  // The program's store with the line signatures of the code page.
  textStore.classifier = &codePageSignatures();
  bool reference = true;
  std::vector<std::string> args;
  for (int i = 1; i < argc; i++) {
    if (strcmp(argv[i], "-noref") == 0)
      reference = false;
    else
      args.push_back(argv[i]);
  }
  if (args.empty()) {
    fprintf(stderr, "usage: searchbench [-noref] FOLDER [PASSES] [EXTENSION ...]\n");
    return 2;
  }
  std::string folder = args[0];
  int passes = args.size() > 1 ? atoi(args[1].c_str()) : 3;
  if (passes < 1) passes = 1;
  std::vector<std::string> extensions(args.size() > 2 ? args.begin() + 2 : args.end(), args.end());
  if (extensions.empty()) extensions = {".c", ".h"};

  initSearchCharClasses(1252);
  requireDone(vlConfig.init(), "option table");
  requireDone(vlConfig.resetToDefaults(), "default options");
  View* view = makeBenchView();
  LoadTotals totals;
  num residentBefore = residentBytes();
  if (!loadFolder(view, folder, extensions, &totals)) {
    fprintf(stderr, "searchbench: loading %s failed\n", folder.c_str());
    return 1;
  }
  num residentGrowth = residentBytes() - residentBefore;
  double storeMB = (double)textStore.usedBytes / 1048576.0;
  printf("loaded %ld files, %.1f MB of files, %ld lines, %.1f MB in the store, in %.2f s\n", totals.files,
         (double)totals.fileBytes / 1048576.0, (long)textStore.getLineCount(), storeMB, totals.seconds);
  printMemory(totals, residentGrowth);
  int32_t threads = getSearchThreadCount();
  printf("threads\t%d\n", (int)threads);

  view->search.state.hitMapSize = HIT_MAP_CELLS;
  bool allSame = true;
  for (const Expression& e : expressions) {
    view->search.state.findExpr.caseSensitive = e.caseSensitive ? 1 : 0;
    copyString(view->search.state.findExpr.maskText, e.mask, SEARCH_MASK_SIZE);
    searchThreading.threads = 0;
    PassResult all = timePasses(view, passes);
    searchThreading.threads = 1;
    PassResult one = timePasses(view, passes);
    searchThreading.threads = 0;
    const char* same = "-";
    if (reference) {
      searchFastPath = false;
      PassResult lineByLine = timePasses(view, 1);
      searchFastPath = true;
      bool equal = all.hits == lineByLine.hits && one.hits == lineByLine.hits &&
                   all.firstHit == lineByLine.firstHit && one.firstHit == lineByLine.firstHit &&
                   all.mapSum == lineByLine.mapSum && one.mapSum == lineByLine.mapSum;
      same = equal ? "same" : "DIFFERENT";
      allSame = allSame && equal;
    }
    printf("search\t%s\t%d\t%.1f\t%.0f\t%.1f\t%.0f\t%s\t%s\n", e.name, (int)all.hits, all.bestMs,
           storeMB / (all.bestMs / 1000.0), one.bestMs, storeMB / (one.bestMs / 1000.0), same, e.mask);
    fflush(stdout);
  }
  delete view;
  return allSame ? 0 : 1;
}
