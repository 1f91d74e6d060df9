// The view the bookmark fuzz targets work on: two small files in a store,
// the bookmark store installed, questions answered with no, far searches
// allowed. Made once per process.
#pragma once

#include "app/surroundings.h"
#include "setup/setupdialog.h"
#include "bookmarks/bookmarkstore.h"
#include "bookmarks/viewbookmarks.h"
#include "fuzz/fuzz_support.h"
#include "lib/port.h"
#include "search/codepage.h"
#include "settings/config.h"
#include "settings/optiontable.h"
#include "support/testbookmarks.h"
#include "text/textstore.h"
#include "view/view.h"
#include "view/viewset.h"

inline View* makeBookmarkFuzzView() {
  (void)vlConfig.init();
  initSearchCharClasses(1252);
  TextStore* store = new TextStore(&codePageSignatures());
  const char* lines[] = {":snapfile kft,1.0.7,lprefix=:file:,memory", "", ":file:", "C:\\d\\a.txt", "one", "two",
                         "", ":file:", "C:\\d\\b.txt", "three", "four", ""};
  for (const char* line : lines)
    if (store->addLine(line, true) != 0) fuzzFailure(__FILE__, __LINE__, "addLine", "%s", line);
  if (store->finishLoad() != 0) fuzzFailure(__FILE__, __LINE__, "finishLoad", "store");
  static SetupDialogEntry setupDoor;
  static ProgramSurroundings surroundings(setupDoor);   // what the views ask of the program
  View* view = new View(surroundings);
  view->load.store = store;
  view->setSubfileFlags(true, false);
  views[0] = view;
  viewCount = 1;
  static TestBookmarkStore* bookmarks = new TestBookmarkStore();   // lives as long as the process
  bookmarks->giveTo(*view);
  installBookmarkStore(testBookmarks());
  port.messageBox = [](int32_t, const char*, const char*) { return false; };
  liveConfig.farBookSearch = 2;
  return view;
}
