// The directory and file parameter grammar (see dirparams.h).
#include "lib/fileset/dirparams.h"

#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <vector>

#include "lib/basic.h"
#include "lib/coi/coi.h"
#include "lib/dirpath.h"
#include "lib/fileset/chain.h"
#include "lib/fileset/fileset.h"
#include "lib/fsquery.h"
#include "lib/genopts.h"
#include "lib/output.h"
#include "lib/paths.h"
#include "lib/result.h"
#include "lib/strtest.h"

// Parameter tokens become the global selection here: layers of roots and masks in fileSet, single
// files in explicitFileList, words in patternWords and addBinExtensions. processFlatDirParms cuts
// one text into an argument vector kept in dirParams and passes it to processDirFileParams, which
// starts a GrammarParse. Its run takes the leading general options, then goes to a parameter file,
// the long form or the short form, and finish checks the outcome. A parameter file is parsed by a
// GrammarParse of its own that adds to the same globals. fileSet and explicitFileList are not
// cleared by a parse; resetFileSelection does that.
DirParamsState dirParams = {};
uint8_t rootImpliedByPlusMask = 0;

Array patternWords("grep");
Array addBinExtensions("incbin");
CoiTable explicitFileList;

static bool debugOn() { return globalOptions.debug != 0; }

// ---- small tests -----------------------------------------------------------------------

int32_t ExplicitFileListReader::readFileNameList(const char* path) {
  Coi list(path, nullptr);
  if (list.open("rb")) return reportError("cannot read filename list file: %s\n", path) + RESULT_REPORTED;
  // Room for a line of the limit, its line end and one more character, which
  // tells a longer line apart.
  const int32_t bufferSize = FILE_LIST_LINE_LIMIT + 2 + LINE_BUFFER_RESERVE + 1;
  char* line = (char*)malloc((size_t)bufferSize);
  if (!line) {
    list.close();
    return reportError("out of memory: filename list\n") + RESULT_REPORTED;
  }
  int32_t result = 0;
  int32_t lineNumber = 0;
  while (list.readLine(line, bufferSize) > 0) {
    lineNumber++;
    removeCRLF(line);
    if (strlen(line) > (size_t)FILE_LIST_LINE_LIMIT) {
      result = reportError("line %d of filename list file %s is longer than %d characters.\n", (int)lineNumber, path,
                           FILE_LIST_LINE_LIMIT) + RESULT_REPORTED;
      // Leaves the loop rather than the function, so that the buffer is freed and the list closed
      // below.
      break;
    }
    // Empty lines are skipped but were counted above, so the number in the error message matches
    // the line in the file.
    if (!line[0]) continue;
    if (globalOptions.debug) printf("] add2flist.1: %s\n", line);
    Coi entry(line, nullptr);
    if (explicitFileList.addEntry(&entry, -1)) {
      result = RESULT_REPORTED;
      break;
    }
  }
  free(line);
  list.close();
  return result;
}

bool isDirFileKeyword(const char* token) {
  // "-from=" is matched as a prefix because its path follows in the same token; the other keywords
  // must match whole.
  return strcmp(token, "-dir") == 0 || strcmp(token, "-file") == 0 || strcmp(token, "-fileset") == 0 ||
         strcmp(token, "-view") == 0 || startsWith(token, "-from=");
}

int hasWildcard(const char* text) { return strchr(text, '*') || strchr(text, '?') ? 1 : 0; }

int32_t getExplicitFileCount() { return explicitFileList.getCount(); }

static int32_t addExplicitFile(const char* name, const char* trace) {
  if (debugOn()) printf("%s: %s\n", trace, name);
  Coi entry(name, nullptr);
  return explicitFileList.addEntry(&entry, -1) ? 9 : 0;
}

// ---- tokenising ------------------------------------------------------------------------

static bool isTokenBreak(char c) { return c == ' ' || c == '\t' || c == '\r' || c == '\n'; }

