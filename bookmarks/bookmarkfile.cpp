// The bookmark files: writing the list of the open set into its file and
// reading a set file back into the list, re-anchoring every bookmark to
// the texts loaded now (see bookmarkfiles.h).
#include <cerrno>
#include <cstdarg>
#include <cstdio>
#include <cstdlib>
#include <cstring>

#include "bookmarks/bookmarkfiles.h"
#include "bookmarks/bookmarkstore.h"
#include "bookmarks/viewbookmarks.h"
#include "bookmarks/recenterrors.h"
#include "bookmarks/tagfile.h"
#include "lib/basic.h"
#include "lib/dirpath.h"
#include "lib/osfile.h"
#include "lib/wholesave.h"
#include "lib/port.h"
#include "settings/config.h"
#include "settings/configsave.h"
#include "settings/messagelog.h"
#include "settings/optiontable.h"
#include "text/textblock.h"
#include "text/textstore.h"
#include "view/view.h"

namespace {
// Turns the bookmark store's list into one tagged byte stream per set and back. Saving builds the
// whole stream in memory, asks its questions, then hands the bytes to saveWholeFile; loading fills
// the store's slots record by record and finds each bookmark's place again from a text name and a
// line within that text. Both directions share the store's fileStamp, which ties the list to the
// file it was read from or written to, and partlyLoadedSet, which makes a later save ask first.
// The stamp has to be noted at each load and each successful save, or the overwrite checks compare
// against the wrong state.
const char* const LOADING_ERROR = "bookmark loading error: ";
const int64_t PROGRESS_FIRST_MS = 2000;
const int64_t PROGRESS_EVERY_MS = 1000;
const int32_t DEFAULT_BOOKMARK_TAB_SIZE = 3;
// A full-length file name plus 200 characters for the wording around it; snprintf would cut a
// longer question at its end.
const int32_t PARTLY_LOADED_QUESTION_SIZE = BOOKMARK_FILE_BUFFER_SIZE + 200;

// A reading failure goes into the recent errors (which logs it); its result is 9.
__attribute__((format(printf, 1, 2))) int loadingError(const char* format, ...) {
  // The message is formatted here first and passed on through "%s", so a percent sign that came in
  // with an argument is not read as a format again. Text beyond RECENT_ERROR_CHARS is cut.
  char text[RECENT_ERROR_CHARS];
  va_list args;
  va_start(args, format);
  vsnprintf(text, sizeof(text), format, args);
  va_end(args);
  (void)addRecentError("%s", text);   // a list that cannot be made was reported there
  // The fixed result lets a caller report and set its own result in one statement, and it meets
  // the ">= BOOKMARKS_FAILED" test at the end of loadBookmarkSet.
  return BOOKMARKS_FAILED;
}
}  // namespace

// The next call overwrites the returned name, so a caller that needs it for longer must copy it,
// as saveBookmarkSet does.
const char* bookmarkSetFileName(const char* basePath, int32_t set) {
  static char name[BOOKMARK_FILE_BUFFER_SIZE];
  snprintf(name, sizeof(name), "%s.%ld.vlbm", basePath, (long)set);
  return name;
}

// ---- names --------------------------------------------------------------------------------

int32_t getCommonFolderLength(View& view) {
  // Compares each named text with the first one and keeps shrinking the shared length, then cuts
  // it back to a whole folder. The result is a character count that writeBookmarkRecord strips
  // from the names, 0 for nothing to strip.
  if (!view.load.hasFileRecords) return 0;
  const char* first = nullptr;
  int32_t common = 0, named = 0;
  for (uint32_t i = 0; i < view.load.store->getTextCount(); i++) {
    const char* name = view.load.store->getBlock((int32_t)i)->getFileName();
    if (!name || !name[0]) continue;
    named++;
    if (!first) {
      first = name;
      common = (int32_t)strlen(name);
      continue;
    }
    // With "C:\logs\app\a.txt" first and "C:\logs\api\b.txt" next, 10 characters agree
    // ("C:\logs\ap"); the cut after the loop goes back to the last backslash and leaves 8,
    // "C:\logs\".
    int32_t same = 0;
    while (same < common && name[same] && name[same] == first[same]) same++;
    common = same;
  }
  // A single name would agree with itself over its full length, which says nothing about a shared
  // folder, so at least two named texts are needed.
  if (named < 2) return 0;
  while (common > 0 && first[common - 1] != '\\') common--;
  return common;
}

