// Stand-in for the editor (see app/standins.h); replaced when the editor is
// built. No view ever edits, so the editor never claims a command and has
// nothing to save or commit.
#include "app/standins.h"

#include "view/view.h"

void standInEditor(View* view, const char* feature) { view->showStatusf("%s is not available yet.", feature); }
int standInEditorCommand(View*, int32_t, int32_t, int32_t) { return 0; }
int standInAskSaveEditsOnExit(View*) { return 0; }
bool standInCommitEditors(View*, bool) { return true; }
void standInStartEditor(View*) {}
bool standInEditorHandleMessage(View*, uint32_t, uintptr_t, intptr_t, intptr_t*, int32_t* outFlags) {
  *outFlags = 0;
  return false;
}
