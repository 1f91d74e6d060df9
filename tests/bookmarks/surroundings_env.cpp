// The surroundings the views of the bookmark tests are made with: the
// tests' own (support/testsurroundings.h), whose questions about the
// bookmark store, the pane and the history the bookmarks answer, as in the
// program; nothing else above view/ is there.
#include <gtest/gtest.h>

#include "bookmarks/bookmarkfiles.h"
#include "bookmarks/bookmarkstore.h"
#include "bookmarks/recenterrors.h"
#include "bookmarks/viewbookmarks.h"
#include "support/testsurroundings.h"

namespace {
struct BookmarkAnswers : ViewOnlyAnswers {
  int32_t getMouseBookDelay(View* view) override { return bookmarkHoverDelay(view); }
  bool showsBookmarkList(const View* view) override { return carriesBookmarkPane(view); }
  // The viewless questions ask the store the master frame hands its views.
  int32_t openBookmarkSet() override { return masterFrame.bookmarkStore ? masterFrame.bookmarkStore->openSet : -1; }
  void clearBookmarkSlots() override {
    if (masterFrame.bookmarkStore) masterFrame.bookmarkStore->clearSlots();
  }
  void addRecentError(const char* text) override { (void)addRecentErrorSilently("%s", text); }   // reported there
  void setUndo(View* view, const char* reason) override {
    if (view->bookmarkStore) ::setUndo(*view, reason);
  }
};

struct SurroundingsEnvironment : testing::Environment {
  BookmarkAnswers bookmarks;
  void SetUp() override {
    testSurroundings().next = &bookmarks;
    masterFrame.surroundings = &testSurroundings();
  }
};
const testing::Environment* const surroundingsEnvironment =
    testing::AddGlobalTestEnvironment(new SurroundingsEnvironment);
}  // namespace
