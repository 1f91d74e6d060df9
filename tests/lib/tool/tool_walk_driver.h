// The thin driver through which the tests run a file-tool command the way its
// caller does: the settings are set on globalOptions (restored afterwards), a
// file set is built from "-dir ... -file ..." parameters, the walk runs with
// the command's number, and what the command collected is read from the
// command chain's outgoing TextPipe.
#pragma once

#include <string>
#include <vector>

#include "lib/basic.h"
#include "lib/coi/coi.h"
#include "lib/fileset/chain.h"
#include "lib/fileset/dirparams.h"
#include "lib/fileset/walk.h"
#include "lib/genopts.h"
#include "lib/textpipe.h"
#include "lib/tool/toolwalk.h"

// Keeps globalOptions and the chain as they were before a test.
struct ToolWalkGuard {
  LibraryOptions savedOptions = globalOptions;
  uint8_t savedQuoteNames = generalSwitches.quoteNames;
  uint8_t savedKeepTemp = generalSwitches.keepTemp;
  ToolWalkGuard() {
    installToolWalkCommands();
    commandChain.reset();
  }
  ~ToolWalkGuard() {
    globalOptions = savedOptions;
    generalSwitches.quoteNames = savedQuoteNames;
    generalSwitches.keepTemp = savedKeepTemp;
    commandChain.reset();
    resetFileSelection();
    toolWalk.fatalStop = 0;
  }
  ToolWalkGuard(const ToolWalkGuard&) = delete;
  ToolWalkGuard& operator=(const ToolWalkGuard&) = delete;
};

// What one walk handled.
struct ToolWalkResult {
  int result;
  int32_t files;
  int32_t dirs;
  num bytes;
};

// Builds the selection from the parameters and runs the walk.
inline ToolWalkResult runToolWalk(WalkCommand command, const std::string& parameters) {
  ToolWalkResult out = {0, 0, 0, 0};
  resetFileSelection();
  if (processFlatDirParms(nullptr, parameters.c_str(), DIRPARAMS_COMPLETE_FILE_MASKS) != 0) {
    out.result = -1;
    return out;
  }
  out.result = walkFileSet(toolWalk, command, out.files, out.dirs, out.bytes);
  resetFileSelection();
  return out;
}

// Lets the chain collect text lines; collectedLines reads them.
inline void collectChainText() {
  commandChain.reset();
  commandChain.collectText = 1;
}

inline std::vector<std::string> collectedLines() {
  std::vector<std::string> lines;
  TextPipe* pipe = commandChain.outText;
  for (int32_t i = 0; pipe && i < pipe->getCount(); i++) {
    const char* line = pipe->getLine(i, nullptr);
    lines.push_back(line ? line : "");
  }
  return lines;
}

// The library's name of a file inside a test folder ('\' between the parts).
inline std::string libraryName(const std::string& folder, const std::string& relative) {
  std::string name = folder + "\\" + relative;
  for (char& c : name)
    if (c == '/') c = '\\';
  // The folder part stays as the system wrote it.
  return folder + name.substr(folder.size());
}
