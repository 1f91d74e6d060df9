// The file set: roots, layers and masks (see fileset.h).
#include "lib/fileset/fileset.h"

#include <cstdio>
#include <cstring>

#include "lib/basic.h"
#include "lib/coi/coi.h"
#include "lib/fileset/dirparams.h"
#include "lib/output.h"
#include "lib/paths.h"
#include "lib/result.h"

// Holds which directories to walk and which masks apply in them. RootDirs keeps parallel rows in
// which one index stands for one root: its path, its layer and its command code. DirMasks and
// FileMasks keep one row per layer under the same row number, so several roots can share a layer's
// masks. Building runs through beginLayer, addRoot and the mask methods, after which autocomplete
// fills gaps and checkLayerSequence verifies that layers have roots. For reading, selectRoot sets
// currentRoot, currentLayer and the current mask rows, on which the mask and path queries then
// rely. The scratch buffer is shared by building and by getInfoText, so a text returned from it
// lasts until the next use.
FileSet fileSet;
// Chooses the warnings of addFileMask: nonzero words a late "*" as a wrong sequence and silences
// the warning about a mask that follows "*".
uint8_t maskMessageMode = 0;

static bool debugOn() { return globalOptions.debug != 0; }

// ---- life ------------------------------------------------------------------------------

FileSet::FileSet()
    : RootDirs("RootDirs"), DirMasks("DirMasks"), FileMasks("FileMasks"), currentRoot(0), currentLayer(-1),
      allGiven(0), positiveGiven(0), negativeGiven(0) {
  scratch[0] = '\0';
}

void FileSet::reset() {
  currentRoot = 0;
  // -1 means that no layer exists yet; the next root or mask then begins one by itself.
  currentLayer = -1;
  allGiven = positiveGiven = negativeGiven = 0;
  RootDirs.reset();
  DirMasks.reset();
  FileMasks.reset();
  scratch[0] = '\0';
}

// The work buffer is part of the record, so releasing it is a reset.
void FileSet::release() { reset(); }

// ---- building --------------------------------------------------------------------------

int32_t FileSet::ensureRootRows() {
  // The rows for path, layer and command must all exist before any of them is measured or appended
  // to. Once there are three, the call does nothing.
  while (RootDirs.rowCount < 3)
    if (RootDirs.addRow(__LINE__)) return RESULT_REPORTED;
  return RESULT_DONE;
}

// Makes row `row` of the Array exist and current.
static int32_t makeRowCurrent(Array& array, int32_t row) {
  while (array.rowCount <= row)
    if (array.addRow(__LINE__)) return RESULT_REPORTED;
  return array.setRow(row, __LINE__);
}

int32_t FileSet::beginLayer(bool withCommandEntry) {
  // These flags describe the file masks of one layer, so each new layer may start again with "*"
  // or a positive mask.
  allGiven = positiveGiven = negativeGiven = 0;
  if (ensureRootRows()) return RESULT_REPORTED;
  // The new layer follows the last one; a first layer takes row 0 even when a
  // query has made that (empty) row already.
  int32_t layer = currentLayer < 0 ? 0 : DirMasks.rowCount;
  // Both arrays get the same row and make it current. The mask methods append to the current row,
  // so this also directs the masks that follow into the new layer.
  if (makeRowCurrent(DirMasks, layer) || makeRowCurrent(FileMasks, layer)) return RESULT_REPORTED;
  currentLayer = layer;
  if (withCommandEntry && RootDirs.addLongToRow(ROOT_ROW_COMMAND, ROOT_COMMAND_NONE, __LINE__)) return RESULT_REPORTED;
  return RESULT_DONE;
}