// Skips blanks, line ends and comments ('#' or ';' where a token would begin,
// to the end of that line).
static char* skipBlanksAndComments(char* cursor) {
  // Each round skips blanks and then one comment, stopping at its LF, which the next round skips
  // as a blank. Comments on successive lines are passed this way. A '#' inside a token, as in
  // "a#b", is not seen here and stays part of the token. At the end of the text the cursor rests
  // on the terminator.
  for (;;) {
    while (*cursor && isTokenBreak(*cursor)) cursor++;
    if (*cursor != '#' && *cursor != ';') return cursor;
    while (*cursor && *cursor != '\n') cursor++;
  }
}

// Cuts the text in place by writing terminators into it, so the caller must pass a buffer it can
// spare. outAbsolute is written only on success.
int32_t tokenizeParameters(char* text, StringTable& tokens, int32_t* outAbsolute) {
  int32_t absolute = 0;
  char* cursor = text;
  for (;;) {
    cursor = skipBlanksAndComments(cursor);
    if (!*cursor) break;
    char* token = cursor;
    // A leading quote makes blanks and line ends part of the token up to the next quote. The scan
    // then still runs to the next break, so characters directly after the closing quote belong to
    // the same token.
    if (*cursor == '"') {
      cursor++;
      while (*cursor && *cursor != '"') cursor++;
    }
    while (*cursor && !isTokenBreak(*cursor)) cursor++;
    // The break character becomes the terminator and the cursor moves past it. At the end of the
    // text the cursor stays, and the next round leaves the loop.
    if (*cursor) *cursor++ = '\0';
    size_t length = strlen(token);
    // Removes the opening quote and, when it is the last character, the closing one: "my dir" in
    // quotes becomes my dir. A pair of quotes with nothing between them shrinks to length 0 and is
    // skipped below, while a single quote character alone stays a token.
    if (token[0] == '"' && length >= 2) {
      token++;
      length--;
      if (token[length - 1] == '"') token[--length] = '\0';
    }
    if (length == 0) continue;
    if (debugOn()) printf("token: <<%s>>\n", token);
    if (tokens.addEntry(token)) return RESULT_REPORTED;
    if (isAbsolutePath(token)) absolute++;
  }
  if (outAbsolute) *outAbsolute = absolute;
  return RESULT_DONE;
}

// One tokenised text: its tokens and the argument vector over them.
struct TokenList {
  StringTable* tokens;          // owned
  std::vector<char*> pointers;  // into tokens, plus a final null

  TokenList() : tokens(new StringTable()) {}
  ~TokenList() { delete tokens; }
  TokenList(const TokenList&) = delete;
  TokenList& operator=(const TokenList&) = delete;

  // Builds the argument vector once every token is in.
  void seal() {
    // Collects the addresses of the entries, so it has to run after the last addEntry; tokens
    // added later would be missing from argv().
    pointers.clear();
    for (int32_t i = 0; i < tokens->getCount(); i++) pointers.push_back(tokens->entries[i]);
    pointers.push_back(nullptr);
  }
  char** argv() { return pointers.data(); }
  // The final null is not counted. Before seal() the vector is empty and this gives -1.
  int32_t count() { return (int32_t)pointers.size() - 1; }
};

// paramTokens and paramArgv point into currentTokens, so they are cleared together with it.
// Deleting null has no effect, which makes a repeated call harmless.
static void dropCurrentTokens() {
  delete dirParams.currentTokens;
  dirParams.currentTokens = nullptr;
  dirParams.paramTokens = nullptr;
  dirParams.paramArgv = nullptr;
  dirParams.paramCount = 0;
}

// ---- the grammar -----------------------------------------------------------------------

