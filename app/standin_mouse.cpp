// Stand-in for the parts the mouse buttons reach that are not built yet (see
// app/standins.h): the selection's drag and its actions, the word
// highlights, help links and filtered-line jumps, text surfing and the
// partner view (replaced by the mouse selection, hover and surfing), the
// button bar (replaced by the button bar), the click menu (replaced by the
// click menu), the bookmark pane (replaced by the bookmarks) and the editor
// on a double click (replaced by the editor).
#include "app/standins.h"

#include "lib/result.h"
#include "view/view.h"

void standInExtendSelection(View* view, int32_t line, int32_t, int32_t kind, int32_t flags) {
  clearGesture(view->gesture);
  view->gesture.firstLine = line;
  view->gesture.kind = kind;
  view->gesture.modifierStart = (flags & 4) ? 1 : 0;
}

void standInApplySelection(View* view, bool, bool bookmarkIntent, char, int32_t) {
  if (bookmarkIntent) standInBookmarks(view, "creating bookmarks");
  else standInInputPart(view, "selection actions");
}

bool standInFollowHelpLink(View*, int32_t, int32_t, bool, bool) { return false; }
void standInToggleWordHighlight(View* view, int32_t, int32_t, bool) { standInInputPart(view, "word highlights"); }
int standInJumpFromFilteredLine(View*, int32_t, int32_t) { return RESULT_NOTHING_DONE; }
void standInSendFilteredLine(View* view, int32_t, int32_t, char) { standInInputPart(view, "sending a filtered line"); }
void standInScrollPartnerView(View*, int32_t) {}
bool standInSurfHasDirection(View*) { return false; }
void standInResetSurf(View*) {}
int standInButtonPress(View*, int32_t, int32_t, bool) { return 0; }
bool standInButtonRelease(View*, int32_t, int32_t, bool) { return false; }
bool standInIsOnBarButton(View*, int32_t, int32_t) { return false; }
void standInOpenClickMenu(View*, int32_t, int32_t, bool, int32_t) {}
int32_t standInClickMenuHit(View*, int32_t, int32_t) { return 0; }
bool standInBookmarkPaneClick(View*, uint32_t, int32_t, int32_t) { return false; }
void standInEndBookmarkDrags(View*, int32_t, int32_t) {}