// Appends a root that refers to the current layer, beginning a layer if there is none. With
// keepCommandCodes the roots still lacking a command code are left open, so that a later
// setCommandForRoots can give them one.
int32_t FileSet::addRoot(const char* path, bool keepCommandCodes) {
  if (debugOn())
    printf("] add root dir: %s, referencing layer: %d [tline %d]\n", path, (int)currentLayer, __LINE__);
  size_t length = strlen(path);
  if (length > (size_t)ROOT_PATH_LIMIT)
    return reportError("directory name too long (%d characters, at most %d): %.80s...\n", (int)length,
                       ROOT_PATH_LIMIT, path) + RESULT_REPORTED;
  copyString(scratch, path, ROOT_PATH_LIMIT + 1);
  // A drive root such as C:\ keeps its backslash, and so does "\" itself:
  // without it the root of the drive would become the current directory.
  bool driveRoot = length == 3 && scratch[1] == ':';
  if (length > 1 && scratch[length - 1] == '\\' && !driveRoot) scratch[length - 1] = '\0';
  if (ensureRootRows()) return RESULT_REPORTED;
  if (currentLayer < 0) {
    if (debugOn()) printf("] impl. create first fileset layer\n");
    if (beginLayer(true)) return RESULT_REPORTED;
  }
  // The command row may lag behind the path row. The first root gets its entry from beginLayer; a
  // second leaves 2 paths and 1 code, and adding a third first pads the codes to 2.
  if (!keepCommandCodes) {
    while (RootDirs.getRowSize(ROOT_ROW_COMMAND) < RootDirs.getRowSize(ROOT_ROW_PATH))
      if (RootDirs.addLongToRow(ROOT_ROW_COMMAND, ROOT_COMMAND_NONE, __LINE__)) return RESULT_REPORTED;
  }
  // Path and layer are appended as a pair, so the layer row must not be shorter beforehand, or the
  // new layer number would land at the index of an earlier root.
  if (RootDirs.getRowSize(ROOT_ROW_LAYER) < RootDirs.getRowSize(ROOT_ROW_PATH))
    return reportError("internal #20\n") + RESULT_REPORTED;
  if (RootDirs.addStringToRow(ROOT_ROW_PATH, scratch)) return RESULT_REPORTED;
  if (RootDirs.addLongToRow(ROOT_ROW_LAYER, currentLayer, __LINE__)) return RESULT_REPORTED;
  return RESULT_DONE;
}

// Gives the code to the roots that have none yet; entries already in the command row keep theirs.
int32_t FileSet::setCommandForRoots(int32_t code) {
  if (ensureRootRows()) return RESULT_REPORTED;
  while (RootDirs.getRowSize(ROOT_ROW_COMMAND) < RootDirs.getRowSize(ROOT_ROW_PATH))
    if (RootDirs.addLongToRow(ROOT_ROW_COMMAND, code, __LINE__)) return RESULT_REPORTED;
  return RESULT_DONE;
}

// Returns the mask in scratch, with a backslash appended when it is an extension, or null
// (reported) when it is too long. ".cpp" becomes ".cpp\", while "main.cpp" stays as it is. The
// result must be stored before scratch is used again.
const char* FileSet::normaliseMask(const char* mask, bool directoryMask) {
  size_t length = strlen(mask);
  // The limit leaves one character spare for the backslash that may be appended below.
  if (length + 1 > (size_t)MASK_TEXT_LIMIT) {
    reportError("mask too long (%d characters, at most %d): %.80s...\n", (int)length, MASK_TEXT_LIMIT - 1, mask);
    return nullptr;
  }
  copyString(scratch, mask, MASK_TEXT_LIMIT + 1);
  // "*.ext" counts as an extension for directory masks alone; as a file mask it stays a plain
  // wildcard.
  bool extension = mask[0] == '.' || (mask[0] == exclusionChar && mask[0] && mask[1] == '.') ||
                   (directoryMask && mask[0] == '*' && mask[1] == '.');
  if (extension && length > 0 && mask[length - 1] != '\\') {
    scratch[length] = '\\';
    scratch[length + 1] = '\0';
  }
  return scratch;
}

int32_t FileSet::addDirMask(const char* mask) {
  if (ensureRootRows()) return RESULT_REPORTED;
  // A mask may come before any root. The layer is then begun without a command entry, since no
  // root goes with it yet.
  if (currentLayer < 0 && beginLayer(false)) return RESULT_REPORTED;
  const char* normalised = normaliseMask(mask, true);
  if (!normalised) return RESULT_REPORTED;
  return DirMasks.addStringToCurrentRow(normalised);
}

