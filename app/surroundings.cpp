// The program's answers to what a view asks (see surroundings.h): each
// method passes the question to the part that owns the answer.
#include "app/surroundings.h"

#include "app/buttonbar.h"
#include "app/closeexit.h"
#include "app/commands.h"
#include "app/finddialog.h"
#include "app/mouse.h"
#include "bookmarks/bookmarkfiles.h"
#include "bookmarks/bookmarkstore.h"
#include "bookmarks/recenterrors.h"
#include "bookmarks/viewbookmarks.h"
#include "editor/editbuffer.h"
#include "editor/editor.h"
#include "editor/recentedit.h"
#include "editor/sessions.h"
#include "text/clipboard.h"
#include "view/masterframe.h"
#include "view/typing.h"
#include "view/view.h"

// ---- the clipboard and the Find dialog ----------------------------------------------

bool ProgramSurroundings::putClipboardText(const char* text) { return clipboard.putText(text) == 0; }

void ProgramSurroundings::showClipboardStatus(View* view) { view->showClipboardStatus(); }

bool ProgramSurroundings::getFindDialogState(View* view, const char** outFind, const char** outPath,
                                             bool* outFiltered) {
  // The leading :: picks the free function. Without it the name would find this method, which
  // takes the same arguments, and the call would recurse without end. The same holds for
  // refreshFindDialog, openRemarkDialog, findAgainInEditor and releaseEditors below.
  return ::getFindDialogState(view, outFind, outPath, outFiltered);
}

void ProgramSurroundings::refreshFindDialog(View* view) { ::refreshFindDialog(view); }

// ---- the commands -----------------------------------------------------------------------

int ProgramSurroundings::executeCommand(View* view, int32_t id, int32_t a, int32_t b) {
  return runViewCommand(view, id, a, b);
}

int ProgramSurroundings::closeOrExit(View* view, bool force) { return closeOrExitView(view, force); }

bool ProgramSurroundings::armFindMaskReset(View* view) { return armFindMaskResetOfView(view); }

int ProgramSurroundings::openRemarkDialog(View* view, bool editMode) { return ::openRemarkDialog(view, editMode); }

// ---- the setup dialog -----------------------------------------------------------------------

int ProgramSurroundings::openSetupDialog(View* view) { return setupDoor.openSetupDialog(view); }

// Asks the door itself and not the free function of this name in app/setupcalls.h: that one goes
// through the view's surroundings and would come straight back here.
int ProgramSurroundings::openSetupWorkspacePage(View* view) { return setupDoor.openSetupWorkspacePage(view); }

bool ProgramSurroundings::isSetupDialogOpen() { return setupDoor.isSetupDialogOpen(); }

// ---- other views, the click menu and the cursor ----------------------------------------------

View* ProgramSurroundings::getOtherView(View* view) { return otherViewOf(view); }

void ProgramSurroundings::showWithoutActivating(View* view) { showViewWithoutActivating(view); }

void ProgramSurroundings::activate(View* view) { view->activate(false); }

bool ProgramSurroundings::isClickMenuOpen(View* view) { return view->clickMenu.isOpen(); }

void ProgramSurroundings::closeClickMenu(View* view) { view->closeClickMenu(); }

// A search without results in a filtered view opens the click menu with its hint.
void ProgramSurroundings::openNoHitHint(View* view, int32_t x, int32_t y) {
  (void)view->clickMenu.open(x, y, y, false, CLICK_MENU_NO_HITS);   // a menu already open stays as it is
}

bool ProgramSurroundings::showsNoHitHint(View* view) {
  // open() is given the bare CLICK_MENU_NO_HITS, but the kind is compared with 300 added to it. A
  // menu that is open with another kind is not the hint, so both tests must hold.
  return view->clickMenu.isOpen() && view->clickMenu.getKind() == 300 + CLICK_MENU_NO_HITS;
}

bool ProgramSurroundings::isOnScrollBar(View* view, int32_t x, int32_t y) { return view->isOnScrollBar(x, y); }

void ProgramSurroundings::setNormalCursor(View* view) { setViewCursor(view); }

void ProgramSurroundings::setPaneCursor(View* view, int32_t shape) {
  // The normal shape needs the view, since setViewCursor works out the cursor from it; any other
  // shape is shown from its number alone.
  if (shape == BOOKMARK_CURSOR_NORMAL) setViewCursor(view);
  else showPaneCursor(shape);
}

// ---- the bookmarks and the history -------------------------------------------------------------

int32_t ProgramSurroundings::getMouseBookDelay(View* view) { return bookmarkHoverDelay(view); }

bool ProgramSurroundings::showsBookmarkList(const View* view) { return carriesBookmarkPane(view); }

