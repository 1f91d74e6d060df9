// The bookmark sets 1 to 9: switching sets, finding out which set files
// exist, opening the start set, the save at exit and on CONTROL+S, and the
// setup dialog's bookmark buttons (load from, save to, clear). The global
// openBookmarkSet is named with its scope inside the View methods, whose
// own openBookmarkSet switches sets.
#include <cerrno>
#include <cstdio>
#include <cstring>

#include "bookmarks/bookmarkfiles.h"
#include "bookmarks/bookmarkstore.h"
#include "bookmarks/recenterrors.h"
#include "lib/basic.h"
#include "lib/fsquery.h"
#include "lib/osfile.h"
#include "lib/port.h"
#include "settings/bookmarkbase.h"
#include "settings/config.h"
#include "settings/messagelog.h"
#include "settings/optiontable.h"
#include "view/view.h"
#include "view/viewset.h"

namespace {
const int32_t STARTBMSET_KEY = 4;          // the configuration key id of startbmset
const int32_t LOAD_FROM_NAME_CHARS = 1013;
const int32_t SAVE_TO_NAME_CHARS = 4095;
const int32_t CLEAR_QUESTION_SIZE = 100;

bool isSetNumber(int32_t set) { return set >= 1 && set <= BOOKMARK_SETS_COUNT; }

bool setFileExists(const char* base, int32_t set) { return fileExists(bookmarkSetFileName(base, set), false); }
}  // namespace

// Before the open set is left: its changed list is saved (with the
// question). A list that could not be written must not be dropped: its set
// stays open, which the status line says, and the caller goes no further.
// The save's result (0 when nothing had changed).
static int saveBeforeLeavingSet(View& view) {
  if (::openBookmarkSet == -1 || !view.hasBookmarksToSave(true)) return 0;
  int result = view.saveBookmarkSet(::openBookmarkSet, false);
  if (result > BOOKMARKS_DECLINED) {
    logError("cannot write bookmark file");
    view.showStatusf("cannot write bookmark file, set %ld stays open.", (long)::openBookmarkSet);
  }
  return result;
}

// ---- switching ----------------------------------------------------------------------------

int View::openBookmarkSet(int32_t set) {
  if (!vlConfig.hasBookmarkPath() || !isSetNumber(set)) return 0;
  int result = 0;
  const char* prefix = nullptr;
  if (::openBookmarkSet != -1) {
    if (hasBookmarksToSave(true)) {
      result = saveBeforeLeavingSet(*this);
      if (result > BOOKMARKS_DECLINED) return 0;
      prefix = result == 0 ? "bookmark changes saved, " : "bookmark changes reverted, ";
    }
    if (set == ::openBookmarkSet) return result;
    ::openBookmarkSet = -1;
  }
  int waited = waitWhileBusy("load bookmarks");
  if (waited != 0) return waited;
  int32_t lost = 0;
  int loaded = loadBookmarkSet(set, state, &lost, prefix);
  if (loaded > BOOKMARKS_NO_FILE) logError("unable to load bookmark file");
  ::openBookmarkSet = set;
  selectedBookmark = -1;
  bookmarksChanged = false;
  if (loaded > BOOKMARKS_NO_FILE) showStatusf("bm set %ld open%s setup for details.", (long)set, ", loading failed.");
  else if (lost > 0) showStatusf("bm set %ld open%s setup for details.", (long)set, ", some bookmarks lost.");
  else showStatusf("bookmark set %ld open.", (long)set);
  (void)liveConfig.touch(STARTBMSET_KEY);   // a key id inside 1..999
  View::redrawAllViews(false);
  return result;
}

void View::loadStartBookmarkSet(int32_t set) {
  if (vlConfig.hasBookmarkPath()) {
    int32_t lost = 0;
    int loaded = loadBookmarkSet(set, state, &lost, nullptr);
    if (loaded < BOOKMARKS_NO_FILE) {
      logMessage(":bookmark path:");
      logMessage("%s", vlConfig.getBookmarkPath());
    }
    if (loaded <= BOOKMARKS_NO_FILE) {
      if (lost > 0) showStatusf("bm set %ld open%s setup for details.", (long)set, ", some bookmarks lost.");
      else if (set > 1) showStatusf("[info] bookmark set %ld open.", (long)set);
    } else {
      setStatus("bookmark loading failed", false, false);
    }
  } else {
    logMessage("no path for bookmark file.");
  }
  ::openBookmarkSet = set;
  bookmarksChanged = false;
  composeAndRedraw();
}

void View::scanBookmarkSets() {
  bookmarkSetMask = 0;
  const char* base = vlConfig.getBookmarkPath();
  int32_t found = 0;
  for (int32_t n = 1; n <= BOOKMARK_SETS_COUNT; n++)
    if (setFileExists(base, n)) {
      bookmarkSetMask |= 1 << (n - 1);
      found++;
    }
  if (found > 0) logMessage("found %ld bookmark sets", (long)found);
}

// ---- saving at exit and on CONTROL+S ----------------------------------------------------------

int View::saveBookmarksAtExit() {
  if (::openBookmarkSet == -1 || !vlConfig.hasBookmarkPath() || !hasBookmarksToSave(true)) return 0;
  return saveBookmarkSet(::openBookmarkSet, false);
}

