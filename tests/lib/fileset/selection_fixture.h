// Helpers of the file-selection tests: a clean library state per test, a
// temporary working directory with a few folders, and the file set written
// out as one line of text so a table of cases can compare whole selections.
#pragma once

#include <gtest/gtest.h>

#include <filesystem>
#include <string>

#include "lib/basic.h"
#include "lib/coi/libfixtures.h"
#include "lib/fileset/chain.h"
#include "lib/fileset/dirparams.h"
#include "lib/fileset/fileset.h"
#include "lib/genopts.h"

// Every global the selection code reads, back to its default.
inline void resetSelectionState() {
  resetFileSelection();
  globalOptions.init();
  localOptions.init();
  resetGeneralOptionGlobals();
  commandChain.reset();
  maskMessageMode = 0;
  dirParams.allTokensAbsolute = dirParams.anyGiven = dirParams.positiveDirMaskGiven = rootImpliedByPlusMask = 0;
  patternWords.reset();
  addBinExtensions.reset();
}

// The file set as text: per layer "roots=... dirs=... files=...", layers
// joined by " | ", then " explicit=..." when names were given one by one.
inline std::string describeSelection() {
  std::string out;
  FileSet& set = fileSet;
  int32_t layers = set.DirMasks.rowCount;
  if (set.currentLayer < 0) layers = 0;
  for (int32_t layer = 0; layer < layers; layer++) {
    if (layer > 0) out += " | ";
    std::string roots, dirs, files;
    for (int32_t root = 0; root < set.getRootCount(); root++)
      if (set.getRootLayer(root) == layer) roots += (roots.empty() ? "" : ",") + std::string(set.RootDirs.getStringAt(0, root));
    for (int32_t i = 0; i < set.DirMasks.getRowSize(layer); i++)
      dirs += (dirs.empty() ? "" : ",") + std::string(set.DirMasks.getStringAt(layer, i));
    if (layer < set.FileMasks.rowCount)
      for (int32_t i = 0; i < set.FileMasks.getRowSize(layer); i++)
        files += (files.empty() ? "" : ",") + std::string(set.FileMasks.getStringAt(layer, i));
    out += "roots=" + roots + " dirs=" + dirs + " files=" + files;
  }
  if (explicitFileList.getCount() > 0) {
    out += out.empty() ? "explicit=" : " explicit=";
    for (int32_t i = 0; i < explicitFileList.getCount(); i++)
      out += (i ? "," : "") + std::string(explicitFileList.getEntry(i, __LINE__)->getName());
  }
  return out;
}

// Every message as "kind:text" without its line end, joined by "|".
inline std::string joinMessages(const LibraryMessages& captured) {
  std::string out;
  for (const LibraryMessages::Message& m : captured.messages) {
    std::string text = m.text;
    if (!text.empty() && text.back() == '\n') text.pop_back();
    out += (out.empty() ? "" : "|") + std::to_string(m.kind) + ":" + text;
  }
  return out;
}

// A temporary folder that is the working directory while the object lives.
struct WorkingFolder {
  TempDir dir;
  std::filesystem::path saved;
  WorkingFolder() : saved(std::filesystem::current_path()) { std::filesystem::current_path(dir.path); }
  ~WorkingFolder() { std::filesystem::current_path(saved); }
  void makeDir(const std::string& name) const { std::filesystem::create_directories(dir.file(name)); }
  std::string write(const std::string& name, const std::string& content) const { return dir.write(name, content); }
};

// A test of the selection code: clean state before and after.
class SelectionTest : public ::testing::Test {
 protected:
  void SetUp() override { resetSelectionState(); }
  void TearDown() override { resetSelectionState(); }
};