namespace {

// What a plain token becomes, by the list it stands in.
enum ListState { STATE_NONE, STATE_ROOTS, STATE_FILE_MASKS, STATE_PATTERNS, STATE_BINARY_EXTENSIONS,
                 // STATE_COUNT sizes listOpened and has to stay last.
                 STATE_LOOSE_NAMES, STATE_SUB_DIR_MASKS, STATE_COUNT };

// The parse of one argument list.
struct GrammarParse {
  // parseDirFileParams fills the first five members by position in a braced list, so their order
  // must match that call.
  const char* commandName;
  int32_t count;
  char** arguments;
  int flags;
  int32_t* outNextIndex;
  ListState state = STATE_NONE;
  // Set when -file comes while the current list is not a -dir list, as in "-file .c -dir src". It
  // swaps the keyword that begins a new layer: without it a -dir after file masks does, with it a
  // -file after roots does.
  bool fileMasksFirst = false;
  // The long form goes on after a bad mask and gathers the results here; run turns a nonzero value
  // into a failure at the end.
  int32_t maskErrors = 0;     // OR of the mask results
  bool anySelected = false;
  // finish reads these to report a list that was opened but got no entries.
  bool listOpened[STATE_COUNT] = {};
  ExplicitFileListReader fileNames;   // given to the general options among the parameters

  // Asked by readLongFormKeyword, where it closes off -copy, -zip, -pat, -addbin and all general
  // options except -yes.
  bool restricted() const { return (flags & DIRPARAMS_RESTRICTED) != 0; }

  int32_t run(int32_t index, bool* outAnySelected);
  int32_t readParameterFile(int32_t index, bool* outAnySelected);
  int32_t readLongForm(int32_t index);
  int32_t readShortForm(int32_t index);
  // index is a reference so that parseGeneralOption can move the loop of readLongForm past further
  // arguments an option takes.
  int32_t readLongFormKeyword(int32_t& index, const char* token);
  int32_t takePlainToken(const char* token);
  int32_t beginDirList();
  int32_t finish(bool sawTokens);
};

}  // namespace

// Declared ahead because readParameterFile calls it for the tokens of a file, while it reaches
// readParameterFile itself through GrammarParse::run.
static int32_t parseDirFileParams(const char* commandName, int32_t count, char** arguments, int32_t startIndex,
                                  int flags, int32_t* outNextIndex, bool* outAnySelected);

int32_t GrammarParse::readParameterFile(int32_t index, bool* outAnySelected) {
  const char* token = arguments[index];
  const char* path;
  if (startsWith(token, "-from=")) {
    path = token + 6;
  } else {
    if (index + 1 >= count) return reportError("missing filename after %s\n", token) + RESULT_REPORTED;
    path = arguments[index + 1];
  }
  // A parameter file that names itself would recurse without end; the depth limit turns that into
  // a reported error.
  if (dirParams.parameterFileDepth >= PARAM_FILE_NESTING_LIMIT)
    return reportError("parameter files nested too deeply (more than %d): %s\n", PARAM_FILE_NESTING_LIMIT, path) + RESULT_REPORTED;
  char* content = loadFile(path, false);
  if (!content) return RESULT_REPORTED;
  TokenList list;
  int32_t result = tokenizeParameters(content, *list.tokens, nullptr);
  free(content);
  if (result) return RESULT_REPORTED;
  list.seal();
  // Tokens after the file name are not read; the caller's list ends here.
  if (outNextIndex) *outNextIndex = count;
  dirParams.parameterFileDepth++;
  // The nested parse gets null for outNextIndex because its indexes count the file's tokens, not
  // the caller's. The restriction is lifted for the file's content. list lives until this function
  // returns, so the vector stays valid throughout the nested parse.
  result = parseDirFileParams(commandName, list.count(), list.argv(), 0, flags & ~DIRPARAMS_RESTRICTED, nullptr,
                              outAnySelected);
  dirParams.parameterFileDepth--;
  return result;
}

