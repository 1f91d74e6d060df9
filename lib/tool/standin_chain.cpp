// Stand-in for the command chain's part in the file-tool commands (see
// standin_chain.h); replaced when the commands run in a command chain.
#include "lib/tool/standin_chain.h"

bool chainCollectsFileNames() { return false; }

void addToChainFileList(Coi* file) { (void)file; }
