// Stand-in for the reload scan that follows a snapfile's first load while
// snapautoreload is on; the scan of the texts changed since the snapfile was
// written (LoadTarget::scanTextsForReload, started from here) replaces it.
// Until then the first load only logs that the reload is due.
#include "app/firstload.h"

void runSnapfileAutoReload(View*) {}
