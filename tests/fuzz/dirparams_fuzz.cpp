// Fuzz target: the "-dir ... -file ..." parameter grammar into the file set,
// with the general options that may stand among the parameters, chain tokens
// and parameter files ("-from=p", "-fileset q", "-flist p").
//
// Input: one byte of switches, then the parameter text; a NUL byte ends the
// text and what follows is the content of the parameter file "p", a second
// NUL starts that of "q". Both files are written per input into a private
// folder made once per process, which is the working directory during the
// parse only; the library's file opening is wrapped (-Wl,--wrap) so that it
// opens nothing outside that folder.
//
// Besides "no crash, hang or leak": the parse returns 0 or 9, the file set
// keeps its invariants (root rows in step, every root in an existing layer,
// paths and masks within their limits, info texts within theirs), the mask
// tests answer for every root, and a second parse of the same input after a
// reset gives the same roots, masks, layers, loose names, word lists and
// messages.
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <string>
#include <vector>

#include "fuzz/fuzz_support.h"
#include "lib/basic.h"
#include "lib/coi/coi.h"
#include "lib/fileset/chain.h"
#include "lib/fileset/dirparams.h"
#include "lib/fileset/fileset.h"
#include "lib/fileset/masks.h"
#include "lib/genopts.h"
#include "lib/output.h"
#include "lib/tables.h"

// ---- the confinement of file opening --------------------------------------------------

// The linker sends every library call of openFile here (see CMakeLists.txt).
extern "C" FILE* __real__Z8openFilePKcS0_(const char* path, const char* mode);

namespace {

bool confined = false;   // set while the grammar runs

// A path that stays in the working directory: relative, without a ".."
// component, naming a regular file, opened for reading only.
bool staysInFolder(const char* path, const char* mode) {
  if (!path || !path[0] || path[0] == '\\' || path[0] == '/' || path[1] == ':') return false;
  if (mode[0] != 'r' || strchr(mode, '+')) return false;
  const char* part = path;
  for (;;) {
    size_t length = strcspn(part, "\\/");
    if (length == 2 && part[0] == '.' && part[1] == '.') return false;
    if (!part[length]) break;
    part += length + 1;
  }
  std::string systemPath(path);
  for (char& c : systemPath)
    if (c == '\\') c = '/';
  struct stat info;
  return stat(systemPath.c_str(), &info) == 0 && S_ISREG(info.st_mode);
}

}  // namespace

extern "C" FILE* __wrap__Z8openFilePKcS0_(const char* path, const char* mode) {
  if (confined && !staysInFolder(path, mode)) return nullptr;
  return __real__Z8openFilePKcS0_(path, mode);
}