// The questions without a view ask the program's store, the one the master
// frame hands every view it makes.
int32_t ProgramSurroundings::openBookmarkSet() {
  // Without a store the answer is -1. The master frame's pointer is tested on each call, so the
  // question may be asked before a store is set.
  return masterFrame.bookmarkStore ? masterFrame.bookmarkStore->openSet : -1;
}

void ProgramSurroundings::clearBookmarkSlots() {
  // Without a store there are no slots, and the call does nothing.
  if (masterFrame.bookmarkStore) masterFrame.bookmarkStore->clearSlots();
}

// The text goes in as an argument to "%s" and not as the format itself, so a percent sign in it,
// as in "50% done", is kept as written.
void ProgramSurroundings::addRecentError(const char* text) {
  (void)addRecentErrorSilently("%s", text);   // reported there
}

// A view without bookmarks keeps no history.
void ProgramSurroundings::setUndo(View* view, const char* reason) {
  // The method hides the free setUndo, hence the ::. The free one takes the view by reference, so
  // view must not be null.
  if (view->bookmarkStore) ::setUndo(*view, reason);
}

// The painter's back and forward arrows: what a step of the view's history
// would do, asked without stepping. A view without bookmarks keeps none.
bool ProgramSurroundings::canStepBack(View* view) { return view->bookmarkStore && canUseUndo(*view); }

// The store is tested first, so the history is not asked at all for a view without bookmarks.
bool ProgramSurroundings::canStepForward(View* view) { return view->bookmarkStore && canUseRedo(*view); }

bool ProgramSurroundings::isDragTargetView(const View* view) { return ::isDragTargetView(*view); }

// ---- the editor ------------------------------------------------------------------------------------

void ProgramSurroundings::commitEditor(View* view) { (void)::commitEditor(view, "typing"); }   // reported there

void ProgramSurroundings::findAgainInEditor(View* view, bool backwards) { ::findAgainInEditor(view, backwards); }

// With no source the caller gets an empty string, not null.
const char* ProgramSurroundings::repeatEditSource() { return recentEdit.hasSource() ? recentEdit.source : ""; }

// From here down to editorTextLineCount the view must have an editor, because its pointer is used
// untested. Only editorModified and editorCursorShown accept a view without one.
const char* ProgramSurroundings::editorLineText(View* view, int32_t line) { return view->editor->getLineText(line); }

const uint32_t* ProgramSurroundings::editorLineFlags(View* view, int32_t line) {
  return view->editor->getLineFlags(line);
}

int32_t ProgramSurroundings::editorLineCountDelta(const View* view) { return view->editor->getLineCountDelta(); }

TextBlock* ProgramSurroundings::editorBlockForLine(View* view, int32_t line, TextBlock* hint, int32_t* outIndex) {
  // blockForLine also reports through this fourth argument; callers of this method have no use for
  // it, so it ends here. They get the block as the result and its index in outIndex.
  int inBuffer = 0;
  return view->editor->blockForLine(line, hint, outIndex, &inBuffer);
}

int32_t ProgramSurroundings::editorBlockIndexForLine(View* view, int32_t line, int* outMissing) {
  return view->editor->blockIndexForLine(line, outMissing);
}

void ProgramSurroundings::clearEditorLineCache(View* view) { view->editor->clearLineCache(0); }

bool ProgramSurroundings::getEditorCursor(View* view, int32_t* outLine, int32_t* outScreenColumn) {
  *outLine = view->editor->getCursorLine();
  *outScreenColumn = view->editor->getCursorScreenColumn(true);
  // The answer is true on every call, with both outputs filled, so it does not tell whether the
  // view has an editor; the caller has to know that beforehand.
  return true;
}

int32_t ProgramSurroundings::editorScreenColumn(View* view, int32_t line, int32_t index) {
  return view->editor->screenColumnFromText(line, index);
}

int32_t ProgramSurroundings::editorTextLineCount(View* view) { return view->editor->getTextLineCount(); }

// A view without an editor counts as unmodified.
bool ProgramSurroundings::editorModified(View* view) { return view->editor && view->editor->isModified(); }

// outOverwrite is written on every call, also when the answer is false. With the blink off in
// overwrite mode the caller gets false and outOverwrite true; without an editor both are false.
bool ProgramSurroundings::editorCursorShown(View* view, bool* outOverwrite) {
  *outOverwrite = view->editor && view->editor->isOverwriteMode();
  return view->editor && view->editor->isCursorBlinkOn();
}

// The count takes no view, so it is not limited to the buffers of the view that asks.
int32_t ProgramSurroundings::liveEditBuffers() { return getEditBufferCount(); }

void ProgramSurroundings::releaseEditors(View* view) { ::releaseEditors(view); }
