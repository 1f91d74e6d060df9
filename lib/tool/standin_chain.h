// Stand-in for the command chain's part in the file-tool commands: whether
// the chain collects the names of the files a command changed, and the call
// that hands it one such file. Replaced when the file-tool commands run in a
// command chain (lib/fileset/chain.h); until then no command runs in one, so
// nothing is collected.
#pragma once

struct Coi;

// Whether the chain collects the names of changed files: never, for now.
bool chainCollectsFileNames();
// Hands one changed file to the chain: does nothing, for now.
void addToChainFileList(Coi* file);
