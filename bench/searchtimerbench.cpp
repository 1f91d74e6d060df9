// The search after typing, as the user meets it: loads a folder as Open
// does and, for each typical expression, times the view's search timer from
// its firing (View::onTimer with the search timer: the decision between the
// normal view and the filtered view, the pass) to the composed screen of a
// wide view (590 rows, 200 columns). Once in the normal view and once with
// AutoFilter on, where the timer builds the filtered view.
//
// Usage: searchtimerbench FOLDER [RUNS] [EXTENSION ...]
//   RUNS       firings per expression and mode, the fastest counts (default 3)
//   EXTENSION  file endings to load (default .c .h)
//
// Output: one row per expression and mode:
//   timer<TAB>mode<TAB>name<TAB>hits<TAB>ms (fastest)<TAB>ms (slowest)<TAB>mask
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
#include "settings/config.h"
#include "settings/optiontable.h"
#include "text/textstore.h"
#include "view/view.h"

static double fireOnce(View* view, const Expression& e, bool autoFilter) {
  if (view->getFilterMode() != 0) view->leaveFilterMode(true);
  view->autoFilter = autoFilter ? 1 : 0;
  view->state.findExpr.caseSensitive = e.caseSensitive ? 1 : 0;
  copyString(view->state.findExpr.maskText, e.mask, SEARCH_MASK_SIZE);
  view->state.findCursor = 0;
  view->state.topLine = 0;
  auto start = std::chrono::steady_clock::now();
  view->onTimer(VIEW_TIMER_SEARCH);
  view->composeScreen(4121501);
  return std::chrono::duration<double, std::milli>(std::chrono::steady_clock::now() - start).count();
}

int main(int argc, char** argv) {
  FolderBenchArgs args;
  if (!readFolderBenchArgs(argc, argv, "searchtimerbench FOLDER [RUNS] [EXTENSION ...]", 3, 1, &args)) return 2;
  long runs = args.count;

  installCommandLayer();
  View* view = openBenchView("searchtimerbench", args);
  if (!view) return 1;
  printf("loaded %ld files, %ld lines\n", (long)textStore.getFileCount(), (long)textStore.getLineCount());
  view->rows = 590;
  view->columns = 200;
  view->lineHeight = 10;
  view->charWidth = 8;
  view->clientH = 5900;
  view->clientW = 1600;
  view->state.hitMapSize = HIT_MAP_CELLS;
  liveConfig.exitFilterOnSingleHit = 1;
  for (bool autoFilter : {false, true}) {
    for (const Expression& e : expressions) {
      double fastest = 1e30, slowest = 0;
      for (long r = 0; r < runs; r++) {
        double ms = fireOnce(view, e, autoFilter);
        fastest = std::min(fastest, ms);
        slowest = std::max(slowest, ms);
      }
      printf("timer\t%s\t%s\t%ld\t%.1f\t%.1f\t%s\n", autoFilter ? "filtered" : "normal", e.name,
             (long)view->state.hitCount, fastest, slowest, e.mask);
      fflush(stdout);
    }
  }
  return 0;
}