int View::saveBookmarksCommand(bool withShift) {
  if (!vlConfig.hasBookmarkPath() || ::openBookmarkSet == -1) return 0;
  if (!bookmarksChanged && !withShift) {
    logMessage("no change in bookmarks.");
    return 0;
  }
  bool changed = bookmarksChanged;
  int result = saveBookmarkSet(::openBookmarkSet, true);
  if (result == 0) setStatus(changed ? "bookmark changes saved." : "bookmarks saved.", true, false);
  else if (result > BOOKMARKS_DECLINED) showStatusf("cannot write bookmark file");
  return result;
}

// ---- the setup dialog's buttons --------------------------------------------------------------

int View::clearBookmarkSet() {
  char text[CLEAR_QUESTION_SIZE];
  snprintf(text, sizeof(text), "Remove all bookmarks\nfrom bookmark set no. %ld?", (long)::openBookmarkSet);
  if (!port.messageBox(MESSAGE_BOX_YES_NO, "Please confirm:", text)) return 1;
  clearBookmarkSlots();
  bookmarksChanged = true;
  composeAndRedraw();
  return 0;
}

int View::loadBookmarksFrom() {
  if (saveBeforeLeavingSet(*this) > BOOKMARKS_DECLINED) return BOOKMARKS_FAILED;
  const char* chosen = pickFileToOpen("select a .vlbm file");
  if (!chosen || !chosen[0]) return 1;
  char base[LOAD_FROM_NAME_CHARS + 1];
  copyString(base, chosen, sizeof(base));
  (void)stripBookmarkFileExtension(base);   // always 0
  ::openBookmarkSet = -1;
  (void)vlConfig.setBookmarkPath(base);     // reported there
  if (liveConfig.checkBookFiles) scanBookmarkSets();
  loadStartBookmarkSet(1);
  return 0;
}

// The file-name part of a path: after its last '\' or '/'.
static const char* fileNamePart(const char* path) {
  const char* name = path;
  for (const char* p = path; *p; p++)
    if (*p == '\\' || *p == '/' || *p == ':') name = p + 1;
  return name;
}

int View::saveBookmarksTo() {
  if (::openBookmarkSet == -1) return BOOKMARKS_FAILED;
  const char* chosen = pickSaveFileName("select a base filename", DEFAULT_BOOKMARK_BASE);
  if (!chosen || !chosen[0]) return 1;
  char base[SAVE_TO_NAME_CHARS + 1];
  copyString(base, chosen, sizeof(base));
  (void)stripBookmarkFileExtension(base);   // always 0
  // Only the file name's own extension counts: folders may hold points.
  if (strchr(fileNamePart(base), '.')) {
    (void)port.messageBox(MESSAGE_BOX_OK, "error", "no filename extensions are allowed\nexcept .vlbm or .1.vlbm");
    return 1;
  }
  bool existing = false;
  for (int32_t n = 1; n <= BOOKMARK_SETS_COUNT && !existing; n++) existing = setFileExists(base, n);
  if (existing && !port.messageBox(MESSAGE_BOX_YES_NO, "overwrite bookmarks at target?",
                                   "bookmark files already exist at the\nselected target location.\n"
                                   "can they be overwritten?"))
    return 1;
  char oldBase[BOOKMARK_FILE_BUFFER_SIZE];
  copyString(oldBase, vlConfig.getBookmarkPath(), sizeof(oldBase));
  for (int32_t n = 1; n <= BOOKMARK_SETS_COUNT; n++) {
    if (!setFileExists(oldBase, n)) continue;   // every set that exists, gaps or not
    char from[BOOKMARK_FILE_BUFFER_SIZE];
    copyString(from, bookmarkSetFileName(oldBase, n), sizeof(from));
    char to[BOOKMARK_FILE_BUFFER_SIZE];
    copyString(to, bookmarkSetFileName(base, n), sizeof(to));
    int copied = copyFile(from, to);
    if (copied != 0) {
      logError("failed to copy bookmark file (%ld)", (long)copied);
      logMessage("[error] from: %s", from);
      logMessage("[error] to: %s", to);
      redraw();
      return BOOKMARKS_FAILED;
    }
  }
  (void)vlConfig.setBookmarkPath(base);   // reported there
  if (saveBookmarkSet(::openBookmarkSet, false) > 1) {
    logError("cannot write bookmark file");
    return BOOKMARKS_FAILED;
  }
  scanBookmarkSets();
  return 0;
}

int copyFile(const char* from, const char* to) {
  FILE* in = openFile(from, "rb");
  if (!in) {
    logError("cannot open input file:");
    logMessage("[error] %s", from);
    return BOOKMARKS_FAILED;
  }
  CheckedFileWrite out;
  if (!out.open(to)) {
    fclose(in);
    logError("cannot open output file:");
    logMessage("[error] %s", to);
    return BOOKMARKS_FAILED;
  }
  char block[BOOKMARK_COPY_BLOCK];
  long copied = 0;
  bool readFailed = false;
  for (;;) {
    size_t got = fread(block, 1, sizeof(block), in);
    if (got > 0 && !out.write(block, got)) break;
    copied += (long)got;
    if (got < sizeof(block)) {
      readFailed = ferror(in) != 0;
      break;
    }
  }
  fclose(in);
  if (readFailed) {
    out.abandon();
    logError("cannot open input file:");
    logMessage("[error] %s", from);
    return BOOKMARKS_FAILED;
  }
  if (!out.finish()) {
    logError("write error, probably disk full:");
    logMessage("%s", to);
    return BOOKMARKS_FAILED;
  }
  if (traceMode) {
    logMessage("[blue] copied %ld bytes:", copied);
    logMessage("[blue] %s", to);
  }
  return 0;
}