// Finds the text block that holds the bookmark's line and returns that block's name, or null when
// the bookmark is invalid, the line lies in no block or the block has no name. outPrefixLine is
// written only on success, so callers set it beforehand.
const char* getBookmarkFileName(View& view, const ViewState& bookmark, int32_t* outPrefixLine) {
  if (!bookmark.valid || !view.load.hasFileRecords) return nullptr;
  int notFound = 0;
  int32_t index = view.load.store->getBlockIndexForLine(bookmark.spotLine, &notFound);
  if (notFound || index < 0) return nullptr;
  TextBlock* block = view.load.store->getBlock(index);
  const char* name = block ? block->getFileName() : nullptr;
  if (!name || !name[0]) return nullptr;
  if (outPrefixLine) *outPrefixLine = block->getPrefixLineNumber(nullptr);
  return name;
}

// ---- writing ----------------------------------------------------------------------------

namespace {
// The low 32 bits of the size of the file the base path names, -1 none.
int32_t baseFileSize(const char* basePath) {
  SystemStatus status;
  if (readSystemStatus(basePath, &status, nullptr, 0) != 0 || status.isDir) return -1;
  // Sizes wrap at 32 bits: a file of 5 GiB (5368709120 bytes) gives 1073741824, and one of 3 GiB
  // comes out negative.
  return (int32_t)(uint32_t)(uint64_t)status.size;
}

// Zero can be left out because the loader zeroes a slot before reading its fields. The tab size
// and the focus fields are the exception: the loader gives them other starting values, which stand
// when the tag is absent.
void writeIntIfSet(TagWriter& out, const char* tag, int32_t value) {
  if (value != 0) writeTagInt(out, tag, value);
}

void writeTextIfSet(TagWriter& out, const char* tag, const char* text) {
  if (text[0]) writeTagString(out, tag, text);
}
}  // namespace