namespace {

// ---- the private folder ---------------------------------------------------------------

std::string folder;      // the private working folder of the parse
int homeDirectory = -1;  // the working directory of the fuzzer, as an open descriptor

void removeFolder() {
  if (folder.empty()) return;
  for (const char* name : {"p", "q", "a.txt", "b.txt"}) unlink((folder + "/" + name).c_str());
  for (const char* name : {"a", "b", "somedir", "dir with blanks"}) rmdir((folder + "/" + name).c_str());
  rmdir(folder.c_str());
}

void makeFolder() {
  const char* base = access("/dev/shm", W_OK) == 0 ? "/dev/shm" : "/tmp";
  std::string pattern = std::string(base) + "/velm-fuzz-dirparams-XXXXXX";
  std::vector<char> name(pattern.begin(), pattern.end());
  name.push_back('\0');
  if (!mkdtemp(name.data())) fuzzFailure(__FILE__, __LINE__, "mkdtemp", "cannot make %s", pattern.c_str());
  folder = name.data();
  atexit(removeFolder);
  for (const char* dir : {"a", "b", "somedir", "dir with blanks"})
    if (mkdir((folder + "/" + dir).c_str(), 0700) != 0) fuzzFailure(__FILE__, __LINE__, "mkdir", "%s", dir);
  for (const char* file : {"a.txt", "b.txt"}) {
    FILE* f = fopen((folder + "/" + file).c_str(), "wb");
    if (!f) fuzzFailure(__FILE__, __LINE__, "fopen", "%s", file);
    fputs("x\n", f);
    fclose(f);
  }
  homeDirectory = open(".", O_RDONLY | O_DIRECTORY);
  if (homeDirectory < 0) fuzzFailure(__FILE__, __LINE__, "open", "cannot hold the working directory");
}

// Writes (or, with no content, removes) a parameter file of the folder.
void writeParameterFile(const char* name, const std::string* content) {
  std::string path = folder + "/" + name;
  if (!content) {
    unlink(path.c_str());
    return;
  }
  FILE* f = fopen(path.c_str(), "wb");
  if (!f) fuzzFailure(__FILE__, __LINE__, "fopen", "cannot write %s", path.c_str());
  if (!content->empty() && fwrite(content->data(), 1, content->size(), f) != content->size())
    fuzzFailure(__FILE__, __LINE__, "fwrite", "short write of %s", path.c_str());
  fclose(f);
}

// ---- one parse --------------------------------------------------------------------------

// The switches of the first byte.
struct Switches {
  int flags;               // DIRPARAMS_... bits
  bool leadingDir;         // "-dir" as the leading token of the flat text
  bool ownTokens;          // tokenised here and run through processDirFileParams
  const char* command;     // its command name
  uint8_t messageMode;     // maskMessageMode
};

Switches readSwitches(uint8_t bits) {
  static const char* const commands[] = {"", "list", "freezeto=x", "copy"};
  Switches s;
  s.flags = bits & (DIRPARAMS_COMPLETE_FILE_MASKS | DIRPARAMS_COMPLETE_ROOT | DIRPARAMS_RESTRICTED);
  s.leadingDir = (bits & 8) != 0;
  s.ownTokens = (bits & 16) != 0;
  s.command = commands[(bits >> 5) & 3];
  s.messageMode = (bits & 128) ? 1 : 0;
  return s;
}

std::string messages;   // "kind:text|" of every report of the parse

struct KeepMessages final : MessageSink {
  void receive(int32_t kind, const char* text) override { messages += std::to_string((int)kind) + ":" + text + "|"; }
  void trace(const char* text) override {}
};
KeepMessages keepMessages;

// Every global the grammar reads or sets, back to its default.
void resetSelectionState() {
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

// What a parse leaves, as text, for the comparison of two parses.
struct Outcome {
  int32_t result = 0;
  int32_t nextIndex = -1;
  std::string selection;
};

std::string rowText(Array& array, int32_t row) {
  std::string out;
  if (row < 0 || row >= array.rowCount) return "-";
  int32_t size = array.getRowSize(row);
  for (int32_t i = 0; i < size; i++) {
    const char* text = array.getStringAt(row, i);
    out += std::string(text ? text : "(null)") + "\x1f";
  }
  return out;
}

// Checks the invariants of the file set and writes it out.
std::string describeSelection() {
  FileSet& set = fileSet;
  std::string out;
  int32_t roots = set.getRootCount();
  int32_t layers = set.DirMasks.rowCount;
  if (set.currentLayer >= 0) {
    FUZZ_CHECK(set.FileMasks.rowCount == layers, "%d dir-mask layers, %d file-mask layers", (int)layers,
               (int)set.FileMasks.rowCount);
    FUZZ_CHECK(set.currentLayer < layers, "current layer %d of %d", (int)set.currentLayer, (int)layers);
  }
  if (set.RootDirs.rowCount > 0) {
    FUZZ_CHECK(set.RootDirs.rowCount == 3, "%d root rows", (int)set.RootDirs.rowCount);
    FUZZ_CHECK(set.RootDirs.getRowSize(ROOT_ROW_LAYER) == roots, "%d roots, %d layer entries", (int)roots,
               (int)set.RootDirs.getRowSize(ROOT_ROW_LAYER));
  }
  if (roots > 0) FUZZ_CHECK(set.currentLayer >= 0, "%d roots without a layer", (int)roots);
  for (int32_t root = 0; root < roots; root++) {
    const char* path = set.RootDirs.getStringAt(ROOT_ROW_PATH, root);
    FUZZ_CHECK(path != nullptr, "root %d has no path", (int)root);
    FUZZ_CHECK(strlen(path) <= (size_t)ROOT_PATH_LIMIT, "root path of %d characters", (int)strlen(path));
    int32_t layer = set.getRootLayer(root);
    FUZZ_CHECK(layer >= 0 && layer < layers, "root %d in layer %d of %d", (int)root, (int)layer, (int)layers);
    int32_t command = root < set.RootDirs.getRowSize(ROOT_ROW_COMMAND)
                          ? set.RootDirs.getLongAt(ROOT_ROW_COMMAND, root, __LINE__)
                          : ROOT_COMMAND_NONE;
    FUZZ_CHECK(command >= ROOT_COMMAND_NONE && command <= ROOT_COMMAND_ZIP, "root command %d", (int)command);
    out += "root " + std::string(path) + " layer " + std::to_string(layer) + " cmd " + std::to_string(command) + "\n";
  }
  for (int32_t layer = 0; layer < layers; layer++) {
    for (Array* masks : {&set.DirMasks, &set.FileMasks}) {
      int32_t size = layer < masks->rowCount ? masks->getRowSize(layer) : 0;
      for (int32_t i = 0; i < size; i++) {
        const char* mask = masks->getStringAt(layer, i);
        FUZZ_CHECK(mask && strlen(mask) < (size_t)MASK_TEXT_LIMIT, "mask %d of layer %d too long", (int)i, (int)layer);
      }
    }
    out += "layer " + std::to_string(layer) + " dirs " + rowText(set.DirMasks, layer) + " files " +
           rowText(set.FileMasks, layer) + "\n";
  }
  // The work buffer lies inside the record: an overrun would not reach ASan's
  // guards but the fields behind it.
  FUZZ_CHECK(strnlen(set.scratch, sizeof(set.scratch)) < sizeof(set.scratch), "the work buffer lost its terminator");
  FUZZ_CHECK((set.allGiven | set.positiveGiven | set.negativeGiven) <= 1 && set.allGiven >= 0 &&
                 set.positiveGiven >= 0 && set.negativeGiven >= 0,
             "sequence flags %d %d %d", (int)set.allGiven, (int)set.positiveGiven, (int)set.negativeGiven);
  out += "current layer " + std::to_string(set.currentLayer) + "\n";
  for (int32_t i = 0; i < explicitFileList.getCount(); i++)
    out += "file " + std::string(explicitFileList.getEntry(i, __LINE__)->getName()) + "\n";
  out += "words " + rowText(patternWords, 0) + " binary " + rowText(addBinExtensions, 0) + "\n";
  out += "flags " + std::to_string(dirParams.allTokensAbsolute) + std::to_string(dirParams.anyGiven) +
         std::to_string(dirParams.positiveDirMaskGiven) + std::to_string(rootImpliedByPlusMask) +
         std::to_string(commandChain.collectFiles) + std::to_string(commandChain.collectText) +
         std::to_string(globalOptions.fileListGiven) + "\n";
  return out;
}

void checkTreeLine(int32_t kind, const char* text) {
  FUZZ_CHECK(kind >= 1 && kind <= 6, "tree line of kind %d", (int)kind);
  FUZZ_CHECK(strlen(text) < (size_t)FILESET_SCRATCH_SIZE, "tree line of %d characters", (int)strlen(text));
}

// The queries and mask tests of the walk, for every root: no property but
// "within the limits", since the answers are the mask tests' own.
void queryEveryRoot(const std::vector<std::string>& names) {
  FileSet& set = fileSet;
  set.reportTrees(checkTreeLine);
  int32_t roots = set.getRootCount();
  for (int32_t root = 0; root < roots && root < 8; root++) {
    set.selectRoot(root);
    FUZZ_CHECK(strlen(set.getInfoText(INFO_ROOT)) <= (size_t)ROOT_PATH_LIMIT, "root info text too long");
    FUZZ_CHECK(strlen(set.getInfoText(INFO_DIR_MASKS)) <= (size_t)INFO_TEXT_LIMIT, "dir-mask info text too long");
    FUZZ_CHECK(strlen(set.getInfoText(INFO_FILE_MASKS)) <= (size_t)INFO_TEXT_LIMIT, "file-mask info text too long");
    set.getFirstFileMask();
    set.hasRealFileMask();
    set.getRootCommand();
    std::string base = set.getRootPath();
    for (const std::string& name : names) {
      int decision = matchFileMasks(name.c_str());
      FUZZ_CHECK(decision == FILE_EXCLUDED || decision == FILE_SELECTED || decision == FILE_SELECTED_EXACTLY,
                 "file-mask decision %d", decision);
      std::string path = base + "\\" + name;
      matchDirMasks(path.c_str(), true, true);
      matchDirMasks(path.c_str(), false, false);
      pathEqualsDir(path.c_str(), base.c_str());
    }
  }
  set.rewind();
}

Outcome parse(const Switches& s, const std::string& text, std::vector<std::string>* tokensOut) {
  resetSelectionState();
  maskMessageMode = s.messageMode;
  messages.clear();
  outputState.host = &keepMessages;
  Outcome outcome;
  if (chdir(folder.c_str()) != 0) fuzzFailure(__FILE__, __LINE__, "chdir", "cannot enter %s", folder.c_str());
  confined = true;
  if (s.ownTokens) {
    std::vector<char> copy(text.begin(), text.end());
    copy.push_back('\0');
    StringTable tokens;
    FUZZ_CHECK(tokenizeParameters(copy.data(), tokens, nullptr) == 0, "tokenising failed");
    std::vector<char*> arguments(tokens.entries, tokens.entries + tokens.getCount());
    arguments.push_back(nullptr);
    int32_t count = tokens.getCount();
    bool anySelected = false;
    outcome.result = processDirFileParams(s.command, count, arguments.data(), 0, s.flags, &outcome.nextIndex,
                                          &anySelected);
    FUZZ_CHECK(outcome.nextIndex >= 0 && outcome.nextIndex <= count, "next index %d of %d", (int)outcome.nextIndex,
               (int)count);
    for (int32_t i = 0; i < count; i++) {
      FUZZ_CHECK(tokens.entries[i][0] != '\0', "empty token %d", (int)i);
      if (tokensOut && tokensOut->size() < 8) tokensOut->push_back(tokens.entries[i]);
    }
  } else {
    outcome.result = processFlatDirParms(s.leadingDir ? "-dir" : nullptr, text.c_str(), s.flags);
    FUZZ_CHECK(dirParams.paramCount >= 0 && (dirParams.paramCount == 0 || dirParams.paramArgv[dirParams.paramCount] == nullptr), "argument vector of %d",
               (int)dirParams.paramCount);
    for (int32_t i = 0; i < dirParams.paramCount; i++) {
      FUZZ_CHECK(dirParams.paramArgv[i] && dirParams.paramArgv[i][0] != '\0', "empty token %d", (int)i);
      if (tokensOut && tokensOut->size() < 8) tokensOut->push_back(dirParams.paramArgv[i]);
    }
  }
  confined = false;
  if (fchdir(homeDirectory) != 0) fuzzFailure(__FILE__, __LINE__, "fchdir", "cannot return");
  outputState.host = nullptr;
  silenceOutput();
  FUZZ_CHECK(outcome.result == 0 || outcome.result == 9, "the parse returned %d", (int)outcome.result);
  outcome.selection = describeSelection() + "messages " + messages + "\n";
  return outcome;
}

}  // namespace

extern "C" int LLVMFuzzerInitialize(int* argc, char*** argv) {
  dropStandardOutput();
  makeFolder();
  return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  if (size == 0) return 0;
  silenceOutput();
  Switches s = readSwitches(data[0]);
  std::string rest((const char*)data + 1, size - 1);
  size_t firstNul = rest.find('\0');
  std::string text = rest.substr(0, firstNul);
  std::string first, second;
  bool hasFirst = firstNul != std::string::npos, hasSecond = false;
  if (hasFirst) {
    first = rest.substr(firstNul + 1);
    size_t secondNul = first.find('\0');
    if (secondNul != std::string::npos) {
      second = first.substr(secondNul + 1);
      first.resize(secondNul);
      hasSecond = true;
    }
  }
  writeParameterFile("p", hasFirst ? &first : nullptr);
  writeParameterFile("q", hasSecond ? &second : nullptr);

  std::vector<std::string> names = {"a.txt", "x.c", "Makefile", ".bak", "dir with blanks"};
  Outcome once = parse(s, text, &names);
  if (getenv("VELM_FUZZ_SHOW"))
    fprintf(stderr, "result %d next %d\n%s", (int)once.result, (int)once.nextIndex, once.selection.c_str());
  queryEveryRoot(names);
  Outcome again = parse(s, text, nullptr);
  FUZZ_CHECK(once.result == again.result, "results %d and %d", (int)once.result, (int)again.result);
  FUZZ_CHECK(once.nextIndex == again.nextIndex, "next index %d and %d", (int)once.nextIndex, (int)again.nextIndex);
  FUZZ_CHECK(once.selection == again.selection, "two parses of %s differ:\n%s\n----\n%s", shown(text).c_str(),
             shown(once.selection).c_str(), shown(again.selection).c_str());
  resetSelectionState();
  return 0;
}