// Enforces the order within a layer: "*" first, then positive masks, then exclusions. Anything but
// another exclusion after an exclusion is an error, as is a second "*"; "*" after a positive mask
// gives a warning and is still added.
int32_t FileSet::addFileMask(const char* mask) {
  if (ensureRootRows()) return RESULT_REPORTED;
  if (currentLayer < 0 && beginLayer(false)) return RESULT_REPORTED;
  const char* normalised = normaliseMask(mask, false);
  if (!normalised) return RESULT_REPORTED;
  const char* wrongSequence = "wrong sequence: negative file pattern already given, specify \"%s\" before this.\n";
  // Tested before the exclusion character, so "-all" keeps its meaning even if that character is
  // '-'.
  if (strcmp(normalised, "-all") == 0 || strcmp(normalised, "*") == 0) {
    if (allGiven) return reportError("-all or %s supplied multiple times.\n", "*") + RESULT_REPORTED;
    if (positiveGiven) {
      if (maskMessageMode)
        reportWarning("wrong sequence: positive file pattern already given, specify \"%s\" before this.\n", mask);
      else
        reportWarning("positive file pattern already given, \"%s\" is unexpected.\n", mask);
    }
    if (negativeGiven) return reportError(wrongSequence, mask) + RESULT_REPORTED;
    allGiven = 1;
    return FileMasks.addStringToCurrentRow("*");
  }
  if (normalised[0] == exclusionChar) {
    // An exclusion alone selects every file except the excluded ones.
    if (!allGiven && !positiveGiven && !negativeGiven && FileMasks.addStringToCurrentRow("*")) return RESULT_REPORTED;
    // Set after the test above, so a second exclusion adds no further "*". With '!' as
    // exclusionChar, "!.obj" and "!.lib" give the row "*", "!.obj\", "!.lib\".
    negativeGiven = 1;
    return FileMasks.addStringToCurrentRow(normalised);
  }
  if (allGiven && !maskMessageMode) reportWarning("-all or * already given, \"%s\" has no effect.\n", mask);
  if (negativeGiven) return reportError(wrongSequence, mask) + RESULT_REPORTED;
  positiveGiven = 1;
  return FileMasks.addStringToCurrentRow(normalised);
}

// Bit 1 gives "*" to the layers without file masks, bit 2 adds "." when there is no root at all.
int32_t FileSet::autocomplete(int flags) {
  if (debugOn()) printf("] autocomplete %d:\n", flags);
  if (flags & 1) {
    for (int32_t layer = 0; layer < FileMasks.rowCount; layer++) {
      if (FileMasks.setRow(layer, __LINE__)) return RESULT_REPORTED;
      if (FileMasks.getCurrentRowSize() == 0) {
        if (FileMasks.addStringToCurrentRow("*")) return RESULT_REPORTED;
        if (debugOn()) printf("]  yes, at layer %d\n", (int)layer);
      }
    }
    // The loop moved the current row, so it is put back; otherwise later masks would go into the
    // last layer visited.
    if (currentLayer >= 0 && FileMasks.setRow(currentLayer, __LINE__)) return RESULT_REPORTED;
  }
  if ((flags & 2) && getRootCount() == 0) {
    if (debugOn()) printf("] adding dir .\n");
    if (addRoot(".", false)) return RESULT_REPORTED;
  }
  return RESULT_DONE;
}

// Counts the roots of each layer and reports every layer that has none, except layer 0 after -any.
// With two layers and both roots in layer 0 the counts are 2 and 0, and layer 1 is reported.
int32_t FileSet::checkLayerSequence() {
  int32_t layers = DirMasks.rowCount;
  int32_t roots = getRootCount();
  int32_t result = 0;
  LongTable rootsPerLayer;
  for (int32_t layer = 0; layer < layers; layer++)
    if (rootsPerLayer.addEntry(0)) return RESULT_REPORTED;
  for (int32_t root = 0; root < roots; root++) {
    int32_t layer = getRootLayer(root);
    // The layer number is used as an index into the counts, so a bad one must end the loop before
    // it is used.
    if (layer < 0 || layer >= layers) {
      reportError("internal #1515160 %d\n", (int)layer);
      result = RESULT_REPORTED;
      break;
    }
    rootsPerLayer.values[layer]++;
  }
  for (int32_t layer = 0; layer < layers; layer++) {
    if (rootsPerLayer.values[layer] > 0 || (layer == 0 && dirParams.anyGiven)) continue;
    reportError("wrong -dir and -file sequence (%d)\n", (int)layer);
    reportNote("specify -dir ... before -file\n");
    result = RESULT_REPORTED;
  }
  return result;
}

// Row 0 of a filled array always exists, so these cannot fail.
void FileSet::rewind() {
  // Moves the rows of the arrays only; currentRoot and currentLayer keep their values until
  // selectRoot is called.
  if (RootDirs.rowCount > 0) (void)RootDirs.setRow(0, __LINE__);
  if (DirMasks.rowCount > 0) (void)DirMasks.setRow(0, __LINE__);
  if (FileMasks.rowCount > 0) (void)FileMasks.setRow(0, __LINE__);
}