int32_t GrammarParse::beginDirList() {
  listOpened[STATE_ROOTS] = true;
  // The roots that follow have no -file list yet, so finish asks for masks only when another -file
  // comes after this -dir.
  listOpened[STATE_FILE_MASKS] = false;
  int32_t result = 0;
  // In "-dir a -file .c -dir b" the second -dir finds file masks as the current list, so b starts
  // a new layer. In "-file .c -dir a" fileMasksFirst is set and a joins the layer that already
  // holds .c.
  if (state == STATE_FILE_MASKS && !fileMasksFirst) {
    if (debugOn()) printf("] -dir: begin layer\n");
    result = fileSet.beginLayer(false);
  } else if (state == STATE_SUB_DIR_MASKS) {
    if (debugOn()) printf("] -dir: begin layer.2\n");
    result = fileSet.beginLayer(false);
  } else if (state == STATE_ROOTS && !fileMasksFirst) {
    // Consecutive -dir lists each form their own layer.
    if (debugOn()) printf("] -dir: begin layer.3\n");
    // The -dir list before this one got no file masks, so it takes "*" while its layer is still
    // the current one. The order of these two calls matters: after beginLayer the mask would go to
    // the new layer.
    maskErrors |= fileSet.addFileMask("*");
    result = fileSet.beginLayer(false);
  } else {
    if (debugOn()) printf("] -dir: no begin layer\n");
  }
  state = STATE_ROOTS;
  return result;
}

int32_t GrammarParse::takePlainToken(const char* token) {
  switch (state) {
    case STATE_ROOTS:
      if (fileSet.addRoot(token, true)) return RESULT_REPORTED;
      anySelected = true;
      return RESULT_DONE;
    case STATE_FILE_MASKS:
      // A bad mask does not stop the parse here; compare addRoot above, whose failure ends it at
      // once.
      maskErrors |= fileSet.addFileMask(token);
      return RESULT_DONE;
    case STATE_PATTERNS:
      // A backslash lets a pattern word begin with '-' or '+', which readLongForm would otherwise
      // read as an option or perhaps a chain token: "\-x" is stored as "-x" and "\\x" as "\x".
      // Before other characters the backslash is kept.
      if (token[0] == '\\' && (token[1] == '\\' || token[1] == '+' || token[1] == '-')) token++;
      return patternWords.addStringToRow(0, token);
    case STATE_BINARY_EXTENSIONS:
      return addBinExtensions.addStringToRow(0, token);
    case STATE_LOOSE_NAMES:
      anySelected = true;
      // After -any the disk decides: an existing directory becomes a root, and any other name goes
      // to the explicit file list.
      if (isDir(token)) return fileSet.addRoot(token, false);
      return addExplicitFile(token, "add2flist.2");
    case STATE_SUB_DIR_MASKS:
      if (fileSet.addDirMask(token)) return RESULT_REPORTED;
      anySelected = true;
      return RESULT_DONE;
    default:
      return RESULT_DONE;
  }
}

