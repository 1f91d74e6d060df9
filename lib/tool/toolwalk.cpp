// The command table of the file tool: one row per command number, with the
// operations that the walk's dispatchers call. Rows of commands that are not
// in this build name their operations and point at the stand-in.
#include "lib/tool/toolwalk.h"

#include "lib/basic.h"
#include "lib/coi/coi.h"
#include "lib/tool/freeze.h"
#include "lib/tool/hexdump.h"
#include "lib/tool/replace.h"
#include "lib/tool/standin_toolcommands.h"

// ---- operations ------------------------------------------------------------------------

static int hexdumpStep(WalkStepInput& step) { return hexdumpFile(step.entry->getName(), nullptr, 0); }
static int replaceStep(WalkStepInput& step) { return replaceInFile(step.entry); }
static int replaceInMemoryStep(WalkStepInput& step) { return replaceInFileInMemory(step.entry); }

// The run command treats directories only under -justdirs.
static int runCommandOnDirStep(WalkStepInput& step) {
  if (!globalOptions.justDirs) return 0;
  return standInToolCommand(step);
}

// ---- the table ----------------------------------------------------------------------------

static const WalkCommandRow toolCommands[] = {
    {WALK_MD5_LIST, standInToolCommand, nullptr, "writeMd5Line", "-"},
    {WALK_DETAB, standInToolCommand, nullptr, "detabFile", "-"},
    {WALK_ENTAB, standInToolCommand, nullptr, "entabFile", "-"},
    {WALK_SNAP_TARGETS, standInToolCommand, nullptr, "addSnapTarget", "-"},
    {WALK_LIST, standInToolCommand, standInToolCommand, "listFileEntry", "listDirSize"},
    {WALK_PATTERN_SEARCH, standInToolCommand, standInToolCommand, "findPatternsInFile", "patternScanProgress"},
    {WALK_FREEZE, freezeFile, freezeDir, "freezeFile", "freezeDir"},
    {WALK_RUN, standInToolCommand, runCommandOnDirStep, "runCommandOnFile", "runCommandOnDir"},
    {WALK_LINE_ENDS, standInToolCommand, nullptr, "convertLineEnds", "-"},
    {WALK_REF_SOURCES, standInToolCommand, nullptr, "addRefSource", "-"},
    {WALK_REF_TARGETS, standInToolCommand, nullptr, "addRefTarget", "-"},
    {WALK_HEXDUMP, hexdumpStep, nullptr, "hexdumpFile", "-"},
    {WALK_ALIAS_BATCH, standInToolCommand, nullptr, "listAliasBatch", "-"},
    {WALK_REPLACE, replaceStep, nullptr, "replaceInFile", "-"},
    {WALK_REPLACE_IN_MEMORY, replaceInMemoryStep, nullptr, "replaceInFileInMemory", "-"},
    {WALK_TAB_SCAN, standInToolCommand, nullptr, "scanFileForTabs", "-"},
    {WALK_FILTER, standInToolCommand, nullptr, "filterFile", "-"},
    {WALK_DELETE, standInToolCommand, standInToolCommand, "deleteFile", "deleteDirIfEmpty"},
    {WALK_VERSION_RECORD, standInToolCommand, nullptr, "printVersionRecord", "-"},
};

void installToolWalkCommands() {
  toolCommandTable = toolCommands;
  toolCommandCount = (int32_t)(sizeof(toolCommands) / sizeof(toolCommands[0]));
}