// ---- queries ---------------------------------------------------------------------------

int32_t FileSet::getRootCount() { return RootDirs.rowCount > 0 ? RootDirs.getRowSize(ROOT_ROW_PATH) : 0; }


bool FileSet::hasRoot(int32_t index) { return index >= 0 && index < getRootCount(); }

int32_t FileSet::getRootLayer(int32_t index) {
  // -1 stands for "no such root" as well as for a root without a layer entry, so callers must test
  // it before using it as a row.
  if (!hasRoot(index) || index >= RootDirs.getRowSize(ROOT_ROW_LAYER)) return -1;
  return RootDirs.getLongAt(ROOT_ROW_LAYER, index, __LINE__);
}

const char* FileSet::selectRoot(int32_t index) {
  if (debugOn()) printf("] select root %d\n", (int)index);
  // Set even for a bad index, because getRootPath reports on currentRoot. currentLayer and the
  // mask rows then stay with the previous selection.
  currentRoot = index;
  if (!hasRoot(index)) return getRootPath();   // reports the bad root
  currentLayer = getRootLayer(index);
  // The root exists, so its rows do; a layer the arrays lack is reported by
  // setRow, and the root's path is still the answer.
  (void)RootDirs.setRow(0, __LINE__);
  if (debugOn()) printf("]  select layer %d\n", (int)currentLayer);
  (void)DirMasks.setRow(currentLayer, __LINE__);
  (void)FileMasks.setRow(currentLayer, __LINE__);
  return getRootPath();
}

const char* FileSet::getCurrentRoot(bool nullWanted) {
  // Asks without a message, unlike getRootPath; nullWanted lets the caller tell a missing root
  // from an empty path.
  if (!hasRoot(currentRoot)) return nullWanted ? nullptr : "";
  return RootDirs.getStringAt(ROOT_ROW_PATH, currentRoot);
}

const char* FileSet::getRootPath() {
  if (!hasRoot(currentRoot)) {
    if (RootDirs.rowCount > 0) RootDirs.getStringAt(ROOT_ROW_PATH, currentRoot);   // the Array's message
    return "";
  }
  const char* path = RootDirs.getStringAt(ROOT_ROW_PATH, currentRoot);
  return path ? path : "";
}

int32_t FileSet::getRootCommand() {
  // The command row can be shorter than the path row, so a root without an entry counts as having
  // no command.
  if (!hasRoot(currentRoot) || currentRoot >= RootDirs.getRowSize(ROOT_ROW_COMMAND)) return ROOT_COMMAND_NONE;
  return RootDirs.getLongAt(ROOT_ROW_COMMAND, currentRoot, __LINE__);
}

const char* FileSet::getFirstFileMask() {
  // A layer without file masks accepts every file, hence "*". The row read here is the current
  // one, so selectRoot must have run for the root in question.
  if (currentLayer < 0 || FileMasks.getCurrentRowSize() == 0) return "*";
  const char* mask = FileMasks.getString(0);
  return mask ? mask : "*";
}

bool FileSet::hasRealFileMask() {
  if (currentLayer < 0) return false;
  int32_t count = FileMasks.getCurrentRowSize();
  for (int32_t i = 0; i < count; i++) {
    const char* mask = FileMasks.getString(i);
    // Exclusions count as real masks too: the row "*", "!.obj\" gives true, the row "*" alone
    // false.
    if (mask && strcmp(mask, "*") != 0) return true;
  }
  return false;
}

// ---- text outputs ----------------------------------------------------------------------

void FileSet::joinMasks(Array& masks, int32_t layer, bool keepStars, char* out, int32_t limit) {
  // Emptied first, so a layer that does not exist yields an empty text. Each mask is followed by a
  // blank, the last one included, and out needs room for limit + 1 characters.
  out[0] = '\0';
  if (layer < 0 || layer >= masks.rowCount) return;
  int32_t count = masks.getRowSize(layer);
  size_t used = 0;
  for (int32_t i = 0; i < count && used <= (size_t)limit; i++) {
    const char* mask = masks.getStringAt(layer, i);
    if (!mask || (!keepStars && strcmp(mask, "*") == 0)) continue;
    appendFormat(out, limit + 1, "%s ", mask);
    used = strlen(out);
  }
}

