// What a rebuild of the texts asks of the bookmarks (a reload, a clip text,
// a fixed text, a commit of edits), always in pairs: before the change each
// bookmark notes its text and its line in it; after it, each is looked up
// again by text index and line and, with readjust, searched by its line
// text. Around a fresh Open: the bookmark list is emptied with the store,
// the open set's changes are saved before it and set 1 of the new texts is
// opened after it.
//
// The one idea: the bookmarks live above view/, and text/ knows them only
// as this interface. A load target holds the program's bookmarks as one
// (LoadTarget::bookmarks), handed to it when the view is made; the bookmark
// store (bookmarks/) answers it.
#pragma once

#include <cstdint>

struct LoadTarget;

struct RebuildBookmarks {
  virtual void anchorBeforeReload(LoadTarget& target) = 0;
  virtual void reanchorAfterReload(LoadTarget& target, bool readjust) = 0;
  // The store of the target and the bookmark list emptied before a fresh Open.
  virtual void clearForOpen(LoadTarget& target) = 0;
  // Before a fresh Open: the open set's changes saved (0, or 9 when they
  // could not be written and the Open must not go on). After a fresh load:
  // set 1 of the new texts opened and the set files looked for.
  [[nodiscard]] virtual int32_t saveBeforeOpen(LoadTarget& target) = 0;
  virtual void openAfterLoad(LoadTarget& target) = 0;

 protected:
  ~RebuildBookmarks() = default;
};
