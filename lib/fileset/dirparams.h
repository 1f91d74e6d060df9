// The directory and file parameter grammar: turns a parameter text such as
//   -dir C:\src !tmp -file .cpp .h
// into the global file set (roots, directory masks and file masks in layers)
// and the explicit file list, which the tree walk then visits.
//
// Two forms. The long form is a sequence of lists, each opened by a keyword:
// -dir (roots, and directory masks: "+name", wildcards, exclusions), -file
// (file masks), -sub (directory masks), -any (loose names), -pat, -addbin.
// The short form is a directory followed by file masks ("src .cpp .h"), or a
// list of loose file names. General options may stand among the parameters;
// "-from=file", "-fileset file" and "-view file" read the parameters from a
// file instead. A chain token ("+filt", "+then", ...) ends the parameters.
//
// Tokens are separated by blanks, TABs and line ends; a double-quoted token
// may hold blanks; a token position that begins with '#' or ';' starts a
// comment to the end of the line.
//
// Every error is reported once and the parse returns 9; the file set stays as
// far as it was built, and the caller discards it with resetFileSelection.
#pragma once

#include <cstdint>

#include "lib/coi/coitable.h"
#include "lib/genopts.h"
#include "lib/tables.h"

// ---- limits ------------------------------------------------------------------------

const int PARAM_TEXT_LIMIT = 4096;          // characters of one parameter text
const int PARAM_FILE_NESTING_LIMIT = 16;    // parameter files that may name further ones

// Flags of processDirFileParams and processFlatDirParms.
const int DIRPARAMS_COMPLETE_FILE_MASKS = 1;   // every layer without file masks gets "*"
const int DIRPARAMS_COMPLETE_ROOT = 2;         // a file set without roots gets "."
const int DIRPARAMS_RESTRICTED = 4;            // restricted grammar: no -copy, -zip, -pat, -addbin, options but -yes

// ---- the state of the current parameter text ------------------------------------------

struct TokenList;

// The parse of the current parameter text, one record for the whole program,
// owned by lib/fileset/dirparams.cpp.
struct DirParamsState {
  char paramText[PARAM_TEXT_LIMIT + 1];   // the text being tokenised, cut in place
  StringTable* paramTokens;               // owned copies of its tokens, in order
  char** paramArgv;                       // one pointer per token of paramTokens
  int32_t paramCount;                     // tokens in paramArgv
  TokenList* currentTokens;               // the token list of the current top-level text; it backs
                                          // paramTokens and paramArgv until the next text is tokenised
  int32_t parameterFileDepth;             // the parameter-file nesting of the parse that is running
                                          // (a file naming itself must end, not recurse until the stack is gone)
  uint8_t allTokensAbsolute;              // the text had tokens and every one is an absolute path
  uint8_t anyGiven;                       // -any was seen: layer 0 needs no root
  uint8_t positiveDirMaskGiven;           // a "+" directory mask was given after -dir
};
extern DirParamsState dirParams;

extern uint8_t rootImpliedByPlusMask;   // the first root "." was added for a leading "+" mask

extern Array patternWords;       // "grep": the words after -pat, in row 0
extern Array addBinExtensions;   // "incbin": the extensions after -addbin, in row 0
extern CoiTable explicitFileList;   // files named one by one, walked before the roots

// The reader of -flist files that the general options are given by whoever
// parses them among file parameters: every line of the file is one name of
// explicitFileList. 0, or 9 (reported).
struct ExplicitFileListReader final : FileNameListReader {
  int32_t readFileNameList(const char* path) override;
};

// ---- the grammar -------------------------------------------------------------------

// Tokenises the text (with leadingToken, when not null, as its first token)
// and runs processDirFileParams on it for no command. A text longer than
// PARAM_TEXT_LIMIT is refused. 0 or 9.
[[nodiscard]] int32_t processFlatDirParms(const char* leadingToken, const char* text, int flags);

// Reads the arguments from startIndex on into the file set. outNextIndex
// receives the index after "-enddir", the index of a chain token that ended
// the list, or count; outAnySelected whether any root, mask or loose name was
// taken. commandName is the command the parameters belong to ("" for none).
// 0 or 9.
[[nodiscard]] int32_t processDirFileParams(const char* commandName, int32_t count, char** arguments, int32_t startIndex, int flags,
                             int32_t* outNextIndex, bool* outAnySelected);

// True for "-dir", "-file", "-fileset", "-view" and any token beginning with "-from=".
bool isDirFileKeyword(const char* token);
// 1 when the text holds '*' or '?', else 0.
int hasWildcard(const char* text);
int32_t getExplicitFileCount();

// Cuts text in place into tokens (quotes and comments as above) and appends
// them to tokens; outAbsolute, when given, receives how many are absolute
// paths. 0 or 9 (memory).
[[nodiscard]] int32_t tokenizeParameters(char* text, StringTable& tokens, int32_t* outAbsolute);

// ---- the selection as a whole ---------------------------------------------------------

// Empties the file set, the explicit file list, the -i flag and the chain's
// use-files flag; run before building a new selection.
void resetFileSelection();
// Empties the file set alone.
void clearFileSet();
// Frees everything the grammar holds (library shutdown).
void releaseFileSelection();
// Releases the library's global data, the selection's included, after the
// loader threads have ended.
void cleanupLibrary();