// Describes the root chosen by selectRoot. Without a valid root or layer, or for an unknown kind,
// the text is empty.
const char* FileSet::getInfoText(int kind) {
  scratch[0] = '\0';
  if (!hasRoot(currentRoot) || currentLayer < 0) return scratch;
  switch (kind) {
    case INFO_ROOT:
      copyString(scratch, getRootPath(), sizeof(scratch));
      break;
    case INFO_DIR_MASKS:
      joinMasks(DirMasks, currentLayer, false, scratch, INFO_TEXT_LIMIT);
      break;
    case INFO_FILE_MASKS:
      joinMasks(FileMasks, currentLayer, false, scratch, INFO_TEXT_LIMIT);
      break;
    default:
      break;
  }
  return scratch;
}

// Calls back per root with a line kind and a text: 1 heading, 2 path, 3 and 4 directory masks, 5
// and 6 file masks. Kinds 4 and 6 are left out when there are no masks, so a root with file masks
// alone gives 1, 2, 3, 5, 6. The line buffer is reused, so the callback must take what it needs
// before returning.
void FileSet::reportTrees(TreeReportCallback callback) {
  char line[FILESET_SCRATCH_SIZE];
  int32_t roots = getRootCount();
  for (int32_t root = 0; root < roots; root++) {
    snprintf(line, sizeof(line), "directory tree %d:", (int)root + 1);
    callback(1, line);
    const char* path = RootDirs.getStringAt(ROOT_ROW_PATH, root);
    callback(2, path ? path : "");
    int32_t layer = getRootLayer(root);
    // The layer is looked up for each root, so the current selection is not disturbed. A missing
    // layer counts as having no masks.
    int32_t dirCount = layer >= 0 && layer < DirMasks.rowCount ? DirMasks.getRowSize(layer) : 0;
    int32_t fileCount = layer >= 0 && layer < FileMasks.rowCount ? FileMasks.getRowSize(layer) : 0;
    if (dirCount > 0) {
      snprintf(line, sizeof(line), "... uses %d dir masks:", (int)dirCount);
      callback(3, line);
      joinMasks(DirMasks, layer, true, line, INFO_TEXT_LIMIT);
      callback(4, line);
    } else {
      callback(3, "... uses no dir masks.");
    }
    if (fileCount > 0) {
      snprintf(line, sizeof(line), "... uses %d file masks:", (int)fileCount);
      callback(5, line);
      joinMasks(FileMasks, layer, true, line, INFO_TEXT_LIMIT);
      callback(6, line);
    } else {
      callback(5, "... uses no file masks.");
    }
  }
}

void FileSet::dump() {
  printf("=== fileset begin ===\n");
  int32_t roots = getRootCount();
  for (int32_t root = 0; root < roots; root++) {
    int32_t command = root < RootDirs.getRowSize(ROOT_ROW_COMMAND)
                          ? RootDirs.getLongAt(ROOT_ROW_COMMAND, root, __LINE__)
                          : ROOT_COMMAND_NONE;
    printf("] ROOT %s -> layer %d, cmd %d\n", RootDirs.getStringAt(ROOT_ROW_PATH, root), (int)getRootLayer(root),
           (int)command);
  }
  // Walks the layers by themselves and not through the roots, so a layer without any root shows up
  // too.
  for (int32_t layer = 0; layer < DirMasks.rowCount; layer++) {
    printf("] layer %d:\n", (int)layer);
    printf("]  dmsk:\n");
    for (int32_t i = 0; i < DirMasks.getRowSize(layer); i++) printf("]   %s\n", DirMasks.getStringAt(layer, i));
    printf("]  fmsk:\n]   ");
    if (layer < FileMasks.rowCount)
      for (int32_t i = 0; i < FileMasks.getRowSize(layer); i++) printf("%s, ", FileMasks.getStringAt(layer, i));
    printf("\n");
  }
  printf("=== fileset end ===\n");
}

// Uses the given root, or else the one selected in fileSet; without any roots the path comes back
// unchanged. The result is null, with a message, when roots exist but the selected one is out of
// range or empty.
const char* getRelativePath(const char* path, const char* root) {
  if (root) return pathRelativeTo(root, path);
  if (fileSet.getRootCount() == 0) return path;
  const char* rootPath = fileSet.getRootPath();
  if (!rootPath || !*rootPath) {
    reportError("internal 812063\n");
    return nullptr;
  }
  return pathRelativeTo(rootPath, path);
}
