// Stand-in for the edit sessions as keeping texts current needs them (see
// standin_reload.h); replaced when the edit sessions are built.
#include "text/standin_reload.h"

#include "text/loadtarget.h"

// No edit session commits yet: nothing to commit.
bool standInCommitAllEditors(LoadTarget*) { return true; }
