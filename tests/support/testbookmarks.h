// The bookmark store a test owns, as the program owns its own: made on the
// heap (it is large), handed to the master frame for the views made while
// it lives, and given to the views a test makes itself through
// giveTo. testBookmarks() is the store of the holder made last; the master
// frame gets its previous store back when the holder goes.
#pragma once

#include <memory>

#include "bookmarks/bookmarkstore.h"
#include "view/masterframe.h"
#include "view/view.h"

inline BookmarkStore*& currentTestBookmarks() {
  static BookmarkStore* current = nullptr;
  return current;
}

// The store of the test that runs.
inline BookmarkStore& testBookmarks() { return *currentTestBookmarks(); }

struct TestBookmarkStore {
  std::unique_ptr<BookmarkStore> store{new BookmarkStore()};
  BookmarkStore* savedFrameStore = masterFrame.bookmarkStore;
  BookmarkStore* savedCurrent = currentTestBookmarks();

  TestBookmarkStore() {
    masterFrame.bookmarkStore = store.get();
    currentTestBookmarks() = store.get();
  }
  ~TestBookmarkStore() {
    releaseBookmarkStore(*store);
    masterFrame.bookmarkStore = savedFrameStore;
    currentTestBookmarks() = savedCurrent;
  }
  TestBookmarkStore(const TestBookmarkStore&) = delete;
  TestBookmarkStore& operator=(const TestBookmarkStore&) = delete;

  void giveTo(View& view) { view.bookmarkStore = store.get(); }
  // Again after a test made the master frame afresh.
  void handToFrame() { masterFrame.bookmarkStore = store.get(); }
};
