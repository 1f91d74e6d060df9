// What a view asks of the program around it: the commands, the Find dialog,
// the bookmark store and pane, the history, the editor, the clipboard, the
// click menu and the mouse cursor. Those parts stand above view/ or belong
// to the window system, so the view does not call them: it holds one of
// these, given when the view is made (the program's in app/surroundings.h;
// the tests' own beside them), and asks it. One method per question, so a
// reader sees in one place everything a view needs from outside.
//
// Left out: the calls out of the program (the clock, timers, message boxes,
// the input queue), which are the platform port's (lib/port.h), and what
// loading asks of the window it loads for (text/).
#pragma once

#include <cstdint>

struct View;
struct Editor;
struct TextBlock;

struct ViewSurroundings {
  virtual ~ViewSurroundings() = default;

  // ---- the clipboard ----------------------------------------------------------------
  // True when the text was placed on the clipboard.
  virtual bool putClipboardText(const char* text) = 0;
  // The clipboard status of the view after a copy; recomposes and redraws.
  virtual void showClipboardStatus(View* view) = 0;

  // ---- the Find dialog ---------------------------------------------------------------
  // The dialog open for this view: its find text, path text and check box;
  // false when none is open.
  virtual bool getFindDialogState(View* view, const char** outFind, const char** outPath, bool* outFiltered) = 0;
  virtual void refreshFindDialog(View* view) = 0;

  // ---- the commands ---------------------------------------------------------------------
  // The command id with its two arguments; a RESULT_ code.
  virtual int executeCommand(View* view, int32_t id, int32_t a, int32_t b) = 0;
  // 1 a load was asked to stop, 2 closed or ending, else 0.
  virtual int closeOrExit(View* view, bool force) = 0;
  // The find-mask auto reset: true when it armed the view (and redrew it).
  virtual bool armFindMaskReset(View* view) = 0;
  // The remark dialog over the view's find mask; 0 OK.
  virtual int openRemarkDialog(View* view, bool editMode) = 0;

  // ---- the setup dialog --------------------------------------------------------------------
  // Opens it (on the workspace page): 0 opened and closed again, 9 already open.
  virtual int openSetupDialog(View* view) = 0;
  virtual int openSetupWorkspacePage(View* view) = 0;
  virtual bool isSetupDialogOpen() = 0;

  // ---- other views -----------------------------------------------------------------------
  // The view a reference is sent to (the right neighbour or a new view); null none.
  virtual View* getOtherView(View* view) = 0;
  virtual void showWithoutActivating(View* view) = 0;
  virtual void activate(View* view) = 0;

  // ---- the click menu ---------------------------------------------------------------------
  virtual bool isClickMenuOpen(View* view) = 0;
  virtual void closeClickMenu(View* view) = 0;
  // The hint that a filtered view found nothing (the click menu's code 303).
  virtual void openNoHitHint(View* view, int32_t x, int32_t y) = 0;
  virtual bool showsNoHitHint(View* view) = 0;
  // The point (client pixels) lies on the scroll bar's track (the painter's).
  virtual bool isOnScrollBar(View* view, int32_t x, int32_t y) = 0;
  // The mouse cursor of the view as it is between gestures.
  virtual void setNormalCursor(View* view) = 0;
  // The cursor the bookmark pane shows over its rows and its edge: the
  // normal one (0), the hand (1) or the west-east sizing cursor (2).
  virtual void setPaneCursor(View* view, int32_t shape) = 0;

  // ---- the bookmarks and the history ---------------------------------------------------------
  // The hover delay (ms) of the bookmark list while the mouse is over it:
  // 0 when it is not, negative: no search at all.
  virtual int32_t getMouseBookDelay(View* view) = 0;
  // The view carries the bookmark pane.
  virtual bool showsBookmarkList(const View* view) = 0;
  // The open bookmark set, 1..9; -1 when none is open.
  virtual int32_t openBookmarkSet() = 0;
  // Every bookmark slot empty, and the recent-errors list reset (start-up).
  virtual void clearBookmarkSlots() = 0;
  virtual void addRecentError(const char* text) = 0;
  // A history point of the view (the position history).
  virtual void setUndo(View* view, const char* reason) = 0;
  // The history can step back, forward (the painter's arrows).
  virtual bool canStepBack(View* view) = 0;
  virtual bool canStepForward(View* view) = 0;
  // The view is the one a bookmark dragged sideways would open in (the
  // painter draws its frame as the active one's).
  virtual bool isDragTargetView(const View* view) = 0;

  // ---- the editor ---------------------------------------------------------------------------------
  // What an editing view's editor does for the commands: commit, find again.
  virtual void commitEditor(View* view) = 0;
  virtual void findAgainInEditor(View* view, bool backwards) = 0;
  // The source phrase of Repeat Edit (what the user's last change replaced),
  // "" when none is set: the phrase the editor's next and previous hit look for.
  virtual const char* repeatEditSource() = 0;
  // The line sources of an editing view (view->editor is set).
  virtual const char* editorLineText(View* view, int32_t line) = 0;
  virtual const uint32_t* editorLineFlags(View* view, int32_t line) = 0;
  virtual int32_t editorLineCountDelta(const View* view) = 0;
  virtual TextBlock* editorBlockForLine(View* view, int32_t line, TextBlock* hint, int32_t* outIndex) = 0;
  virtual int32_t editorBlockIndexForLine(View* view, int32_t line, int* outMissing) = 0;
  // The view was activated: the editor forgets its cached lines.
  virtual void clearEditorLineCache(View* view) = 0;
  // The cursor: global line and screen column (tabs expanded, less the
  // horizontal offset); false when the editor gives none.
  virtual bool getEditorCursor(View* view, int32_t* outLine, int32_t* outScreenColumn) = 0;
  // The screen column of a character index of a global line (tabs
  // expanded); outside the edited text the index itself.
  virtual int32_t editorScreenColumn(View* view, int32_t line, int32_t index) = 0;
  virtual int32_t editorTextLineCount(View* view) = 0;   // text lines of the buffer
  // The view edits and has changed the text.
  virtual bool editorModified(View* view) = 0;
  // The editing view's blinking cursor is in its visible half; outOverwrite:
  // typing replaces the character under it. False while the view does not edit.
  virtual bool editorCursorShown(View* view, bool* outOverwrite) = 0;
  // Edit buffers alive in the program.
  virtual int32_t liveEditBuffers() = 0;
  // A view going away: its active and suspended editors are deleted (their
  // buffers stay with their texts, edits and all).
  virtual void releaseEditors(View* view) = 0;
};
