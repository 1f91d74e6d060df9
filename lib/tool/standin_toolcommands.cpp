// Stand-in for file-tool commands not in this build (see the header).
#include "lib/tool/standin_toolcommands.h"

#include "lib/coi/coi.h"
#include "lib/output.h"
#include "lib/result.h"

// ---- walk commands ------------------------------------------------------------------------

const int STANDIN_COMMAND_LIMIT = 64;   // command numbers remembered as reported

int standInToolCommand(WalkStepInput& step) {
  static bool reported[STANDIN_COMMAND_LIMIT];
  WalkCommand command = walkCommand;
  bool known = command >= 0 && command < STANDIN_COMMAND_LIMIT;
  if (!known || !reported[command]) {
    const WalkCommandRow* row = findWalkCommandRow(command);
    const char* name = !row ? "?" : step.entry && step.entry->isDir() ? row->dirOperation : row->fileOperation;
    reportError("walk command %d: %s is not part of this build\n", (int)command, name);
    if (known) reported[command] = true;
  }
  return RESULT_REPORTED;
}