// The keywords and options of the long form. 0 or 9.
int32_t GrammarParse::readLongFormKeyword(int32_t& index, const char* token) {
  if (strcmp(token, "-debug") == 0) {
    globalOptions.debug = 1;
    return RESULT_DONE;
  }
  if (strcmp(token, "-dir") == 0) return beginDirList();
  if (strcmp(token, "-sub") == 0 || strcmp(token, "-subdir") == 0) {
    listOpened[STATE_SUB_DIR_MASKS] = true;
    // The -dir list must be the current one: "-dir a -sub b" passes, "-dir a -file .c -sub b" is
    // refused.
    if (state != STATE_ROOTS) return reportError("-sub[dir] is allowed only after -dir") + RESULT_REPORTED;
    state = STATE_SUB_DIR_MASKS;
    return RESULT_DONE;
  }
  if (strcmp(token, "-any") == 0) {
    dirParams.anyGiven = 1;
    state = STATE_LOOSE_NAMES;
    return RESULT_DONE;
  }
  // These leave the state as it is, so further directory names may follow them in the same list.
  if (!restricted() && (strcmp(token, "-copy") == 0 || strcmp(token, "-zip") == 0)) {
    maskErrors |= fileSet.setCommandForRoots(strcmp(token, "-copy") == 0 ? ROOT_COMMAND_COPY : ROOT_COMMAND_ZIP);
    return RESULT_DONE;
  }
  if (strcmp(token, "-file") == 0) {
    listOpened[STATE_FILE_MASKS] = true;
    if (startsWith(commandName, "freezeto="))
      return reportError("no -file masks supported with freezeto command.\n") + RESULT_REPORTED;
    int32_t result = 0;
    // In "-file .c -dir a -file .h -dir b" the first -file sets fileMasksFirst. The second one
    // then finds roots as the current list and begins the layer that takes .h and b.
    if (state != STATE_ROOTS)
      fileMasksFirst = true;
    else if (fileMasksFirst)
      result = fileSet.beginLayer(false);
    state = STATE_FILE_MASKS;
    return result;
  }
  if (!restricted() && strcmp(token, "-pat") == 0) {
    state = STATE_PATTERNS;
    listOpened[STATE_PATTERNS] = true;
    return RESULT_DONE;
  }
  // -include-binary-files is open to restricted callers too, -addbin is not; both fill the same
  // list.
  if ((!restricted() && strcmp(token, "-addbin") == 0) || strcmp(token, "-include-binary-files") == 0) {
    state = STATE_BINARY_EXTENSIONS;
    listOpened[STATE_BINARY_EXTENSIONS] = true;
    return RESULT_DONE;
  }
  if (restricted()) {
    if (strcmp(token, "-yes") == 0) {
      globalOptions.yes = 1;
      return RESULT_DONE;
    }
  } else {
    // Tried after the grammar's own keywords, so a word handled above never reaches the general
    // options from here.
    int32_t option = parseGeneralOption(arguments, count, index, false, &fileNames);
    if (option == OPTION_FAILED) return RESULT_REPORTED;
    if (option == OPTION_TAKEN) return RESULT_DONE;
  }
  // -all is passed on as a file mask under its own name and, unlike other masks, is refused
  // outside a -file list.
  if (strcmp(token, "-all") == 0) {
    if (state != STATE_FILE_MASKS) return reportError("wrong context for -all. use within -file.\n") + RESULT_REPORTED;
    maskErrors |= fileSet.addFileMask(token);
    return RESULT_DONE;
  }
  reportError("unknown dir or file parameter: %s\n", token);
  reportNote("try to specify %s before -dir ... -file\n", token);
  return RESULT_REPORTED;
}

int32_t GrammarParse::readLongForm(int32_t index) {
  if (debugOn()) printf("process long format\n");
  for (; index < count; index++) {
    const char* token = arguments[index];
    if (debugOn()) printf("] \"%s\" [\n", token);
    if (strcmp(token, "-enddir") == 0) {
      // Parsing stops behind -enddir, and the caller continues with the token after it.
      if (outNextIndex) *outNextIndex = index + 1;
      return 0;
    }
    // Has to come before the mask tests: under -dir a token such as "+filter" would otherwise be
    // added as a positive directory mask.
    int32_t chain = parseChainToken(commandName, arguments, count, index, outNextIndex);
    if (chain == CHAIN_FAILED) return RESULT_REPORTED;
    if (chain == CHAIN_ENDS) return 0;
    // Marks the list this token stands in before a keyword can change the state. For -dir the
    // order matters, because beginDirList afterwards clears the mark of the file masks again.
    listOpened[state] = true;
    // An exclusion applies to directories under -dir and to files in the other lists. The second
    // test of token[0] keeps an empty token from matching when exclusionChar is the zero
    // character.
    if (token[0] == exclusionChar && token[0] && state != STATE_SUB_DIR_MASKS) {
      maskErrors |= state == STATE_ROOTS ? fileSet.addDirMask(token) : fileSet.addFileMask(token);
      anySelected = true;
      continue;
    }
    // Under -dir such a token is a mask and not a directory name. Masks need a root to work on, so
    // "-dir +src" with no root so far first adds ".". A wildcard adds the same root but leaves
    // rootImpliedByPlusMask unset.
    if (state == STATE_ROOTS && (token[0] == '+' || hasWildcard(token))) {
      if (fileSet.getRootCount() == 0) {
        if (fileSet.addRoot(".", true)) return RESULT_REPORTED;
        if (token[0] == '+') rootImpliedByPlusMask = 1;
      }
      if (token[0] == '+') dirParams.positiveDirMaskGiven = 1;
      if (fileSet.addDirMask(token)) return RESULT_REPORTED;
      anySelected = true;
      continue;
    }
    if (token[0] == '-') {
      if (readLongFormKeyword(index, token)) return RESULT_REPORTED;
      continue;
    }
    if (takePlainToken(token)) return RESULT_REPORTED;
  }
  return 0;
}

