// What the program answers a view (view/viewsurroundings.h): the command
// layer, the Find dialog, the bookmark store and pane, the history, the
// editor, the clipboard, the click menu and the mouse cursor, each asked
// directly. The program makes one at start-up and hands it to the master
// frame, which gives it to every view it makes; a benchmark or a test that
// runs the whole program makes its own the same way.
#pragma once

#include "app/setupcalls.h"
#include "settings/bookmarklinks.h"
#include "view/viewsurroundings.h"

// Also what the settings ask of the bookmark sets (the open set a save
// writes back), which the same method answers.
struct ProgramSurroundings : ViewSurroundings, BookmarkSetQuery {
  // The setup dialog stands above app/: the program hands its door in.
  explicit ProgramSurroundings(SetupDialogDoor& setupDoor) : setupDoor(setupDoor) {}
  SetupDialogDoor& setupDoor;

  bool putClipboardText(const char* text) override;
  void showClipboardStatus(View* view) override;
  bool getFindDialogState(View* view, const char** outFind, const char** outPath, bool* outFiltered) override;
  void refreshFindDialog(View* view) override;
  int executeCommand(View* view, int32_t id, int32_t a, int32_t b) override;
  int closeOrExit(View* view, bool force) override;
  bool armFindMaskReset(View* view) override;
  int openRemarkDialog(View* view, bool editMode) override;
  int openSetupDialog(View* view) override;
  int openSetupWorkspacePage(View* view) override;
  bool isSetupDialogOpen() override;
  View* getOtherView(View* view) override;
  void showWithoutActivating(View* view) override;
  void activate(View* view) override;
  bool isClickMenuOpen(View* view) override;
  void closeClickMenu(View* view) override;
  void openNoHitHint(View* view, int32_t x, int32_t y) override;
  bool showsNoHitHint(View* view) override;
  bool isOnScrollBar(View* view, int32_t x, int32_t y) override;
  void setNormalCursor(View* view) override;
  void setPaneCursor(View* view, int32_t shape) override;
  int32_t getMouseBookDelay(View* view) override;
  bool showsBookmarkList(const View* view) override;
  int32_t openBookmarkSet() override;
  void clearBookmarkSlots() override;
  void addRecentError(const char* text) override;
  void setUndo(View* view, const char* reason) override;
  bool canStepBack(View* view) override;
  bool canStepForward(View* view) override;
  bool isDragTargetView(const View* view) override;
  void commitEditor(View* view) override;
  void findAgainInEditor(View* view, bool backwards) override;
  const char* repeatEditSource() override;
  const char* editorLineText(View* view, int32_t line) override;
  const uint32_t* editorLineFlags(View* view, int32_t line) override;
  int32_t editorLineCountDelta(const View* view) override;
  TextBlock* editorBlockForLine(View* view, int32_t line, TextBlock* hint, int32_t* outIndex) override;
  int32_t editorBlockIndexForLine(View* view, int32_t line, int* outMissing) override;
  void clearEditorLineCache(View* view) override;
  bool getEditorCursor(View* view, int32_t* outLine, int32_t* outScreenColumn) override;
  int32_t editorScreenColumn(View* view, int32_t line, int32_t index) override;
  int32_t editorTextLineCount(View* view) override;
  bool editorModified(View* view) override;
  bool editorCursorShown(View* view, bool* outOverwrite) override;
  int32_t liveEditBuffers() override;
  void releaseEditors(View* view) override;
};
