// The bookmark sets 1 to 9: switching sets, finding out which set files
// exist, opening the start set, the save at exit and on CONTROL+S, and the
// setup dialog's bookmark buttons (load from, save to, clear). The open set
// is the store's openSet; openBookmarkSet switches sets.
#include <cerrno>
#include <cstdio>
#include <cstring>

#include "bookmarks/bookmarkfiles.h"
#include "bookmarks/bookmarkstore.h"
#include "bookmarks/viewbookmarks.h"
#include "lib/basic.h"
#include "lib/fsquery.h"
#include "lib/osfile.h"
#include "lib/port.h"
#include "settings/bookmarkbase.h"
#include "settings/config.h"
#include "settings/messagelog.h"
#include "settings/optiontable.h"
#include "view/view.h"

namespace {
const int32_t STARTBMSET_KEY = 4;          // the configuration key id of startbmset
const int32_t LOAD_FROM_NAME_CHARS = 1013;
const int32_t SAVE_TO_NAME_CHARS = 4095;
const int32_t CLEAR_QUESTION_SIZE = 100;

// Sets are numbered from 1, so 0 and BOOKMARK_SETS_COUNT + 1 are both refused; -1, which stands
// for no open set, fails here too.
bool isSetNumber(int32_t set) { return set >= 1 && set <= BOOKMARK_SETS_COUNT; }

bool setFileExists(const char* base, int32_t set) { return fileExists(bookmarkSetFileName(base, set), false); }
}  // namespace

// Before the open set is left: its changed list is saved (with the
// question). A list that could not be written must not be dropped: its set
// stays open, which the status line says, and the caller goes no further.
// The save's result (0 when nothing had changed).
static int saveBeforeLeavingSet(View& view) {
  BookmarkStore& bookmarks = bookmarkStoreOf(view);
  // Without an open set, or with an unchanged list, the answer is 0, the same as after a
  // successful save, so callers need no separate case for it.
  if (bookmarks.openSet == -1 || !hasBookmarksToSave(view, true)) return 0;
  int result = saveBookmarkSet(view, bookmarks.openSet, false);
  if (result > BOOKMARKS_DECLINED) {
    // The list was not written: it stays open rather than being dropped.
    logError("cannot write bookmark file");
    // The reason left in saveFailure is preferred; the general wording steps in when that text is
    // empty.
    view.showStatusf("%s, set %ld stays open.", bookmarks.saveFailure[0] ? bookmarks.saveFailure : "cannot write bookmark file",
                     (long)bookmarks.openSet);
  }
  return result;
}

// ---- switching ----------------------------------------------------------------------------

int openBookmarkSet(View& view, int32_t set) {
  BookmarkStore& bookmarks = bookmarkStoreOf(view);
  if (!vlConfig.hasBookmarkPath() || !isSetNumber(set)) return 0;
  int result = 0;
  const char* prefix = nullptr;
  if (bookmarks.openSet != -1) {
    // The save comes before the check for the same set and before openSet is reset, because it
    // needs the number of the set being left.
    if (hasBookmarksToSave(view, true)) {
      result = saveBeforeLeavingSet(view);
      // The status line already names the set that stays open, so nothing more is said here and
      // the list is not touched.
      if (result > BOOKMARKS_DECLINED) return 0;
      // A nonzero result that gets this far means the save was declined. The load below then
      // replaces the changed list, hence "reverted".
      prefix = result == 0 ? "bookmark changes saved, " : "bookmark changes reverted, ";
    }
    // Asking for the set that is already open goes no further than the save above: the list is not
    // read again.
    if (set == bookmarks.openSet) return result;
    // From here until the load is through, no set is open. If the wait below ends the call early,
    // openSet remains -1 and the save functions return 0 without writing.
    bookmarks.openSet = -1;
  }
  int waited = view.waitWhileBusy("load bookmarks");
  if (waited != 0) return waited;
  int32_t lost = 0;
  int loaded = loadBookmarkSet(view, set, view.search.state, &lost, prefix);
  // BOOKMARKS_NO_FILE is not treated as an error: a set that has no file yet can still be opened.
  if (loaded > BOOKMARKS_NO_FILE) logError("unable to load bookmark file");
  bookmarks.openSet = set;
  // The old selection was an index into the list just replaced, so it is dropped together with the
  // changed flag.
  bookmarks.selected = -1;
  bookmarks.changed = false;
  if (loaded > BOOKMARKS_NO_FILE) view.showStatusf("bm set %ld open%s setup for details.", (long)set, ", loading failed.");
  else if (lost > 0) view.showStatusf("bm set %ld open%s setup for details.", (long)set, ", some bookmarks lost.");
  else view.showStatusf("bookmark set %ld open.", (long)set);
  (void)liveConfig.touch(STARTBMSET_KEY);   // a key id inside 1..999
  View::redrawAllViews(false);
  return result;
}