int32_t GrammarParse::readShortForm(int32_t index) {
  const char* first = arguments[index];
  if (!first[0]) return RESULT_DONE;
  int32_t chain = parseChainToken(commandName, arguments, count, index, outNextIndex);
  if (chain == CHAIN_FAILED) return RESULT_REPORTED;
  if (chain == CHAIN_ENDS) return RESULT_DONE;
  // With "src .c" the first token is a directory and the rest are its file masks. When every token
  // is absolute, as in "/a /b", this branch is skipped, since /b would be taken as a file mask of
  // /a; the loop below makes both of them roots.
  if (!dirParams.allTokensAbsolute && isDir(first)) {
    // A directory followed by its file masks.
    if (fileSet.addRoot(first, false)) return RESULT_REPORTED;
    anySelected = true;
    for (index++; index < count; index++) {
      const char* token = arguments[index];
      chain = parseChainToken(commandName, arguments, count, index, outNextIndex);
      if (chain == CHAIN_FAILED) return RESULT_REPORTED;
      if (chain == CHAIN_ENDS) return 0;
      int32_t option = parseGeneralOption(arguments, count, index, false, &fileNames);
      if (option == OPTION_FAILED) return RESULT_REPORTED;
      if (option == OPTION_TAKEN) continue;
      if (strcmp(token, "-file") == 0)
        return reportError("mixing of short and long syntax not allowed. you may try -dir %s -file ...\n", first) + RESULT_REPORTED;
      if (strcmp(token, "-dir") == 0)
        return reportError("mixing of short and long syntax not allowed. you may try -dir %s ...\n", first) + RESULT_REPORTED;
      // -all is let through because it is a valid file mask.
      if (token[0] == '-' && strcmp(token, "-all") != 0) {
        reportError("unexpected option in short filename list: %s\n", token);
        reportNote("try specifying %s directly after %s\n", token, commandName);
        return RESULT_REPORTED;
      }
      maskErrors |= fileSet.addFileMask(token);
      // Unlike the long form, this list ends at the first mask that fails.
      if (maskErrors) return RESULT_REPORTED;
    }
    return RESULT_DONE;
  }
  // Loose names: files, or directories when every token is an absolute path.
  for (; index < count; index++) {
    const char* token = arguments[index];
    chain = parseChainToken(commandName, arguments, count, index, outNextIndex);
    if (chain == CHAIN_FAILED) return RESULT_REPORTED;
    if (chain == CHAIN_ENDS) return 0;
    if (token[0] == '-') {
      int32_t option = parseGeneralOption(arguments, count, index, false, &fileNames);
      if (option == OPTION_FAILED) return RESULT_REPORTED;
      if (option == OPTION_NONE) return reportError("wrong context or unknown option: %s\n", token) + RESULT_REPORTED;
      continue;
    }
    if (dirParams.allTokensAbsolute && isDir(token)) {
      if (fileSet.addRoot(token, false)) return RESULT_REPORTED;
    } else if (addExplicitFile(token, "add2flist.3")) {
      return RESULT_REPORTED;
    }
    anySelected = true;
  }
  // File names need neither a default root nor default masks, so the completion flags are dropped
  // before finish reads them. A list of absolute paths keeps them, because it may have added
  // roots.
  if (!dirParams.allTokensAbsolute) flags &= ~(DIRPARAMS_COMPLETE_FILE_MASKS | DIRPARAMS_COMPLETE_ROOT);
  return RESULT_DONE;
}