// Emits one record, closed by "bme0", which the loader reads up to before it looks for fields by
// tag. The position goes out relative to the bookmark's own text, so it can still be found when
// the texts are loaded in another order.
void writeBookmarkRecord(View& view, TagWriter& out, Bookmark& bookmark, int32_t commonLength) {
  writeTagInt(out, "loc1", 1);
  writeIntIfSet(out, "rem1", bookmark.isRemark);
  writeIntIfSet(out, "cas1", bookmark.findExpr.caseSensitive);
  writeTextIfSet(out, "msk*", bookmark.findExpr.maskText);
  uint32_t terms = bookmark.findExpr.termCount;
  // The clipped number is used for both "nmp1" and the loop, so the count in the file matches the
  // "mpr*" entries that follow.
  if (terms > (uint32_t)BOOKMARK_TERM_TEXTS) terms = BOOKMARK_TERM_TEXTS;
  writeIntIfSet(out, "nmp1", (int32_t)terms);
  for (uint32_t i = 0; i < terms; i++) writeTagString(out, "mpr*", bookmark.findExpr.terms[i]);
  writeTextIfSet(out, "fms*", bookmark.pathMask);
  writeIntIfSet(out, "nmf1", bookmark.selectedFiles);
  writeIntIfSet(out, "ffm1", bookmark.firstSelectedLine);
  writeTextIfSet(out, "sel*", bookmark.selectionText);
  writeTextIfSet(out, "clp*", bookmark.remarkText);
  writeIntIfSet(out, "csl1", bookmark.currentHitLine);
  writeIntIfSet(out, "nmh1", bookmark.hitCount);
  writeTagInt(out, "shd1", bookmark.ignoreSearchContext ? 1 : 0);
  if (!bookmark.ignoreSearchContext && bookmark.hitCount != 0 && bookmark.hitMapSize != 0)
    writeTagInt(out, "hss1", bookmark.hitMapSize);
  // The map is written only when the bookmark uses its search context and has hits. The byte count
  // is capped at HIT_MAP_SIZE while "hss1" keeps the uncapped size; readBookmarkFields applies its
  // own limit to that.
  if (!bookmark.ignoreSearchContext && bookmark.hitCount != 0 && bookmark.hitMapSize > 0) {
    uint32_t bytes = (uint32_t)bookmark.hitMapSize < (uint32_t)HIT_MAP_SIZE ? (uint32_t)bookmark.hitMapSize : HIT_MAP_SIZE;
    writeTagBytes(out, "hsd*", bookmark.hitMap, bytes);
  }
  writeIntIfSet(out, "tab1", bookmark.tabSize);
  writeIntIfSet(out, "xof1", bookmark.horizontalOffset);
  writeIntIfSet(out, "fmp1", bookmark.pathCursor);
  writeIntIfSet(out, "tfi1", bookmark.focusMode);
  writeIntIfSet(out, "tfx1", bookmark.focusOffset);
  writeIntIfSet(out, "stm1", (int32_t)(uint32_t)(uint64_t)bookmark.searchMillis);
  int32_t prefixLine = 0;
  const char* name = getBookmarkFileName(view, bookmark, &prefixLine);
  if (name) {
    // The strict comparison leaves at least one character of the name. With a common length of 8,
    // "C:\logs\api\b.txt" is stored as "api\b.txt".
    if (commonLength > 0 && (int32_t)strlen(name) > commonLength) name += commonLength;
    writeTagString(out, "sfn*", name);
    int32_t lineInText = bookmark.spotLine - prefixLine;
    writeTagInt(out, "rsl1", lineInText < 0 ? 0 : lineInText);
  } else {
    // Without a text name there is nothing to be relative to, so the line number is stored as it
    // is.
    writeTagInt(out, "rsl1", bookmark.spotLine);
  }
  // Fills in a missing line text from the loaded line before it is written. This changes the
  // bookmark in the list too, which is why the record is not passed as const.
  if (!bookmark.lineText[0]) {
    const char* line = view.load.store->getLine(bookmark.spotLine);
    if (line) copyString(bookmark.lineText, line, STATE_TEXT_CHARS + 1);
  }
  writeTextIfSet(out, "ltx*", bookmark.lineText);
  // Written even when 0, because loadBookmarkSet stops with an error at a record that has no
  // "val".
  writeTagInt(out, "val1", bookmark.valid ? 1 : 0);
  writeTag(out, "bme0");
}

// The question before a set file another program changed is written over.
static bool mayOverwriteChanged(const char* fileName) {
  char text[PARTLY_LOADED_QUESTION_SIZE];
  snprintf(text, sizeof(text),
           "%s\nwas changed by another program since the bookmarks were read.\n\n"
           "overwrite it with the bookmarks shown?\n(No keeps the file and the unsaved bookmarks.)",
           fileName);
  return port.messageBox(MESSAGE_BOX_YES_NO, "bookmark file changed on disk", text);
}

static void noteStamp(BookmarkStore& bookmarks, const char* fileName) {
  // Name and stamp must change together: the save first compares the name and only then trusts the
  // stamp to belong to that file.
  copyString(bookmarks.fileStamp.fileName, fileName, sizeof(bookmarks.fileStamp.fileName));
  bookmarks.fileStamp.stamp = takeFileStamp(fileName);
}

