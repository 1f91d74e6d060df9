// What the bookmark tests share: a view that is view 0 of the table of
// views, over a store the test fills, with an open bookmark set (so that
// the list shows), an empty list in a bookmark store of the test's own
// (testBookmarks()), the bookmark store installed (and handed to the view), a
// platform port that answers questions as the test says, and the settings
// a test changes given back afterwards.
#pragma once

#include <gtest/gtest.h>

#include <memory>
#include <string>

#include "support/testsurroundings.h"
#include "bookmarks/bookmarkstore.h"
#include "bookmarks/recenterrors.h"
#include "bookmarks/viewbookmarks.h"
#include "lib/basic.h"
#include "search/codepage.h"
#include "settings/config.h"
#include "settings/messagelog.h"
#include "settings/optiontable.h"
#include "support/fixtures.h"
#include "support/testbookmarks.h"
#include "support/testport.h"
#include "text/rebuildbookmarks.h"
#include "text/textblock.h"
#include "text/textstore.h"
#include "view/typing.h"
#include "view/masterframe.h"
#include "view/view.h"
#include "view/viewset.h"

namespace bookmarktest {

// Questions asked and the answer each gets.
struct Questions {
  int32_t asked = 0;
  bool answer = false;
  std::string lastText;
};
extern Questions* questions;

struct BookmarkSetting {
  TestBookmarkStore bookmarks;
  View* savedViews[2] = {};
  int32_t savedCount = 0;
  KeptSurroundings kept;
  RebuildBookmarks* savedBookmarks = viewSet.bookmarksForViews;
  uint8_t savedFarSearch = liveConfig.farBookSearch;
  int32_t savedFarLimit = liveConfig.farBookSearchLimit;
  TestPort testPort;
  Questions asked;

  explicit BookmarkSetting(View* view) {
    static bool optionRowsReady = vlConfig.init() == 0;
    (void)optionRowsReady;
    initSearchCharClasses(1252);
    EXPECT_EQ(vlConfig.resetToDefaults(), 0);
    EXPECT_EQ(vlConfig.setFlag(OPT_ASSIST, 0), 0);
    savedCount = viewCount;
    savedViews[0] = views[0];
    views[0] = view;
    view->place.index = 0;
    viewCount = 1;
    bookmarks.giveTo(*view);
    installBookmarkStore(testBookmarks());
    testSurroundings().on.openBookmarkSet = []() -> int32_t { return 1; };
    bookmarksHidden = 0;
    testBookmarks().clearSlots();
    testBookmarks().subfileName[0] = '\0';
    questions = &asked;
    port.messageBox = [](int32_t, const char*, const char* text) {
      questions->asked++;
      questions->lastText = text;
      return questions->answer;
    };
    port.killTimer = [](void*, int32_t) {};
    port.setTimer = [](void*, int32_t, int32_t) {};
  }
  ~BookmarkSetting() {
    testBookmarks().clearSlots();
    views[0] = savedViews[0];
    viewCount = savedCount;
    viewSet.bookmarksForViews = savedBookmarks;
    liveConfig.farBookSearch = savedFarSearch;
    liveConfig.farBookSearchLimit = savedFarLimit;
    questions = nullptr;
  }
};

// Global number of the first line that reads text (trailing blanks ignored); -1 none.
inline int32_t lineOf(TextStore& store, const std::string& text, int32_t from = 0) {
  for (int32_t line = from; line < store.getLineCount(); line++) {
    std::string stored = store.getLine(line);
    while (!stored.empty() && stored.back() == ' ') stored.pop_back();
    if (stored == text) return line;
  }
  return -1;
}

inline std::string trimmedLine(TextStore& store, int32_t line) {
  std::string stored = store.getLine(line);
  while (!stored.empty() && stored.back() == ' ') stored.pop_back();
  return stored;
}

// A view with the sizes the composer needs, over store.
inline std::unique_ptr<View> viewOver(TextStore& store) {
  std::unique_ptr<View> view(new View(testSurroundings()));
  view->load.store = &store;
  view->bookmarkStore = masterFrame.bookmarkStore;   // as MasterFrame::createView hands it on
  view->search.state.hitMapSize = 0;
  view->rows = 40;
  view->clientH = 400;
  view->charWidth = 8;
  view->clientW = 640;
  return view;
}

}  // namespace bookmarktest