// The checks after the lists: opened lists that stayed empty, autocompletion,
// the layer sequence and the since-directory.
int32_t GrammarParse::finish(bool sawTokens) {
  int32_t result = 0;
  // Without tokens and without a file list, the current directory becomes the root if the caller
  // asked for completion.
  if (!sawTokens && !globalOptions.fileListGiven && (flags & DIRPARAMS_COMPLETE_ROOT)) {
    if (fileSet.addRoot(".", false)) result = RESULT_REPORTED;
  }
  // From here on a failed check sets result and the next ones still run, so one call can report
  // several mistakes.
  if (listOpened[STATE_BINARY_EXTENSIONS] && addBinExtensions.getRowSize(0) == 0) {
    reportError("please supply a list of file extensions after -addbin or -include-binary-files.\n");
    result = RESULT_REPORTED;
  }
  if (listOpened[STATE_PATTERNS] && patternWords.getRowSize(0) == 0) {
    reportError("please supply some pattern words after option -pat.\n");
    result = RESULT_REPORTED;
  }
  // Looks at the masks of the current layer, not of earlier ones. The tests for a layer and for a
  // row come first, so the row size is asked for only when there is a row.
  if (listOpened[STATE_FILE_MASKS] &&
      (fileSet.currentLayer < 0 || fileSet.FileMasks.rowCount == 0 || fileSet.FileMasks.getCurrentRowSize() == 0)) {
    reportError("please supply some file extensions after option -file.\n");
    result = RESULT_REPORTED;
  }
  if (listOpened[STATE_ROOTS] && fileSet.getRootCount() == 0) {
    reportError("please supply some directory names after option -dir.\n");
    result = RESULT_REPORTED;
  }
  if (!globalOptions.fileListGiven && fileSet.autocomplete(flags & 3)) result = RESULT_REPORTED;
  // The short form leaves both marks unset, so its selection skips this check.
  if ((listOpened[STATE_ROOTS] || listOpened[STATE_FILE_MASKS]) && fileSet.checkLayerSequence()) result = RESULT_REPORTED;
  if (debugOn()) fileSet.dump();
  fileSet.rewind();
  if (sinceDir && fileSet.getRootCount() == 0) {
    reportError("-sincedir/add/diff requires two directories.\n");
    result = RESULT_REPORTED;
  }
  return result;
}

int32_t GrammarParse::run(int32_t index, bool* outAnySelected) {
  // Leading general options.
  for (; index < count; index++) {
    int32_t option = parseGeneralOption(arguments, count, index, false, &fileNames);
    if (option == OPTION_FAILED) return RESULT_REPORTED;
    if (option == OPTION_NONE) break;
  }
  int32_t result = 0;
  if (index < count) {
    const char* token = arguments[index];
    // The grammar turns to a parameter file at this one place, directly after the leading general
    // options. It returns without calling finish, because the nested parse has run its own.
    if (startsWith(token, "-from=") || strcmp(token, "-fileset") == 0 || strcmp(token, "-view") == 0)
      return readParameterFile(index, outAnySelected);
    // Both forms add to the current layer, so one is begun before either of them runs.
    if (fileSet.beginLayer(false)) return RESULT_REPORTED;
    const char* current = token;
    while (index < count && arguments[index][0] == '-') {
      int32_t option = parseGeneralOption(arguments, count, index, false, &fileNames);
      if (option == OPTION_FAILED) return RESULT_REPORTED;
      if (option == OPTION_NONE) break;
      index++;
      // When the options use up all tokens, the empty text keeps the test below valid, and neither
      // form is run.
      current = index < count ? arguments[index] : "";
    }
    // The first character of the next token selects the form: "-dir src -file .c" is long, "src
    // .c" is short.
    if (current[0] == '-')
      result = readLongForm(index);
    else if (index < count)
      result = readShortForm(index);
    if (result) return RESULT_REPORTED;
  }
  // Both forms take index by value, so here it still marks the first token after the options. It
  // has reached count only when no such token was left.
  result = finish(index < count);
  if (outAnySelected) *outAnySelected = anySelected;
  return result || maskErrors ? 9 : 0;
}

static int32_t parseDirFileParams(const char* commandName, int32_t count, char** arguments, int32_t startIndex,
                                  int flags, int32_t* outNextIndex, bool* outAnySelected) {
  // The outputs get their defaults first, so every early return leaves them defined: all tokens
  // used, nothing selected.
  if (outNextIndex) *outNextIndex = count;
  if (outAnySelected) *outAnySelected = false;
  // A null name becomes "" because the name is compared and printed during the parse.
  GrammarParse parse{commandName ? commandName : "", count, arguments, flags, outNextIndex};
  return parse.run(startIndex, outAnySelected);
}