// The bookmarks a set file says it holds (its header's count); -1 when there
// is no file or no set file header to read.
static int32_t bookmarksInSetFile(const char* fileName) {
  FILE* file = openFile(fileName, "rb");
  if (!file) return -1;
  TagSource source(file);
  // Exactly 8 bytes with no terminating zero, hence memcmp and not a string comparison.
  char magic[BOOKMARK_FILE_MAGIC_SIZE];
  int32_t count = -1;
  if (source.read(magic, sizeof(magic)) && memcmp(magic, BOOKMARK_FILE_MAGIC, BOOKMARK_FILE_MAGIC_SIZE) == 0 &&
      readTagRecord(source, "hde0") == 0 && !readTagInt("nbm", &count))
    count = -1;
  fclose(file);
  return count;
}

// The question before a set file whose bookmarks were never read (the list
// shown came from elsewhere, a paste) is written over.
static bool mayOverwriteUnread(const char* fileName, int32_t held) {
  char text[PARTLY_LOADED_QUESTION_SIZE];
  snprintf(text, sizeof(text),
           "%s\nholds %ld bookmark%s that %s never read.\n\n"
           "overwrite it with the bookmarks shown?\n(No keeps the file and the unsaved bookmarks.)",
           fileName, (long)held, held == 1 ? "" : "s", held == 1 ? "was" : "were");
  return port.messageBox(MESSAGE_BOX_YES_NO, "bookmark file not read", text);
}

void takeCopiedSetFile(View& view, const char* from, const char* to) {
  BookmarkStore& bookmarks = bookmarkStoreOf(view);
  // If the list in hand belongs to the source file, it now belongs to the copy, so the next save
  // to the copy does not ask about unread bookmarks. A stamp for another file stays as it is.
  if (strcmp(bookmarks.fileStamp.fileName, from) == 0) noteStamp(bookmarks, to);
}

// The question before a partly loaded set's file is written over.
static bool mayOverwritePartlyLoaded(int32_t set, int32_t count, const char* fileName) {
  char text[PARTLY_LOADED_QUESTION_SIZE];
  snprintf(text, sizeof(text),
           "bookmark set %ld was loaded only in part.\nwrite the %ld bookmarks shown over its file?\n%s", (long)set,
           (long)count, fileName);
  return port.messageBox(MESSAGE_BOX_YES_NO, "save bookmarks to this path?", text);
}

