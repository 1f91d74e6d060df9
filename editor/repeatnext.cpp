// Repeat Edit and F3 in the next text (see repeatnext.h): commit the
// edited text, find the next hit from the repeat target with the view's
// search, and open a session there.
#include "editor/repeatnext.h"

#include "editor/editor.h"
#include "editor/recentedit.h"
#include "editor/sessions.h"
#include "lib/basic.h"
#include "lib/result.h"
#include "settings/messagelog.h"
#include "text/textblock.h"
#include "text/textstore.h"
#include "view/screen.h"
#include "view/view.h"

namespace {

const int REPEAT_STEP_TWO_STEPS = 4;   // Editor::runFindStep: Repeat Edit forward, select first
const int REASON_SHOWN = 300;          // characters of a refused session's reason carried into the walk's status

// The walk ended without a further hit: Repeat Edit says so in its own
// words; F3 leaves the search's message.
int endWithoutHit(View* view, bool jumpOnly) {
  if (!jumpOnly) view->showBlueStatus("No more hits on repeat edit.", true);
  return RESULT_NOTHING_DONE;
}

}  // namespace

int repeatEditAtNextHit(View* view, bool jumpOnly) {
  if (view->editor && commitEditor(view, "repeat") != RESULT_DONE) return RESULT_REPORTED;   // reported there
  TextStore* store = view->load.store;
  int32_t count = (int32_t)store->getTextCount();
  // Each round passes at least one text, so the store bounds the walk.
  for (int32_t round = 0; round <= count; round++) {
    TextBlock* text = view->repeatTarget >= 0 && view->repeatTarget < count ? store->getBlock(view->repeatTarget) : nullptr;
    if (!text) {
      if (jumpOnly) view->setStatus("no further hits.", true, false);
      return endWithoutHit(view, jumpOnly);
    }
    if (view->filter.filterMode != FILTER_MODE_NONE) view->leaveFilterMode(true);
    // The header lines of each text are no hits.
    if (view->gnm(text->firstLine, true) != RESULT_DONE) return endWithoutHit(view, jumpOnly);
    if (jumpOnly) return RESULT_DONE;
    int missing = 0;
    int32_t index = store->getBlockIndexForLine(view->search.state.currentHitLine, &missing);
    TextBlock* hit = missing || index < 0 ? nullptr : store->getBlock(index);
    if (!hit) return logError("int. #21922") + RESULT_REPORTED;
    if (view->editor) return logError("int. #21921") + RESULT_REPORTED;
    if (hit->getEditRefusal(0)) {
      logMessage("skipping uneditable");
      if (index + 1 >= count) return endWithoutHit(view, false);
      TextBlock* next = store->getBlock(index + 1);
      if (!next) return logError("int. #21923") + RESULT_REPORTED;
      if (next == hit || next->firstLine < hit->firstLine + (int32_t)hit->lineCount)
        return logError("int. #21924") + RESULT_REPORTED;
      view->repeatTarget = index + 1;
      continue;
    }
    (void)toggleEditor(view, 0, hit);   // a session that cannot start has said why in the status line
    Editor* editor = view->editor;
    if (!editor) {
      // The walk stops here: the texts after this one are not looked at, and
      // the status names the text that kept its matches.
      logError("int .#21925");
      char reason[REASON_SHOWN + 1];
      copyString(reason, view->status.statusText, sizeof(reason));
      const char* name = hit->getFileName();
      view->setStatusExpiry(3000);
      view->showStatusf("repeat edit stopped, %s was not changed: %s", name && name[0] ? name : "a text",
                        reason[0] ? reason : "its edit session did not start.");
      return RESULT_REPORTED;
    }
    // What resetting the gesture does in app/, reached from here.
    clearGesture(view->gesture);
    composerState.hoverWord[0] = '\0';
    editor->findAtCursor = 1;   // the session's cursor stands on the first text line
    int result = editor->runFindStep(REPEAT_STEP_TWO_STEPS);
    editor->restartBlink();
    view->composeScreen();
    view->redraw();
    if (result != REPEAT_EDIT_NEXT_TEXT) return RESULT_DONE;
    // The search's hit was no match of the source here: on to the next text.
    if (commitEditor(view, "repeat") != RESULT_DONE) return RESULT_REPORTED;   // reported there
  }
  return endWithoutHit(view, jumpOnly);
}
