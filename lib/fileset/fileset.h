// The file set: the selection that the "-dir ... -file ..." grammar builds and
// the tree walk consumes. It holds root directories and, in layers, the
// directory masks and file masks that apply below them; every root belongs to
// the layer that was current when it was added.
//
// The one idea: three named Arrays. RootDirs has one column per root (row 0
// its path, row 1 its command code, row 2 its layer); DirMasks and FileMasks
// have one row per layer. Selecting a root makes its layer the current row of
// both mask Arrays, which is where the mask tests read.
//
// Also here: mask normalisation (an extension mask ".txt" is stored as ".txt\",
// which the mask tests read as the end of a name) and the per-layer sequence
// rules of file masks ("-all" once, positive masks before exclusions).
#pragma once

#include <cstdint>

#include "lib/tables.h"

// ---- limits ------------------------------------------------------------------------

const int FILESET_SCRATCH_SIZE = 4106;   // bytes of the work buffer
const int ROOT_PATH_LIMIT = 4096;        // characters of a root path
const int MASK_TEXT_LIMIT = 4086;        // characters of a normalised mask
const int INFO_TEXT_LIMIT = 3996;        // characters of getInfoText's mask lists

// Command codes of roots.
const int32_t ROOT_COMMAND_NONE = 0;
const int32_t ROOT_COMMAND_COPY = 1;
const int32_t ROOT_COMMAND_ZIP = 2;

// Rows of RootDirs.
const int32_t ROOT_ROW_PATH = 0;
const int32_t ROOT_ROW_COMMAND = 1;
const int32_t ROOT_ROW_LAYER = 2;

// Kinds of getInfoText.
const int INFO_ROOT = 1;
const int INFO_DIR_MASKS = 2;
const int INFO_FILE_MASKS = 3;

// Selects the wording of two sequence warnings (the viewer sets it to 1).
extern uint8_t maskMessageMode;

// Receives the lines of FileSet::reportTrees: kind 1..6 and the text.
typedef void (*TreeReportCallback)(int32_t kind, const char* text);

// Invariants: RootDirs rows 0 and 2 have the same length (row 1 may be
// shorter: a root without an entry has command code 0); the row number of a
// layer in DirMasks and FileMasks is its index; currentLayer is -1 exactly
// while no layer has begun.
struct FileSet {
  Array RootDirs;    // per root: path (row 0), command code (row 1), layer (row 2)
  Array DirMasks;    // one row per layer: its directory masks
  Array FileMasks;   // one row per layer: its file masks
  int32_t currentRoot;    // the selected root
  int32_t currentLayer;   // layer that masks go to and the selected root uses; -1 none
  char scratch[FILESET_SCRATCH_SIZE];   // normalised paths and masks, the info text
  int32_t allGiven, positiveGiven, negativeGiven;   // file-mask sequence of the current layer

  FileSet();
  FileSet(const FileSet&) = delete;
  FileSet& operator=(const FileSet&) = delete;

  void reset();
  void release();

  // Building. Each returns 0 or 9 (reported).
  [[nodiscard]] int32_t beginLayer(bool withCommandEntry);
  [[nodiscard]] int32_t addRoot(const char* path, bool keepCommandCodes);
  [[nodiscard]] int32_t setCommandForRoots(int32_t code);
  [[nodiscard]] int32_t addDirMask(const char* mask);
  [[nodiscard]] int32_t addFileMask(const char* mask);
  [[nodiscard]] int32_t autocomplete(int flags);   // bit 0: "*" for layers without file masks; bit 1: root "."
  [[nodiscard]] int32_t checkLayerSequence();
  void rewind();

  // Queries.
  int32_t getRootCount();
  bool hasRoot(int32_t index);
  const char* selectRoot(int32_t index);
  const char* getCurrentRoot(bool nullWanted);
  const char* getRootPath();
  int32_t getRootCommand();
  int32_t getRootLayer(int32_t index);
  const char* getFirstFileMask();
  bool hasRealFileMask();
  Array& getDirMasks() { return DirMasks; }
  Array& getFileMasks() { return FileMasks; }

  // Text outputs.
  const char* getInfoText(int kind);
  void reportTrees(TreeReportCallback callback);
  void dump();

  // Internal: RootDirs has its three rows. 0 or 9.
  [[nodiscard]] int32_t ensureRootRows();
  // Internal: the mask normalised into scratch; null (reported) when too long.
  const char* normaliseMask(const char* mask, bool directoryMask);
  // Internal: the masks of a layer, each followed by a blank, "*" left out
  // unless keepStars; at most limit characters.
  void joinMasks(Array& masks, int32_t layer, bool keepStars, char* out, int32_t limit);
};

extern FileSet fileSet;

// Relative to root, or without one to the file set's current root (the path
// itself while the file set has none); null (reported) when a root is set but
// has no path.
const char* getRelativePath(const char* path, const char* root);
