// The walk steps of the file-tool commands, handed to the walk through its
// tool hooks.
#include "lib/tool/toolwalk.h"

#include "lib/coi/coi.h"
#include "lib/result.h"
#include "lib/tool/filelisting.h"
#include "lib/tool/hexdump.h"
#include "lib/tool/md5list.h"
#include "lib/tool/reflist.h"
#include "lib/tool/replace.h"
#include "lib/tool/runcommand.h"

// The list command's running totals of the current directory and tree.
static num listDirBytes = 0;
static num listDirNewest = 0;
static num listTreeNewest = 0;

static int32_t stepDepth() { return walkStepPlace.depth; }

static int hexdumpStep(Coi* file) { return hexdumpFile(file->getName(), nullptr, 0); }
static int replaceStep(Coi* file) { return replaceInFile(file); }
static int replaceInMemoryStep(Coi* file) { return replaceInFileInMemory(file); }
static int md5Step(Coi* file) { return writeMd5Line(file); }
static int snapTargetStep(Coi* file) { return addSnapTarget(file->getName()); }
static int refSourceStep(Coi* file) { return addRefSource(file->getName()); }
static int refTargetStep(Coi* file) { return addRefTarget(file); }

static int listFileStep(Coi* file) {
  return listFileEntry(file, stepDepth(), &listDirBytes, &listDirNewest, &listTreeNewest, 0);
}

static int listDirStep(Coi* dir) {
  const WalkCounters* below = walkStepPlace.counters;
  int result = listDirSize(dir, stepDepth(), below ? below->files : 0, below ? below->bytes : 0);
  listDirBytes = 0;
  listDirNewest = 0;
  return result;
}

// The output name of -to (placeholders filled) or -tofile (as given).
static int runFileStep(Coi* file) {
  const char* target = globalOptions.outputTarget;
  if (!target || !target[0]) return runCommandOnFile(file, nullptr);
  if (globalOptions.outputToFile) return runCommandOnFile(file, target);
  char outputName[RUN_COMMAND_SIZE];
  if (expandPlaceholders(outputName, file, target, "to") == RESULT_REPORTED) return RESULT_REPORTED;
  return runCommandOnFile(file, outputName);
}

static int runDirStep(Coi* dir) { return globalOptions.justDirs ? runCommandOnDir(dir) : 0; }

static WalkStep toolStepFor(WalkCommand command) {
  switch (command) {
    case WALK_MD5_LIST: return md5Step;
    case WALK_SNAP_TARGETS: return snapTargetStep;
    case WALK_LIST: return listFileStep;
    case WALK_RUN: return runFileStep;
    case WALK_REF_SOURCES: return refSourceStep;
    case WALK_REF_TARGETS: return refTargetStep;
    case WALK_HEXDUMP: return hexdumpStep;
    case WALK_REPLACE: return replaceStep;
    case WALK_REPLACE_IN_MEMORY: return replaceInMemoryStep;
    default: return nullptr;
  }
}

static WalkStep toolDirStepFor(WalkCommand command) {
  switch (command) {
    case WALK_LIST: return listDirStep;
    case WALK_RUN: return runDirStep;
    default: return nullptr;
  }
}

void installToolWalkCommands() {
  toolWalkStepHook = toolStepFor;
  toolWalkDirStepHook = toolDirStepFor;
}
