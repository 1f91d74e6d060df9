// The View's entries into the command layer (the dispatcher, close and exit,
// the find-mask auto reset and the remark dialog live above view/): each
// asks the view's surroundings.
#include "view/view.h"

int View::executeCommand(int32_t id, int32_t a, int32_t b) { return surroundings->executeCommand(this, id, a, b); }

int View::closeOrExit(bool force) { return surroundings->closeOrExit(this, force); }

bool View::armFindMaskReset() { return surroundings->armFindMaskReset(this); }

int View::openRemarkDialog(bool editMode) { return surroundings->openRemarkDialog(this, editMode); }
