// Stand-ins for the editor as keeping texts current needs it (see
// standin_reload.h); replaced when the editor is built.
#include "text/standin_reload.h"

#include "text/loadtarget.h"
#include "text/reloadsupport.h"
#include "text/textblock.h"
#include "text/viewhooks.h"

// No editor exists yet: nothing to commit or to close.
bool standInCommitAllEditors(LoadTarget*) { return true; }
