// The search after typing, as the user meets it: loads a folder as Open
// does and, for each typical expression, times the view's search timer from
// its firing (View::onTimer with the search timer: the decision between the
// normal view and the filtered view, the pass) to the composed screen of a
// wide view (590 rows, 200 columns). Once in the normal view and once with
// AutoFilter on, where the timer builds the filtered view; beside them the
// search pass alone (View::runSearchPass as the timer runs it) and entering
// the list of files with the word set (F6) to the composed screen.
//
// Usage: searchtimerbench FOLDER [RUNS] [EXTENSION ...]
//   RUNS       rounds per expression, the fastest counts (default 3); a
//              round times the five one after the other
//   EXTENSION  file endings to load (default .c .h)
//
// Output: one row per expression and mode (pass, normal, filtered, list, and
// again: the timer once more while the filtered view of the word shows, as
// when the user types on in it):
//   timer<TAB>mode<TAB>name<TAB>hits<TAB>ms (fastest)<TAB>ms (slowest)<TAB>mask
// then per expression the medians over the rounds of each round's ratio to
// its own pass, so that a machine whose speed drifts still compares alike:
//   ratio<TAB>name<TAB>normal/pass<TAB>filtered/pass<TAB>list/pass<TAB>again/pass
// The painter's copy to the window is not included: it draws the composed
// rows and does not depend on the expression.
#include <algorithm>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <string>
#include <vector>

#include "app/commands.h"
#include "app/timers.h"
#include "bench/benchsearch.h"
#include "search/codepage.h"
#include "search/searchpass.h"
#include "settings/config.h"
#include "settings/optiontable.h"
#include "text/textstore.h"
#include "view/view.h"

static void setExpression(View* view, const Expression& e) {
  if (view->getFilterMode() != FILTER_MODE_NONE) view->leaveFilterMode(true);
  view->search.state.findExpr.caseSensitive = e.caseSensitive ? 1 : 0;
  copyString(view->search.state.findExpr.maskText, e.mask, SEARCH_MASK_SIZE);
  view->search.state.findCursor = 0;
  view->search.state.topLine = 0;
}

static double since(std::chrono::steady_clock::time_point start) {
  return std::chrono::duration<double, std::milli>(std::chrono::steady_clock::now() - start).count();
}

static double fireOnce(View* view, const Expression& e, bool autoFilter) {
  setExpression(view, e);
  view->filter.autoFilter = autoFilter ? 1 : 0;
  auto start = std::chrono::steady_clock::now();
  onTimer(*view, VIEW_TIMER_SEARCH);
  view->composeScreen(4121501);
  return since(start);
}

// The timer again while the filtered view of the same word shows, as
// when the user types on in the filtered view.
static double refireOnce(View* view, const Expression& e) {
  view->filter.autoFilter = 1;
  view->search.state.findExpr.caseSensitive = e.caseSensitive ? 1 : 0;
  copyString(view->search.state.findExpr.maskText, e.mask, SEARCH_MASK_SIZE);
  auto start = std::chrono::steady_clock::now();
  onTimer(*view, VIEW_TIMER_SEARCH);
  view->composeScreen(4121504);
  return since(start);
}

static double passOnce(View* view, const Expression& e) {
  setExpression(view, e);
  auto start = std::chrono::steady_clock::now();
  view->runSearchPass(false);
  return since(start);
}

static double listOnce(View* view, const Expression& e) {
  setExpression(view, e);
  auto start = std::chrono::steady_clock::now();
  view->toggleFilterMode(FILTER_MODE_FILE_LIST, false, 4121502);
  view->composeScreen(4121503);
  return since(start);
}

static double median(std::vector<double> values) {
  std::sort(values.begin(), values.end());
  size_t n = values.size();
  return n % 2 ? values[n / 2] : (values[n / 2 - 1] + values[n / 2]) / 2;
}

int main(int argc, char** argv) {
  // The program's store with the line signatures of the code page.
  textStore.classifier = &codePageSignatures();
  FolderBenchArgs args;
  if (!readFolderBenchArgs(argc, argv, "searchtimerbench FOLDER [RUNS] [EXTENSION ...]", 3, 1, &args)) return 2;
  long runs = args.count;

  View* view = openBenchView("searchtimerbench", args);
  if (!view) return 1;
  printf("loaded %ld files, %ld lines; threads %d\n", (long)textStore.getFileCount(), (long)textStore.getLineCount(),
         (int)getSearchThreadCount());
  view->rows = 590;
  view->columns = 200;
  view->lineHeight = 10;
  view->charWidth = 8;
  view->clientH = 5900;
  view->clientW = 1600;
  view->search.state.hitMapSize = HIT_MAP_CELLS;
  liveConfig.exitFilterOnSingleHit = 1;
  const char* const modes[] = {"pass", "normal", "filtered", "list", "again"};
  for (const Expression& e : expressions) {
    std::vector<double> times[5];
    int32_t hits[5] = {0, 0, 0, 0, 0};
    for (long r = 0; r < runs; r++) {
      times[0].push_back(passOnce(view, e));
      hits[0] = view->search.state.hitCount;
      times[1].push_back(fireOnce(view, e, false));
      hits[1] = view->search.state.hitCount;
      times[2].push_back(fireOnce(view, e, true));
      hits[2] = view->search.state.hitCount;
      times[4].push_back(refireOnce(view, e));
      hits[4] = view->search.state.hitCount;
      times[3].push_back(listOnce(view, e));
      hits[3] = view->filter.filteredCount;
    }
    for (int m = 0; m < 5; m++) {
      printf("timer\t%s\t%s\t%ld\t%.1f\t%.1f\t%s\n", modes[m], e.name, (long)hits[m],
             *std::min_element(times[m].begin(), times[m].end()), *std::max_element(times[m].begin(), times[m].end()),
             e.mask);
    }
    std::vector<double> ratios[4];
    for (long r = 0; r < runs; r++)
      for (int m = 1; m < 5; m++) ratios[m - 1].push_back(times[m][(size_t)r] / times[0][(size_t)r]);
    printf("ratio\t%s\t%.2f\t%.2f\t%.2f\t%.2f\n", e.name, median(ratios[0]), median(ratios[1]), median(ratios[2]),
           median(ratios[3]));
    fflush(stdout);
  }
  if (view->getFilterMode() != FILTER_MODE_NONE) view->leaveFilterMode(true);
  return 0;
}
