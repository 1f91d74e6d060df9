// For the test programs built on the views: the bookmarks handed to every
// view a test makes, until a test installs the bookmark store.
// They keep no bookmarks, as the view code below the bookmark layer sees a
// program without any.
#include <gtest/gtest.h>

#include "text/rebuildbookmarks.h"
#include "view/viewset.h"

namespace {
struct NoBookmarks final : RebuildBookmarks {
  void anchorBeforeReload(LoadTarget&) override {}
  void reanchorAfterReload(LoadTarget&, bool) override {}
  void clearForOpen(LoadTarget&) override {}
  int32_t saveBeforeOpen(LoadTarget&) override { return 0; }   // nothing to save: the Open goes on
  void openAfterLoad(LoadTarget&) override {}
};

// Hands them over before the first test, once the program's records exist.
struct HandOverBookmarks final : testing::Environment {
  void SetUp() override {
    if (!viewSet.bookmarksForViews) viewSet.bookmarksForViews = &none;
  }
  NoBookmarks none;
};

[[maybe_unused]] testing::Environment* const handOver = testing::AddGlobalTestEnvironment(new HandOverBookmarks);
}  // namespace