// Settles the questions about the path first, builds the bytes, then checks the file on disk just
// before replacing it. Returns 0, BOOKMARKS_DECLINED when the user refuses the path or the partly
// loaded set, or BOOKMARKS_FAILED. The store counts as saved only after the write succeeded, so
// every earlier return keeps the unsaved state.
int saveBookmarkSet(View& view, int32_t set, bool silent) {
  BookmarkStore& bookmarks = bookmarkStoreOf(view);
  clearRecentErrors();
  int32_t commonLength = getCommonFolderLength(view);
  const char* basePath = vlConfig.getBookmarkPath();
  char fileName[BOOKMARK_FILE_BUFFER_SIZE];
  // Copied out of the static buffer, since the name is needed until the end of the save.
  copyString(fileName, bookmarkSetFileName(basePath, set), sizeof(fileName));
  int32_t count = bookmarks.count();
  // Asked even for a silent save, because writing a shortened list would drop the bookmarks that
  // were not loaded. It takes the place of the path question, which is asked until it is once
  // answered with yes.
  if (bookmarks.partlyLoadedSet == set) {
    if (!mayOverwritePartlyLoaded(set, count, fileName)) return BOOKMARKS_DECLINED;
  } else if (!silent && !bookmarks.pathConfirmed) {
    if (!port.messageBox(MESSAGE_BOX_YES_NO, "save bookmarks to this path?", fileName)) return BOOKMARKS_DECLINED;
    bookmarks.pathConfirmed = true;
  }
  const char* central = liveConfig.centralBookDir;
  // Folders are created only for names that start with the central bookmark folder; elsewhere the
  // folder has to exist already.
  if (central[0] && strncmp(fileName, central, strlen(central)) == 0 && createParentDirs(fileName) != 0) {
    logMessage("failed to create directories for:");
    logMessage("[error] %s", fileName);
    return BOOKMARKS_FAILED;
  }

  TagWriter out;
  out.append(BOOKMARK_FILE_MAGIC, BOOKMARK_FILE_MAGIC_SIZE);
  // Needed even when it is -1: the loader refuses a header without "sfs", though it checks only
  // that the entry is there.
  writeTagInt(out, "sfs1", baseFileSize(basePath));
  writeTagInt(out, "nbm1", count);
  writeTag(out, "hde0");
  for (int32_t i = 0; i < count; i++) writeBookmarkRecord(view, out, bookmarks.slots[i], commonLength);
  writeTag(out, "eod0");
  // The appends above are not checked one by one; this single test covers them all and must come
  // before anything touches the disk.
  if (out.failed) {
    (void)reportOutOfMemory(7102001, (int64_t)out.capacity * 2);   // reported there; the old file stays
    return BOOKMARKS_FAILED;
  }

  // A set file this store never read holds bookmarks nobody has seen.
  int32_t unread = strcmp(bookmarks.fileStamp.fileName, fileName) == 0 ? 0 : bookmarksInSetFile(fileName);
  // Only a count above 0 raises the question. A matching stamp name gives 0 without opening the
  // file.
  if (unread > 0 && !mayOverwriteUnread(fileName, unread)) {
    // A No at this point counts as a failed save: it leaves a text in saveFailure and returns 9,
    // unlike the two questions at the top, which return 1 and leave no text.
    snprintf(bookmarks.saveFailure, sizeof(bookmarks.saveFailure),
             "bookmark file not saved: %s (its %ld bookmark%s never read)", fileName, (long)unread,
             unread == 1 ? " was" : "s were");
    logError("bookmark file not saved, its bookmarks were never read:");
    logMessage("[error] %s", fileName);
    return BOOKMARKS_FAILED;
  }
  // Compares against the stamp only when it was taken from this very file; a stamp of another set
  // would make any file look changed.
  if (strcmp(bookmarks.fileStamp.fileName, fileName) == 0 && fileChangedSince(fileName, bookmarks.fileStamp.stamp) &&
      !mayOverwriteChanged(fileName)) {
    snprintf(bookmarks.saveFailure, sizeof(bookmarks.saveFailure),
             "bookmark file not saved: %s (changed by another program)", fileName);
    logError("bookmark file not saved, it was changed by another program:");
    logMessage("[error] %s", fileName);
    return BOOKMARKS_FAILED;
  }

  int32_t reason = SAVE_REASON_NONE;
  const char* reasonText = "";
  if (!saveWholeFile(fileName, out.bytes, (num)out.used, &reason, &reasonText)) {
    snprintf(bookmarks.saveFailure, sizeof(bookmarks.saveFailure), "cannot write bookmark file: %s (%s)", fileName,
             reasonText);
    logError("failed to write bookmark file (%s):", reasonText);
    logMessage("[error] %s", fileName);
    return BOOKMARKS_FAILED;
  }
  bookmarks.saveFailure[0] = '\0';
  // Taken again after the write, otherwise our own save would look like another program's change
  // the next time.
  noteStamp(bookmarks, fileName);
  bookmarks.changed = false;
  if (bookmarks.partlyLoadedSet == set) bookmarks.partlyLoadedSet = 0;
  // One bit per set, counted from bit 0: set 3 adds 1 << 2, which is 4. The range test keeps the
  // shift within the nine sets.
  if (set >= 1 && set <= BOOKMARK_SETS_COUNT) bookmarks.setMask |= 1 << (set - 1);
  return 0;
}

// ---- reading ----------------------------------------------------------------------------

