// The command table of the file tool: one row per command number, with the
// operations that the walk's dispatchers call.
#include "lib/tool/toolwalk.h"

#include "lib/basic.h"
#include "lib/coi/coi.h"
#include "lib/keymap.h"
#include "lib/output.h"
#include "lib/result.h"
#include "lib/tool/filelisting.h"
#include "lib/tool/filterrun.h"
#include "lib/tool/freeze.h"
#include "lib/tool/hexdump.h"
#include "lib/tool/md5list.h"
#include "lib/tool/patternsearch.h"
#include "lib/tool/reflist.h"
#include "lib/tool/replace.h"
#include "lib/tool/runcommand.h"
#include "lib/tool/textfiles.h"

// ---- operations ------------------------------------------------------------------------

static int md5Step(WalkStepInput& step) { return writeMd5Line(step.entry); }
static int snapTargetStep(WalkStepInput& step) { return addSnapTarget(step.entry->getName()); }
static int refSourceStep(WalkStepInput& step) { return addRefSource(step.entry->getName()); }
static int refTargetStep(WalkStepInput& step) { return addRefTarget(step.entry); }
static int hexdumpStep(WalkStepInput& step) { return hexdumpFile(step.entry->getName(), nullptr, 0); }
static int replaceStep(WalkStepInput& step) { return replaceInFile(step.entry); }
static int replaceInMemoryStep(WalkStepInput& step) { return replaceInFileInMemory(step.entry); }

// A -to template that gives one name to two files of a walk would have the
// second output replace the first: the first is kept, the second file's
// step is refused with a warning (and once per walk the hint how to mean
// it). Under -nowarn the user said so: the step runs. RESULT_DONE when the
// name is the walk's first use of it.
static int32_t claimOutputName(WalkStepInput& step, const char* name) {
  if (!step.walk) return RESULT_DONE;
  KeyMap& used = step.walk->outputNames;
  if (!used.isSet(name)) return used.put(name, nullptr);
  if (globalOptions.noWarnings) return RESULT_DONE;
  reportWarning("same output used twice: %s\n", name);
  if (!step.walk->outputTwiceHintGiven) {
    step.walk->outputTwiceHintGiven = 1;
    reportWarning("[nopre] specify -tofile filename or -nowarn to avoid this warning.\n");
  }
  return RESULT_REPORTED;
}

// The output name of -to (placeholders filled) or -tofile (as given) in
// buffer; null when neither was given. *outFailed after a reported error,
// or when the name was given to another file of the walk already.
static const char* outputNameOf(WalkStepInput& step, char* buffer, bool* outFailed) {
  *outFailed = false;
  const char* target = globalOptions.outputTarget;
  if (!target || !target[0]) return nullptr;
  if (globalOptions.outputToFile) return target;
  if (expandPlaceholders(buffer, step.entry, target, "to") == RESULT_REPORTED ||
      claimOutputName(step, buffer) != RESULT_DONE) {
    *outFailed = true;
    return nullptr;
  }
  return buffer;
}

// The filter writes to the output name, else back into the file.
static int filterStep(WalkStepInput& step) {
  char buffer[RUN_COMMAND_SIZE];
  bool failed = false;
  const char* outputName = outputNameOf(step, buffer, &failed);
  return failed ? RESULT_REPORTED : filterFileStep(step.entry, outputName);
}

static int detabStep(WalkStepInput& step) {
  char buffer[RUN_COMMAND_SIZE];
  bool failed = false;
  const char* outputName = outputNameOf(step, buffer, &failed);
  return failed ? RESULT_REPORTED : detabFile(step.entry->getName(), outputName);
}

static int lineEndStep(WalkStepInput& step) {
  char buffer[RUN_COMMAND_SIZE];
  bool failed = false;
  const char* outputName = outputNameOf(step, buffer, &failed);
  return failed ? RESULT_REPORTED : convertLineEnds(step.entry->getName(), outputName);
}

static int entabStep(WalkStepInput& step) { return entabFile(step.entry->getName()); }
static int tabScanStep(WalkStepInput& step) { return scanFileForTabs(step.entry->getName(), step.entry->getRoot(true)); }
static int deleteFileStep(WalkStepInput& step) { return deleteFile(step.entry->getName()); }
static int deleteDirStep(WalkStepInput& step) {
  return deleteDirIfEmpty(step.entry->getName(), step.counters ? step.counters->files : 0);
}
static int patternStep(WalkStepInput& step) { return findPatternsInFile(step.entry); }
static int patternDirStep(WalkStepInput& step) { return patternScanProgress(step.entry->getName()); }
static int aliasStep(WalkStepInput& step) { return listAliasBatch(step.entry->getName(), nullptr); }
static int versionStep(WalkStepInput& step) { return printVersionRecord(step.entry); }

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
  if (claimOutputName(step, outputName) != RESULT_DONE) return RESULT_REPORTED;
  return runCommandOnFile(step.entry, outputName);
}

// The run command treats directories only under -justdirs.
static int runDirStep(WalkStepInput& step) { return globalOptions.justDirs ? runCommandOnDir(step.entry) : 0; }

// ---- the table ----------------------------------------------------------------------------

static const WalkCommandRow toolCommands[] = {
    {WALK_MD5_LIST, md5Step, nullptr, "writeMd5Line", "-"},
    {WALK_DETAB, detabStep, nullptr, "detabFile", "-"},
    {WALK_ENTAB, entabStep, nullptr, "entabFile", "-"},
    {WALK_SNAP_TARGETS, snapTargetStep, nullptr, "addSnapTarget", "-"},
    {WALK_LIST, listFileStep, listDirStep, "listFileEntry", "listDirSize"},
    {WALK_PATTERN_SEARCH, patternStep, patternDirStep, "findPatternsInFile", "patternScanProgress"},
    {WALK_FREEZE, freezeFile, freezeDir, "freezeFile", "freezeDir"},
    {WALK_RUN, runFileStep, runDirStep, "runCommandOnFile", "runCommandOnDir"},
    {WALK_LINE_ENDS, lineEndStep, nullptr, "convertLineEnds", "-"},
    {WALK_REF_SOURCES, refSourceStep, nullptr, "addRefSource", "-"},
    {WALK_REF_TARGETS, refTargetStep, nullptr, "addRefTarget", "-"},
    {WALK_HEXDUMP, hexdumpStep, nullptr, "hexdumpFile", "-"},
    {WALK_ALIAS_BATCH, aliasStep, nullptr, "listAliasBatch", "-"},
    {WALK_REPLACE, replaceStep, nullptr, "replaceInFile", "-"},
    {WALK_REPLACE_IN_MEMORY, replaceInMemoryStep, nullptr, "replaceInFileInMemory", "-"},
    {WALK_TAB_SCAN, tabScanStep, nullptr, "scanFileForTabs", "-"},
    {WALK_FILTER, filterStep, nullptr, "filterFile", "-"},
    {WALK_DELETE, deleteFileStep, deleteDirStep, "deleteFile", "deleteDirIfEmpty"},
    {WALK_VERSION_RECORD, versionStep, nullptr, "printVersionRecord", "-"},
};

// The file tool's output: every call as the walk does it on its own.
static WalkSink toolWalkSink;
FileWalk toolWalk(toolWalkSink);

void installToolWalkCommands() {
  toolCommandTable = toolCommands;
  toolCommandCount = (int32_t)(sizeof(toolCommands) / sizeof(toolCommands[0]));
}
