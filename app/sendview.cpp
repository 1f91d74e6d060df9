// Sending a phrase (the target's new search word) or a position (a top line
// and a line to mark) to another view, chosen by a mode letter (see
// mouse.h): the left neighbour, the right neighbour or a new view, or the
// next view that edits, into whose editor the phrase is typed.
#include "app/mouse.h"
#include "editor/editor.h"
#include "editor/sessions.h"
#include "lib/result.h"
#include "view/masterframe.h"
#include "view/inputstate.h"
#include "bookmarks/viewbookmarks.h"
#include "view/view.h"
#include "view/viewset.h"

View* findNextEditorView(View& view) {
  if (viewCount <= 1) return nullptr;
  for (int32_t step = 1; step < viewCount; step++) {
    View* other = views[(view.place.index + step) % viewCount];
    if (other && other != &view && other->isEditing()) return other;
  }
  return nullptr;
}

void unmaximizeAllViews(View& view) {
  for (int32_t i = 0; i < viewCount && views[i]; i++)
    if (views[i]->isMaximized()) views[i]->toggleMaximize(false);
}

View* sendToOtherView(View& view, const char* text, char mode, int32_t flags) {
  switch (chooseSendRoute(mode, view.rview() != nullptr, viewCount, leftButtonDown != 0, rightButtonDown != 0)) {
    case SEND_LEFT: {
      View* target = view.lviewOrLast();
      if (!target) return nullptr;
      return sendToView(view, text, -1, -1, mode, flags, 4119001, target);
    }
    case SEND_EDITOR: {
      View* target = findNextEditorView(view);
      if (!target) {
        view.setStatus("no nearby editor found.", true, false);
        return nullptr;
      }
      return sendToView(view, text, -1, -1, mode, flags, 4119002, target);
    }
    case SEND_RIGHT: return sendToRightView(view, text, -1, -1, mode, flags, 4119003);
    case SEND_FIRST: return sendToView(view, text, -1, -1, mode, flags, 4119004, nullptr);
    case SEND_NONE: break;
  }
  return nullptr;
}

// Steps of a send shared by both sides before the target's state changes:
// the target's file monitor stops, its editor takes a phrase sent with 'y'
// or is committed. False: the send ends there (*outDone tells whether it
// reached the target's editor).
static bool prepareTarget(View* target, const char* text, char mode, int32_t flags, bool* outDone) {
  *outDone = false;
  if (target->isFileMonitorActive()) target->stopFileMonitor(true);
  if (!target->isEditing()) return true;
  if (mode == 'y') {
    // A phrase typed into another view's editor at its cursor.
    (void)target->editor->insertText(text);   // a refusal is reported there
    target->composeScreen(4119005);
    if (!(flags & SEND_NO_ACTIVATE)) target->activate(false);
    target->redraw();
    *outDone = true;
    return false;
  }
  return commitEditor(target, "send") <= RESULT_NOTHING_DONE;
}

// The state the target takes over from the source: all of it for a pure
// position or state send, else the kind of text only; a source in a filter
// mode gives the file-record flags it had before entering it.
static void copyStateInto(View* target, const View& source, bool full) {
  target->copyStateFrom(source, full);
  if (source.getFilterMode() != FILTER_MODE_NONE) {
    target->load.hasFileRecords = source.filter.savedHasFileRecords;
    target->load.shortPrefix = source.filter.savedShortPrefix;
  }
}

// The text or the position goes into the target, which then shows it.
static void deliver(View* target, const char* text, int64_t top, int64_t markLine, int32_t flags, bool adjustTop) {
  if (flags & SEND_RESET_OFFSET) target->search.state.horizontalOffset = 0;
  // A filtered view that took another view's state (its hit count zero since
  // the copy) builds its list for that state; a phrase sent schedules the
  // search, whose pass builds it.
  bool stateOnly = !(text && text[0]);
  if (stateOnly && target->getFilterMode() != FILTER_MODE_NONE && target->filter.needsRebuild &&
      target->search.state.hitCountStale)
    (void)target->ufview(true, false, 4119007);   // a stop reschedules the search, an error is reported there
  if (text && text[0]) {
    (void)target->setFindMask(text, false);   // nonzero only tells that the intro text shows
  } else if (top >= 0) {
    int32_t focus = target->getFocusOffset();
    if (adjustTop && viewsStacked && markLine >= focus) top = markLine - focus;
    target->search.state.topLine = (int32_t)top;
    target->search.focusLine = (int32_t)markLine;
  }
  target->composeAndRedraw(4119006);
  if (!(flags & SEND_NO_ACTIVATE)) target->activate(false);
}

View* sendToView(View& view, const char* text, int64_t top, int64_t markLine, char mode, int32_t flags, int32_t,
                       View* target) {
  if (view.isMaximized()) view.toggleMaximize(false);
  bool empty = !(text && text[0]) && !(flags & SEND_NO_STATE_COPY);
  if (!target) target = view.rview();
  if (!target) target = viewCount > 0 ? views[0] : nullptr;
  if (!target) return nullptr;
  bool done = false;
  if (!prepareTarget(target, text, mode, flags, &done)) return done ? target : nullptr;
  if (view.getFilterMode() == FILTER_MODE_NONE && target->getFilterMode() != FILTER_MODE_NONE) target->leaveFilterMode(true);
  target->surroundings->setUndo(target, "lsel");
  if (target->getFilterMode() != FILTER_MODE_NONE && (top >= 0 || (empty && !view.search.state.findExpr.maskText[0])))
    target->leaveFilterMode(true);
  if (!(flags & SEND_NO_STATE_COPY)) copyStateInto(target, view, empty);
  deliver(target, text, top, markLine, flags, true);
  return target;
}

View* sendToRightView(View& view, const char* text, int64_t top, int64_t markLine, char mode, int32_t flags, int32_t) {
  if (view.isMaximized()) view.toggleMaximize(false);
  bool hasText = text && text[0];
  View* target = (flags & SEND_NEW_VIEW) ? nullptr : view.rview();
  bool fullCopy;
  bool copy;
  if (target) {
    bool done = false;
    if (!prepareTarget(target, text, mode, flags, &done)) return done ? target : nullptr;
    if (view.getFilterMode() == FILTER_MODE_NONE && target->getFilterMode() != FILTER_MODE_NONE) target->leaveFilterMode(true);
    target->surroundings->setUndo(target, "rsel");
    fullCopy = !hasText && !(flags & SEND_NO_STATE_COPY);
    copy = !(flags & SEND_NO_STATE_COPY);
  } else {
    target = masterFrame.createView(view.place.index + 1);
    if (!target) return nullptr;   // the frame reported it
    refreshAllViewTitles();
    fullCopy = true;
    copy = true;
  }
  if (target->getFilterMode() != FILTER_MODE_NONE && (top >= 0 || (fullCopy && !view.search.state.findExpr.maskText[0])))
    target->leaveFilterMode(true);
  if (copy) copyStateInto(target, view, fullCopy);
  deliver(target, text, top, markLine, flags, false);
  return target;
}
