// The command table of the file tool: one row per command number, with the
// operations that the walk's dispatchers call. Rows of commands that are not
// in this build name their operations and point at the stand-in.
#include "lib/tool/toolwalk.h"

#include "lib/basic.h"
#include "lib/coi/coi.h"
#include "lib/result.h"
#include "lib/tool/filelisting.h"
#include "lib/tool/freeze.h"
#include "lib/tool/hexdump.h"
#include "lib/tool/md5list.h"
#include "lib/tool/reflist.h"
#include "lib/tool/replace.h"
#include "lib/tool/runcommand.h"
#include "lib/tool/standin_toolcommands.h"

// ---- operations ------------------------------------------------------------------------

static int md5Step(WalkStepInput& step) { return writeMd5Line(step.entry); }
static int snapTargetStep(WalkStepInput& step) { return addSnapTarget(step.entry->getName()); }
static int refSourceStep(WalkStepInput& step) { return addRefSource(step.entry->getName()); }
static int refTargetStep(WalkStepInput& step) { return addRefTarget(step.entry); }
static int hexdumpStep(WalkStepInput& step) { return hexdumpFile(step.entry->getName(), nullptr, 0); }
static int replaceStep(WalkStepInput& step) { return replaceInFile(step.entry); }
static int replaceInMemoryStep(WalkStepInput& step) { return replaceInFileInMemory(step.entry); }

// The list command keeps the directory's byte total and newest times in the
// walk's records of the directory and the tree.
static int listFileStep(WalkStepInput& step) {
  return listFileEntry(step.entry, step.depth, &step.dir->bytes, &step.dir->newestTime, step.treeNewestTime,
                       step.compareFlags);
}

static int listDirStep(WalkStepInput& step) {
  const WalkCounters* below = step.counters;
  return listDirSize(step.entry, step.depth, below ? below->files : 0, below ? below->bytes : 0);
}

// The run command with the output name of -to (placeholders filled) or
// -tofile (as given).
static int runFileStep(WalkStepInput& step) {
  const char* target = globalOptions.outputTarget;
  if (!target || !target[0]) return runCommandOnFile(step.entry, nullptr);
  if (globalOptions.outputToFile) return runCommandOnFile(step.entry, target);
  char outputName[RUN_COMMAND_SIZE];
  if (expandPlaceholders(outputName, step.entry, target, "to") == RESULT_REPORTED) return RESULT_REPORTED;
  return runCommandOnFile(step.entry, outputName);
}

// The run command treats directories only under -justdirs.
static int runDirStep(WalkStepInput& step) { return globalOptions.justDirs ? runCommandOnDir(step.entry) : 0; }

// ---- the table ----------------------------------------------------------------------------

static const WalkCommandRow toolCommands[] = {
    {WALK_MD5_LIST, md5Step, nullptr, "writeMd5Line", "-"},
    {WALK_DETAB, standInToolCommand, nullptr, "detabFile", "-"},
    {WALK_ENTAB, standInToolCommand, nullptr, "entabFile", "-"},
    {WALK_SNAP_TARGETS, snapTargetStep, nullptr, "addSnapTarget", "-"},
    {WALK_LIST, listFileStep, listDirStep, "listFileEntry", "listDirSize"},
    {WALK_PATTERN_SEARCH, standInToolCommand, standInToolCommand, "findPatternsInFile", "patternScanProgress"},
    {WALK_FREEZE, freezeFile, freezeDir, "freezeFile", "freezeDir"},
    {WALK_RUN, runFileStep, runDirStep, "runCommandOnFile", "runCommandOnDir"},
    {WALK_LINE_ENDS, standInToolCommand, nullptr, "convertLineEnds", "-"},
    {WALK_REF_SOURCES, refSourceStep, nullptr, "addRefSource", "-"},
    {WALK_REF_TARGETS, refTargetStep, nullptr, "addRefTarget", "-"},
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