// Unlike openBookmarkSet, this neither saves the current list nor checks the set number, so a
// caller with changes to keep must save them first, as loadBookmarksFrom does. The set becomes the
// open one even when there is no bookmark path.
void loadStartBookmarkSet(View& view, int32_t set) {
  BookmarkStore& bookmarks = bookmarkStoreOf(view);
  if (vlConfig.hasBookmarkPath()) {
    int32_t lost = 0;
    int loaded = loadBookmarkSet(view, set, view.search.state, &lost, nullptr);
    if (loaded < BOOKMARKS_NO_FILE) {
      logMessage(":bookmark path:");
      logMessage("%s", vlConfig.getBookmarkPath());
    }
    if (loaded <= BOOKMARKS_NO_FILE) {
      // Lost bookmarks are reported for whichever set is loaded; otherwise set 1 opens without a
      // message and only higher sets are announced.
      if (lost > 0) view.showStatusf("bm set %ld open%s setup for details.", (long)set, ", some bookmarks lost.");
      else if (set > 1) view.showStatusf("[info] bookmark set %ld open.", (long)set);
    } else {
      view.setStatus("bookmark loading failed", false, false);
    }
  } else {
    logMessage("no path for bookmark file.");
  }
  bookmarks.openSet = set;
  bookmarks.changed = false;
  view.composeAndRedraw();
}

// Rebuilds setMask from nothing, so a set whose file has disappeared since the last scan loses its
// bit.
void scanBookmarkSets(View& view) {
  BookmarkStore& bookmarks = bookmarkStoreOf(view);
  bookmarks.setMask = 0;
  const char* base = vlConfig.getBookmarkPath();
  int32_t found = 0;
  for (int32_t n = 1; n <= BOOKMARK_SETS_COUNT; n++)
    if (setFileExists(base, n)) {
      // Set n owns bit n - 1: if files exist for sets 1 and 3, the mask is 1 + 4 = 5.
      bookmarks.setMask |= 1 << (n - 1);
      found++;
    }
  if (found > 0) logMessage("found %ld bookmark sets", (long)found);
}

// ---- saving at exit and on CONTROL+S ----------------------------------------------------------

int saveBookmarksAtExit(View& view) {
  // Nothing is reported here when the save fails; the caller gets the result of saveBookmarkSet
  // and has to act on it.
  BookmarkStore& bookmarks = bookmarkStoreOf(view);
  if (bookmarks.openSet == -1 || !vlConfig.hasBookmarkPath() || !hasBookmarksToSave(view, true)) return 0;
  return saveBookmarkSet(view, bookmarks.openSet, false);
}

// With shift, the open set is written even if nothing has changed; without it, an unchanged list
// ends in a log line and 0.
int saveBookmarksCommand(View& view, bool withShift) {
  BookmarkStore& bookmarks = bookmarkStoreOf(view);
  if (!vlConfig.hasBookmarkPath() || bookmarks.openSet == -1) return 0;
  if (!bookmarks.changed && !withShift) {
    logMessage("no change in bookmarks.");
    return 0;
  }
  // Read before the save, so the message below does not depend on what saving does to the flag.
  bool changed = bookmarks.changed;
  int result = saveBookmarkSet(view, bookmarks.openSet, true);
  // A declined save matches neither branch and leaves the status line alone.
  if (result == 0) view.setStatus(changed ? "bookmark changes saved." : "bookmarks saved.", true, false);
  else if (result > BOOKMARKS_DECLINED)
    view.showStatusf("%s", bookmarks.saveFailure[0] ? bookmarks.saveFailure : "cannot write bookmark file");
  return result;
}

// ---- the setup dialog's buttons --------------------------------------------------------------

int clearBookmarkSet(View& view) {
  BookmarkStore& bookmarks = bookmarkStoreOf(view);
  char text[CLEAR_QUESTION_SIZE];
  snprintf(text, sizeof(text), "Remove all bookmarks\nfrom bookmark set no. %ld?", (long)bookmarks.openSet);
  // Returns 1 when the user says no, with the list untouched.
  if (!port.messageBox(MESSAGE_BOX_YES_NO, "Please confirm:", text)) return 1;
  bookmarks.clearSlots();
  // Only the list in memory is empty so far. The flag makes hasBookmarksToSave report the empty
  // list as a change, so that a later save offers to write it.
  bookmarks.changed = true;
  view.composeAndRedraw();
  return 0;
}