namespace {
// Reads one record's fields into the slot (zeroed, with the defaults set).
void readBookmarkFields(Bookmark& slot) {
  (void)readTagByte("rem", &slot.isRemark);
  (void)readTagByte("cas", &slot.findExpr.caseSensitive);
  (void)readTagString("msk", slot.findExpr.maskText, FIND_MASK_CHARS + 1);
  // "nmp1" counts the terms; the n-th "mpr*" is term n (a missing one stays empty).
  int32_t terms = 0;
  (void)readTagInt("nmp", &terms);
  // The count comes from the file and drives the loop into a fixed array, so it is forced into
  // range: -5 becomes 0 and 50 becomes 34.
  if (terms < 0) terms = 0;
  if (terms > BOOKMARK_TERM_TEXTS) terms = BOOKMARK_TERM_TEXTS;
  for (int32_t n = 0; n < terms; n++) (void)readTagString("mpr", slot.findExpr.terms[n], SEARCH_TERM_CHARS + 1, n);
  slot.findExpr.termCount = (uint32_t)terms;
  (void)readTagString("fms", slot.pathMask, PATH_MASK_CHARS + 1);
  (void)readTagInt("nmf", &slot.selectedFiles);
  (void)readTagInt("ffm", &slot.firstSelectedLine);
  (void)readTagString("sel", slot.selectionText, STATE_TEXT_CHARS + 1);
  (void)readTagString("clp", slot.remarkText, STATE_TEXT_CHARS + 1);
  (void)readTagInt("csl", &slot.currentHitLine);
  (void)readTagInt("nmh", &slot.hitCount);
  (void)readTagByte("shd", &slot.ignoreSearchContext);
  int32_t mapSize = 0;
  (void)readTagInt("hss", &mapSize);
  // Limited to what the slot's map can hold: -1 becomes 0 and 5000 becomes 2000.
  if (mapSize < 0) mapSize = 0;
  if (mapSize > BOOKMARK_HIT_MAP_BYTES) mapSize = BOOKMARK_HIT_MAP_BYTES;
  slot.hitMapSize = mapSize;
  size_t mapBytes = 0;
  (void)readTagBytes("hsd", slot.hitMap, BOOKMARK_HIT_MAP_BYTES, &mapBytes);   // absent: no map
  (void)findTagInt("tab", &slot.tabSize);
  (void)readTagInt("xof", &slot.horizontalOffset);
  (void)readTagInt("fmp", &slot.pathCursor);
  // A cursor outside the path mask goes back to the start, not to the nearer end.
  if (slot.pathCursor < 0 || slot.pathCursor > PATH_MASK_CHARS) slot.pathCursor = 0;
  (void)findTagInt("tfi", &slot.focusMode);
  (void)findTagInt("tfx", &slot.focusOffset);
  (void)readTagInt64("stm", &slot.searchMillis);
  (void)readTagString("ltx", slot.lineText, STATE_TEXT_CHARS + 1);
}
}  // namespace

