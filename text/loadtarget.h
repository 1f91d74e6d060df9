// What loading, reloading, the clipboard texts and the file monitor work on
// in a view: the store it shows, its window handle, what the last load said
// about file records, and what a reload and the monitor remember between two
// calls; with the operations of text/ on it.
//
// The one idea: text/ works on this record and never on the window code
// above it. A View holds one as a member (View::load), and its search
// session (search/searchsession.h) refers to it: the View methods of loading and keeping texts current (View::loadTexts,
// View::reloadScan, View::loadClip, ...) stand in view/ and call the
// operations here. What only the window can do (redraw, the status line,
// the view's rows and top line, ...) text/ asks of host
// (text/loadwindow.h), and what a rebuild of the texts does to the
// bookmarks it asks of bookmarks (text/rebuildbookmarks.h).
#pragma once

#include <cstdint>

struct LoadWindow;
struct PickerAnswers;
struct RebuildBookmarks;
struct StringTable;
struct TextBlock;
struct TextStore;

const int MONITOR_PATH_SIZE = 552;     // the monitored path and the last edited file
const int MONITOR_DIGEST_SIZE = 20;    // room of the monitor's 16-byte digest
const int OFFER_LABEL_SIZE = 40;       // the clipboard name offer labels

struct LoadTarget {
  LoadWindow* host;              // the window this target loads for; set when the view makes it
  RebuildBookmarks* bookmarks;   // the program's bookmarks; handed over when the view is made
  PickerAnswers* pickers;        // answers the pickers without a window (text/pickers.h); null: cancelled
  void* window;                  // the view window (an HWND); null before it exists
  TextStore* store;              // the store shown (the global textStore)
  uint8_t hasFileRecords;        // the store holds file records with a prefix
  uint8_t shortPrefix;           // the record prefix carries the name
  // ---- keeping texts current ----
  int32_t rememberedTopBlock;    // block of the remembered top line; (0, 0) nothing remembered
  int32_t rememberedTopOffset;   // lines from that block's first line
  int32_t reloadSkippedFiles;    // texts the last scan skipped by size ("lreload")
  int32_t reloadSkippedMb;       // their megabytes
  uint8_t autoReloadPostponed;   // an auto reload was skipped by a held key ("breload")
  char monitoredPath[MONITOR_PATH_SIZE];   // file the monitor watches, "" none
  int32_t monitorDelay;          // ms between checks, at least 300
  int64_t monitorLastChange;     // ms tick of the last change seen
  uint8_t monitorDigest[MONITOR_DIGEST_SIZE];   // MD5 of the file at the last deep check
  char lastEditFile[MONITOR_PATH_SIZE];    // last edited position: file, line, column
  int32_t lastEditLine, lastEditColumn;
  char offerOpenLabel[OFFER_LABEL_SIZE];   // "open %ld clip URLs", "" none
  char offerAppendLabel[OFFER_LABEL_SIZE];

  // Open and Append, the download cache and the raw snapfile load
  // (text/loadcore.cpp; the flags are those of text/loadcore.h)
  [[nodiscard]] int openOrAppendTexts(int32_t flags, const char* name);
  [[nodiscard]] int loadIntoStore(const char* name, int32_t flags, StringTable* nameList);
  void showDownloadCache(int32_t mode);
  [[nodiscard]] int loadRawSnapfile(const char* path, bool noRedraw);

  // the pickers and the by-name dialogs (text/pickers.cpp, text/pickers_win.cpp)
  const char* askFileToOpen(const char* title);
  const char* askFolderOrFile(const char* title);
  const char* askSaveFileName(const char* title, const char* defaultName);
  int32_t askByName(bool append, char* text, int32_t textSize);

  // reloads (text/reload.cpp) and their support (text/reloadsupport.cpp);
  // tabSize is the view's, for wrapped texts
  [[nodiscard]] int scanTextsForReload(int32_t flags, const char* fileName, TextBlock* block, int32_t wrapColumn, bool stream);
  [[nodiscard]] int reloadOneText(TextBlock* block);
  void noteApplicationActive(bool active);
  [[nodiscard]] int waitForBusyViews(const char* operationName);   // 0 in time, 1 timed out (the caller cancels)
  void rememberTop();
  void restoreTop();

  // clip texts and clipboard automation (text/cliptext.cpp, text/clipauto.cpp)
  [[nodiscard]] int fillClipBlock(TextBlock* block, int32_t flags, int32_t* outLines, int64_t* outChars);
  [[nodiscard]] int loadClipText(int32_t type, bool automatic);
  [[nodiscard]] int jumpToClipBlock(bool toBottom, int32_t offset);
  [[nodiscard]] int loadClipboardNames(bool append);
  void onClipboardChange();
  [[nodiscard]] int openClipboardDialog();

  // drag and drop (text/dragdrop.cpp)
  void startDropTimer();
  void loadDrop();

  // the file monitor and the last edited position (text/filemonitor.cpp)
  void startMonitor(const char* path, int32_t delay);
  bool isMonitoring() const { return monitoredPath[0] != '\0'; }
  void stopMonitor(bool verbose);
  void checkMonitor();
  void setLastEdit(const char* fileName, int32_t line, int32_t column);
  void clearLastEdit();
};