int loadBookmarksFrom(View& view) {
  BookmarkStore& bookmarks = bookmarkStoreOf(view);
  // This must happen while the old bookmark path is still set, or the old list would be saved
  // under the newly chosen name. It also precedes the file choice, so cancelling that does not
  // undo the save.
  if (saveBeforeLeavingSet(view) > BOOKMARKS_DECLINED) return BOOKMARKS_FAILED;
  const char* chosen = view.pickFileToOpen("select a .vlbm file");
  if (!chosen || !chosen[0]) return 1;
  char base[LOAD_FROM_NAME_CHARS + 1];
  // The extension is stripped in place, which needs a writable copy of the chosen name.
  copyString(base, chosen, sizeof(base));
  (void)stripBookmarkFileExtension(base);   // always 0
  bookmarks.openSet = -1;
  (void)vlConfig.setBookmarkPath(base);     // reported there
  if (liveConfig.checkBookFiles) scanBookmarkSets(view);
  loadStartBookmarkSet(view, 1);
  return 0;
}

// The file-name part of a path: after its last '\' or '/'.
static const char* fileNamePart(const char* path) {
  // A colon ends the folder part as well: "c:marks" gives "marks". For "d.1\marks" the result is
  // also "marks", so the point in the folder name does not count. A path ending in a separator
  // gives an empty name.
  const char* name = path;
  for (const char* p = path; *p; p++)
    if (*p == '\\' || *p == '/' || *p == ':') name = p + 1;
  return name;
}

// Copies the set files found at the old base to the new one, switches the bookmark path, then
// saves the open list there. A failed copy returns before the switch, so the old path stays in
// force, though files copied up to then remain at the target.
int saveBookmarksTo(View& view) {
  BookmarkStore& bookmarks = bookmarkStoreOf(view);
  if (bookmarks.openSet == -1) return BOOKMARKS_FAILED;
  const char* chosen = view.pickSaveFileName("select a base filename", DEFAULT_BOOKMARK_BASE);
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
  // One existing file is enough to ask, so the search stops at the first hit.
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
      view.redraw();
      return BOOKMARKS_FAILED;
    }
    takeCopiedSetFile(view, from, to);
  }
  (void)vlConfig.setBookmarkPath(base);   // reported there
  // The copies hold what was on disk. The list in memory may be newer, so the open set is written
  // once more, now under the new path.
  if (saveBookmarkSet(view, bookmarks.openSet, false) > 1) {
    // Said in the status line too, as the plain save says it.
    logError("cannot write bookmark file");
    view.showStatusf("%s", bookmarks.saveFailure[0] ? bookmarks.saveFailure : "cannot write bookmark file");
    return BOOKMARKS_FAILED;
  }
  // The mask still describes the old base until this scan.
  scanBookmarkSets(view);
  return 0;
}

// Copies in blocks of BOOKMARK_COPY_BLOCK bytes and logs its own failures; returns 0 or
// BOOKMARKS_FAILED.
int copyFile(const char* from, const char* to) {
  FILE* in = openFile(from, "rb");
  if (!in) {
    logError("cannot open input file:");
    logMessage("[error] %s", from);
    return BOOKMARKS_FAILED;
  }
  WholeFileSave out;
  if (!out.open(to, false)) {
    fclose(in);
    logError("cannot open output file (%s):", out.reasonText());
    logMessage("[error] %s", to);
    return BOOKMARKS_FAILED;
  }
  char block[BOOKMARK_COPY_BLOCK];
  long copied = 0;
  bool readFailed = false;
  for (;;) {
    size_t got = fread(block, 1, sizeof(block), in);
    // A failed write only leaves the loop, with readFailed still false; it is the finish() check
    // further down that has to turn it into an error.
    if (got > 0 && !out.write(block, (num)got)) break;
    copied += (long)got;
    // A short block means either the end of the file or a read error, and ferror tells them apart.
    // It must be asked before fclose, after which the stream is gone. A file that exactly fills
    // its last block takes one more round, which reads 0 bytes and writes nothing.
    if (got < sizeof(block)) {
      readFailed = ferror(in) != 0;
      break;
    }
  }
  fclose(in);
  if (readFailed) {
    // What was written so far is only part of the source, so the output is given up instead of
    // finished.
    out.abandon();
    logError("cannot open input file:");
    logMessage("[error] %s", from);
    return BOOKMARKS_FAILED;
  }
  if (!out.finish()) {
    logError("write error (%s):", out.reasonText());
    logMessage("%s", to);
    return BOOKMARKS_FAILED;
  }
  if (traceMode) {
    logMessage("[blue] copied %ld bytes:", copied);
    logMessage("[blue] %s", to);
  }
  return 0;
}