// Replaces the store's list with the set's file. Records read before an error stay in the list and
// the set is then marked as partly loaded. Returns 0, BOOKMARKS_LAST_LOST, BOOKMARKS_NO_FILE or
// BOOKMARKS_FAILED; the number of lost bookmarks goes to outLost.
int loadBookmarkSet(View& view, int32_t set, const ViewState& loadingState, int32_t* outLost, const char* prefix) {
  BookmarkStore& bookmarks = bookmarkStoreOf(view);
  // Raises the store's loading count for the length of this call and lowers it on every return.
  // The painter shows the list as loading while the count is above 0, which matters because the
  // loop below redraws the view. As a counter it also stands nested loads.
  struct LoadingCount {
    int32_t& loading;
    explicit LoadingCount(int32_t& count) : loading(count) { loading++; }
    ~LoadingCount() { loading--; }
  } loadingCount(bookmarks.loading);
  if (outLost) *outLost = 0;
  clearRecentErrors();
  // Emptied before the file is looked for, so a set without a file ends up as an empty list and
  // not as the previous set's bookmarks.
  memset(static_cast<void*>(bookmarks.slots), 0, sizeof(bookmarks.slots));
  // Points into the static buffer, so it holds only until the next bookmarkSetFileName call; its
  // last use is before the records are read.
  const char* fileName = bookmarkSetFileName(vlConfig.getBookmarkPath(), set);
  // A save stopped before its rename may have left a copy beside the name:
  // it may end short, so it is named, never read.
  char leftover[SYSTEM_PATH_SIZE];
  if (findLeftoverOf(fileName, leftover, sizeof(leftover))) {
    logMessage("[note] bookmark file missing; an unfinished save left this copy, not loaded:");
    logMessage("%s", leftover);
  }
  noteStamp(bookmarks, fileName);   // before the read: a change during it shows at the save
  FILE* file = openFile(fileName, "rb");
  if (!file) {
    if (!view.isIntroTextOnly(nullptr)) {
      logMessage("no bookmark file to load:");
      logMessage("%s", fileName);
    }
    return BOOKMARKS_NO_FILE;
  }
  logMessage(" ");
  if (prefix) view.showStatusfNoLog("%sloading set %ld ...", prefix, (long)set);
  else view.showStatusfNoLog("loading bookmark set %ld ...", (long)set);
  // Short loads show no percentage: the first appears after 2 seconds, later ones at least 1
  // second apart.
  int64_t nextProgress = (int64_t)getTicks() + PROGRESS_FIRST_MS;

  TagSource source(file);
  int result = 0;
  int32_t count = 0;
  char magic[BOOKMARK_FILE_MAGIC_SIZE];
  if (!source.read(magic, sizeof(magic))) {
    result = loadingError("%sunable to read bookmark file", LOADING_ERROR);
  } else if (memcmp(magic, BOOKMARK_FILE_MAGIC, BOOKMARK_FILE_MAGIC_SIZE) != 0 || readTagRecord(source, "hde0") != 0) {
    result = loadingError("%swrong format, missing file header", LOADING_ERROR);
  } else {
    int32_t fileSize = 0;
    if (!findTagInt("sfs", &fileSize)) {
      result = loadingError("%swrong format, missing filesize entry", LOADING_ERROR);
    } else if (!readTagInt("nbm", &count)) {
      result = BOOKMARKS_FAILED;
    } else if (count < 0 || count > BOOKMARK_COUNT_LIMIT) {
      result = loadingError("%sillegal number of bookmarks: %lu (%lx)", LOADING_ERROR, (unsigned long)(uint32_t)count,
                            (unsigned long)(uint32_t)count);
    }
  }
  // The list holds BOOKMARK_LIST_SLOTS bookmarks; records beyond are not read.
  int32_t records = result == 0 ? (count < BOOKMARK_LIST_SLOTS ? count : BOOKMARK_LIST_SLOTS) : 0;
  for (int32_t i = 0; i < records; i++) {
    int64_t now = (int64_t)getTicks();
    if (now >= nextProgress) {
      nextProgress = now + PROGRESS_EVERY_MS;
      // Measured against the count in the header: record index 30 of 120 shows 25%. A count of 0
      // is replaced by 1 to keep the division valid.
      view.showStatusfNoLog("%ld%% loading bookmarks", (long)((int64_t)i * 100 / (count ? count : 1)));
      view.composeMaskRows();
      view.redraw();
    }
    if (readTagRecord(source, "bme0") != 0) {
      result = loadingError("%swrong format, missing bme0", LOADING_ERROR);
      break;
    }
    Bookmark& slot = bookmarks.slots[i];
    memset(static_cast<void*>(&slot), 0, sizeof(slot));
    // These defaults must be in place before the fields are read, as an absent tag leaves them
    // standing.
    slot.tabSize = DEFAULT_BOOKMARK_TAB_SIZE;
    slot.focusMode = loadingState.focusMode;
    slot.focusOffset = loadingState.focusOffset;
    readBookmarkFields(slot);
    int32_t valid = 0;
    if (!readTagInt("val", &valid)) {
      // Wiped so that a record without its "val" does not stay in the list half filled.
      memset(static_cast<void*>(&slot), 0, sizeof(slot));
      result = loadingError("%swrong format, missing val1", LOADING_ERROR);
      break;
    }
    // Forgets a loss in an earlier record, so the result tells only about the last one. With three
    // records and only the second lost, the call returns 0 and outLost is 1.
    result = 0;
    int32_t topLine = 0;
    // A record with "tpl" carries line numbers of the whole view and is taken without searching
    // for its text; it also keeps the stored valid flag. writeBookmarkRecord does not write this
    // form.
    if (readTagInt("tpl", &topLine)) {
      slot.topLine = topLine < 0 ? 0 : topLine;
      int32_t spotLine = 0;
      (void)readTagInt("spl", &spotLine);
      slot.spotLine = spotLine < 0 ? 0 : spotLine;
      slot.valid = valid != 0;
      continue;
    }
    // The name buffer belongs to the store and outlives the record, so it is cleared first;
    // otherwise a record without "sfn" would be reported under the previous one's name.
    bookmarks.subfileName[0] = '\0';
    (void)readTagString("sfn", bookmarks.subfileName, BOOKMARK_SUBFILE_NAME_SIZE);
    if (traceMode && !bookmarks.subfileName[0] && !slot.isRemark) {
      logMessage("loading BM without subfile name:");
      logMessage("\"%s\"", slot.remarkText);
    }
    int32_t lineInText = 0;
    (void)readTagInt("rsl", &lineInText);
    int anchored = BOOKMARK_FOUND;
    // A remark is only given a place and can't be lost, so anchored keeps its starting value.
    if (slot.isRemark) placeRemark(view, slot, lineInText);
    else anchored = anchorBookmark(view, slot, lineInText);
    // A lost bookmark stays a valid row with its lost mark. clickBookmarkList stops at the first
    // slot that is not valid, so an invalid one here would cut off the rows behind it.
    slot.valid = 1;
    if (anchored != BOOKMARK_FOUND) {
      slot.lost = 1;
      if (bookmarks.subfileName[0])
        (void)addRecentErrorSilently("bookmark failed to load:\n\"%s\"\n%s", slot.remarkText, bookmarks.subfileName);   // kept for the box
      else (void)addRecentErrorSilently("bookmark failed to load:\n\"%s\"", slot.remarkText);   // kept for the box
      if (outLost) (*outLost)++;
      result = BOOKMARKS_LAST_LOST;
    }
  }
  // Reached by every path after the file was opened, as errors leave the loop with break and do
  // not return.
  fclose(file);
  view.setStatus("", false, true);
  // A file of more bookmarks than the list holds is loaded in part as well:
  // a save would drop the rest, so it asks first.
  bool cutAtListLimit = result < BOOKMARKS_FAILED && count > BOOKMARK_LIST_SLOTS;
  if (cutAtListLimit)
    (void)addRecentError("bookmark set %ld holds %ld bookmarks: only the first %ld are loaded.", (long)set,
                         (long)count, (long)BOOKMARK_LIST_SLOTS);   // a list that cannot be made was reported there
  // An error or a cut list marks this set, and a full load of the same set clears the mark. A full
  // load of set 2 leaves a mark on set 5 alone. Lost bookmarks don't count as partly loaded, since
  // they are still in the list.
  bookmarks.partlyLoadedSet = result >= BOOKMARKS_FAILED || cutAtListLimit ? set : (bookmarks.partlyLoadedSet == set ? 0 : bookmarks.partlyLoadedSet);
  return result;
}
