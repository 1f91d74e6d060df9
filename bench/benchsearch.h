// What the search benchmarks share: the typical expressions they time and
// the load of a folder into a view as Open does it.
#pragma once

#include <string>
#include <vector>

#include "bench/benchload.h"
#include "bench/benchview.h"
#include "search/codepage.h"
#include "view/view.h"

// One timed expression: a name for the output row, the search mask as the
// user types it, and whether case counts.
struct Expression {
  const char* name;
  const char* mask;
  bool caseSensitive;
};

// The same expressions bench/search-vs-grep.sh gives grep and ripgrep.
inline const Expression expressions[] = {
    {"rare-literal", "blkg_rwstat_recursive_sum", true},
    {"common-literal", "return", true},
    {"nocase-word", "WORD mutex", false},
    {"and", "struct AND const", true},
    {"or", "kmalloc OR kfree", true},
    {"word-wildcard", "WORD spin_*lock", true},
    {"not", "kmalloc NOT GFP_KERNEL", true},
};

// Loads the folder as Open does (View::loadTexts: the extensions as the file
// mask through the parameter grammar, the walk on the loader thread, the
// snapfile writer, the text sink, the store), so that the passes search
// exactly what a user's search meets. False when nothing was loaded.
inline bool loadBenchView(View* view, const std::string& folder, const std::vector<std::string>& extensions) {
  std::string mask;
  for (const std::string& extension : extensions) mask += (mask.empty() ? "" : " ") + extension;
  configureBenchLoad(mask, false);
  if (view->loadTexts(folder.c_str(), 0, nullptr) != 0) return false;
  return view->load.store->getFileCount() > 0;
}

// The view of a folder benchmark: the 1252 character classes, the default
// configuration and the folder loaded as loadBenchView does. Null, after a
// line naming the program, when nothing was loaded.
inline View* openBenchView(const char* program, const FolderBenchArgs& args) {
  initSearchCharClasses(1252);
  requireDone(vlConfig.init(), "option table");
  requireDone(vlConfig.resetToDefaults(), "default options");
  View* view = makeBenchView();
  if (!loadBenchView(view, args.folder, args.extensions)) {
    fprintf(stderr, "%s: loading %s failed\n", program, args.folder.c_str());
    return nullptr;
  }
  return view;
}
