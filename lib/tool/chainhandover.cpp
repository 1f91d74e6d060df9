// The hand-over of changed files to the command chain (see chainhandover.h).
#include "lib/tool/chainhandover.h"

#include "lib/fileset/chain.h"
#include "lib/result.h"
#include "lib/tool/tooloutput.h"

static bool previewNoted = false;

int32_t handChangedFileOn(const Coi* file, bool written) {
  if (!commandChain.collectFiles) return RESULT_DONE;
  if (!written && !previewNoted) {
    previewNoted = true;
    toolPrint("%s", CHAIN_PREVIEW_NOTE);
  }
  return commandChain.addFile(file);
}

void resetChainHandOver() { previewNoted = false; }
