// Stand-in for the editor (see app/standins.h); replaced when the editor is
// built. No view ever edits, so the editor never claims a command and has
// nothing to save or commit.
#include "app/standins.h"

#include "view/view.h"

void standInEditor(View* view, const char* feature) { view->showStatusf("%s is not available yet.", feature); }
int standInEditorCommand(View*, int32_t, int32_t, int32_t) { return 0; }
bool standInEditorHandleMessage(View*, uint32_t, uintptr_t, intptr_t, intptr_t*, int32_t* outFlags) {
  *outFlags = 0;
  return false;
}
const char* standInEditedFileName(View*) { return ""; }
void standInEditorCommandCursor(View*, int32_t* outLine, int32_t* outScreenColumn, int32_t* outColumn) {
  *outLine = 2;
  *outScreenColumn = 0;
  *outColumn = 0;
}
void standInRepeatEditPhrases(const char** outSource, const char** outDestination) {
  *outSource = nullptr;
  *outDestination = nullptr;
}
void standInSetRepeatEditPhrases(const char*, const char*) {}
bool standInEditorFindLine(View*, bool) { return false; }
void standInRepeatEdit(View*, bool, bool) {}
void standInEditorShowCursor(View*) {}
