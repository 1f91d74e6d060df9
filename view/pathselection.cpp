// The path-mask file selection of a view: one byte per text block, built
// once and reused while neither the path mask nor the number of texts changes.
#include <cstdlib>
#include <cstring>

#include "settings/messagelog.h"
#include "view/view.h"

void View::invalidatePathSelection() { pathSelection.builtMask[0] = '\x01', pathSelection.builtMask[1] = '\0'; }
