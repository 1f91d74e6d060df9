// The walk steps of the file-tool commands 17, 21 and 22, handed to the walk
// through its tool hook.
#include "lib/tool/toolwalk.h"

#include "lib/coi/coi.h"
#include "lib/tool/hexdump.h"
#include "lib/tool/replace.h"

static int hexdumpStep(Coi* file) { return hexdumpFile(file->getName(), nullptr, 0); }
static int replaceStep(Coi* file) { return replaceInFile(file); }
static int replaceInMemoryStep(Coi* file) { return replaceInFileInMemory(file); }

static WalkStep toolStepFor(WalkCommand command) {
  switch (command) {
    case WALK_HEXDUMP: return hexdumpStep;
    case WALK_REPLACE: return replaceStep;
    case WALK_REPLACE_IN_MEMORY: return replaceInMemoryStep;
    default: return nullptr;
  }
}

void installToolWalkCommands() { toolWalkStepHook = toolStepFor; }
