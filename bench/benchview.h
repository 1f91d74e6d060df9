// The program around a benchmark's views, made as the program's start makes
// it: the surroundings every view asks (with the setup dialog's door) and
// the bookmark store, which an Open asks to empty and every rebuild of the
// texts asks to keep its marks. Made once, on first use, and kept to the end.
#pragma once

#include "app/surroundings.h"
#include "bookmarks/bookmarkstore.h"
#include "settings/config.h"
#include "setup/setupdialog.h"
#include "view/masterframe.h"
#include "view/view.h"

// The surroundings, given to the master frame (which hands them to the views
// it makes) with the program's bookmark store.
inline ProgramSurroundings& benchSurroundings() {
  static SetupDialogEntry setupDoor;
  static ProgramSurroundings surroundings(setupDoor);
  static BookmarkStore* const store = [] {
    BookmarkStore* made = new BookmarkStore();
    masterFrame.surroundings = &surroundings;
    liveConfig.bookmarkSets = &surroundings;
    masterFrame.bookmarkStore = made;
    installBookmarkStore(*made);
    return made;
  }();
  (void)store;
  return surroundings;
}

// A view made outside the master frame, as the frame would make it.
inline View* makeBenchView() {
  View* view = new View(benchSurroundings());
  view->bookmarkStore = masterFrame.bookmarkStore;
  return view;
}
