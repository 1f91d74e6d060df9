// The records the layers above view/ keep per view: the view owns them and
// deletes them with itself, knowing nothing of their fields.
#pragma once

// The bookmarks layer's state of a view (the bookmark pane's drags and the
// position history, bookmarks/viewbookmarks.h) derives from this, so that
// the view owns it without knowing it; the bookmarks layer makes it on
// first use.
struct BookmarkViewPart {
  virtual ~BookmarkViewPart() = default;
};
struct BookmarkStore;   // the program's bookmark store (bookmarks/bookmarkstore.h)

// A record a layer above view/ keeps per view, such as the input handler's:
// the view owns it and deletes it with itself, knowing nothing of its fields.
struct ViewLayerState {
  virtual ~ViewLayerState();
};