// Adds to the global selection as it stands. It does not set dirParams.allTokensAbsolute, so
// readShortForm goes by whatever value that field holds at the time of the call.
int32_t processDirFileParams(const char* commandName, int32_t count, char** arguments, int32_t startIndex, int flags,
                             int32_t* outNextIndex, bool* outAnySelected) {
  return parseDirFileParams(commandName, count, arguments, startIndex, flags, outNextIndex, outAnySelected);
}

int32_t processFlatDirParms(const char* leadingToken, const char* text, int flags) {
  dirParams.allTokensAbsolute = dirParams.anyGiven = dirParams.positiveDirMaskGiven = rootImpliedByPlusMask = 0;
  patternWords.reset();
  addBinExtensions.reset();
  dropCurrentTokens();
  if (!text) text = "";
  size_t length = strlen(text);
  // Checked before the copy, so a text that is too long is refused instead of being cut to a
  // different selection.
  if (length > (size_t)PARAM_TEXT_LIMIT)
    return reportError("parameter text too long: %d characters, at most %d are allowed.\n", (int)length,
                       PARAM_TEXT_LIMIT) + RESULT_REPORTED;
  // The tokeniser writes into its text, so it works on this copy and the caller's text stays
  // unchanged.
  copyString(dirParams.paramText, text, sizeof(dirParams.paramText));
  dirParams.currentTokens = new TokenList();
  // The leading token is added as it is, without quotes or comments being read, and is not counted
  // as absolute. With "-dir" in front of "/a /b" there are 2 absolute tokens among 3, so
  // allTokensAbsolute stays 0.
  if (leadingToken && dirParams.currentTokens->tokens->addEntry(leadingToken)) return RESULT_REPORTED;
  int32_t absolute = 0;
  if (tokenizeParameters(dirParams.paramText, *dirParams.currentTokens->tokens, &absolute)) return RESULT_REPORTED;
  dirParams.currentTokens->seal();
  dirParams.paramTokens = dirParams.currentTokens->tokens;
  // Taken after seal(), since filling the vector can move its storage.
  dirParams.paramArgv = dirParams.currentTokens->argv();
  dirParams.paramCount = dirParams.currentTokens->count();
  // The test for tokens keeps an empty text, where 0 equals 0, from counting as all absolute.
  dirParams.allTokensAbsolute = dirParams.paramCount > 0 && absolute == dirParams.paramCount;
  return processDirFileParams("", dirParams.paramCount, dirParams.paramArgv, 0, flags, nullptr, nullptr);
}

// ---- the selection as a whole ---------------------------------------------------------

void clearFileSet() { fileSet.reset(); }

void resetFileSelection() {
  fileSet.reset();
  // Without this the next command would still take the file objects the chain received as its
  // input.
  commandChain.useFiles = 0;
  namesFromStdin = 0;
  explicitFileList.reset();
}

// Goes further than resetFileSelection: the pattern words, the added extensions and the argument
// vector go too, so pointers taken from dirParams.paramArgv are invalid afterwards.
void releaseFileSelection() {
  fileSet.release();
  explicitFileList.reset();
  patternWords.reset();
  addBinExtensions.reset();
  dropCurrentTokens();
}

// Releases the library's global data, after the loader threads have ended.
// Containers of parts that are not in this library yet join here with them.
void cleanupLibrary() {
  recordedMessages.reset();
  staleArchives.reset();
  resetTransferStats();
  releaseFileSelection();
  // The chain's containers stay allocated (the library may run again); their
  // entries go now, the containers themselves at process end.
  commandChain.reset();
  // Folders a command made and never handed on: said under -verbose.
  if (createdDirs.getCount() > 0 && globalOptions.verbose >= 1) {
    reportWarning("createddirs list has remaining entries:\n");
    // The list has to be printed before the reset below empties it.
    createdDirs.dump(0);
  }
  createdDirs.reset();
}
