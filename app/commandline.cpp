// The first load's decision (see commandline.h).
#include "app/commandline.h"

#include <cstdio>
#include <cstring>
#include <new>

#include "lib/basic.h"
#include "lib/coi/coi.h"
#include "lib/result.h"
#include "lib/strtest.h"
#include "settings/commandline.h"
#include "settings/messagelog.h"
#include "settings/optiontable.h"
#include "text/startfile.h"
#include "view/screen.h"

// ---- the split ---------------------------------------------------------------------------------

void splitCommandLine(const char* commandLine, FirstLoadPlan* plan) {
  // Each blank outside quotes adds one, so an empty line has one token and "a b" has two. The line
  // "C:\my files" -x, with its quotes, gives C:\my files as the first token and a count of 2.
  plan->tokenCount = 1;
  plan->firstToken[0] = '\0';
  bool inQuotes = false;
  bool firstDone = false;
  const char* quoteStart = nullptr;   // first character inside the first token's quotes
  for (const char* p = commandLine; *p; p++) {
    if (*p == '"') {
      inQuotes = !inQuotes;
      if (!firstDone) {
        if (inQuotes && !quoteStart) {
          quoteStart = p + 1;
        } else if (!inQuotes && quoteStart) {
          size_t length = (size_t)(p - quoteStart);
          // A longer name is cut to 4095 characters, which leaves room for the terminator.
          if (length >= (size_t)COMMAND_TOKEN_SIZE) length = COMMAND_TOKEN_SIZE - 1;
          memcpy(plan->firstToken, quoteStart, length);
          plan->firstToken[length] = '\0';
          firstDone = true;
        }
      }
      continue;
    }
    if (*p == ' ' && !inQuotes) {
      if (!firstDone) {
        size_t length = (size_t)(p - commandLine);
        if (length >= (size_t)COMMAND_TOKEN_SIZE) length = COMMAND_TOKEN_SIZE - 1;
        memcpy(plan->firstToken, commandLine, length);
        plan->firstToken[length] = '\0';
        firstDone = true;
      }
      plan->tokenCount++;
    }
  }
  // Nothing ended the token inside the loop, as with a single unquoted name, so the whole line is
  // the token.
  if (!firstDone) copyString(plan->firstToken, commandLine, COMMAND_TOKEN_SIZE);
}

// ---- small tests ---------------------------------------------------------------------------------

bool isHelpWord(const char* text) {
  // The whole text must match: "-help" followed by another word is no help word.
  static const char* const words[] = {"-help", "-h", "-?", "/?", "/h", "/help"};
  for (const char* word : words)
    if (strcmp(text, word) == 0) return true;
  return false;
}

bool isUrlName(const char* name) { return startsWith(name, "http://") || startsWith(name, "ftp://"); }

// Matches "C:\" and "C:/". Without its separator "C:" would mean the current folder of that drive,
// not its root.
static bool isDriveRoot(const char* name) { return strlen(name) == 3 && name[1] == ':'; }

void trimTrailingSeparators(char* name) {
  if (isUrlName(name) || isDriveRoot(name)) return;
  // The first character is never removed: "C:\src\\" becomes "C:\src", and "\\" becomes "\".
  size_t length = strlen(name);
  while (length > 1 && (name[length - 1] == '\\' || name[length - 1] == '/')) name[--length] = '\0';
}

// ---- the decision ----------------------------------------------------------------------------------

// Probes a single target: a folder, or a file whose first line may make it
// an inline load. RESULT_DONE, or RESULT_REPORTED when memory ran out.
static int32_t probeSingleTarget(FirstLoadPlan* plan) {
  const char* name = plan->firstToken;
  Coi* target = new (std::nothrow) Coi(name, nullptr);
  if (!target) return reportOutOfMemory(2160101, (num)sizeof(Coi)) + RESULT_REPORTED;
  // Decided by the name alone and before the disk is asked, so the probes below already run with
  // archive reading on.
  if (isArchiveName(name)) setLoadZips(true);
  if (target->isDir()) {
    // plainTarget stays 1, so a folder is loaded as a file set.
    plan->directoryTarget = 1;
  } else if (!target->exists(false) && !isUrlName(name) && !strpbrk(name, "*?")) {
    // A single name that is nothing on disk is read as the start file, whose
    // load tells the user that the file was not found.
    plan->plainTarget = 0;
  } else {
    (void)vlConfig.setWorkspacePath(name, false);   // reported there; the workspace is then empty
    // With bookOptionGiven set, the bookmark path stays as it is and is not derived from the name.
    if (!bookOptionGiven) (void)vlConfig.setBookmarkPath(name);   // reported there, with a fallback path
    // The two kinds handled below clear plainTarget, which turns the load into an inline one; a
    // file of another kind stays a file set.
    StartFileKind kind = getStartFileKind(name);
    if (kind == START_FILE_COLOUR_TEXT) {
      plan->colourText = 1;
      composerState.colourTextMode = 1;
      plan->plainTarget = 0;
    } else if (kind == START_FILE_SNAPFILE) {
      plan->plainTarget = 0;
    }
  }
  delete target;
  return RESULT_DONE;
}

// The single target's name put back into the command line, in quotes when
// it came in quotes; it is never longer than before.
static void rewriteSingleTarget(char* commandLine, const char* name) {
  // With quotes, "C:\src\" becomes "C:\src": the 6 characters go to index 1, the closing quote to
  // 7 and the terminator to 8.
  if (commandLine[0] == '"') {
    size_t length = strlen(name);
    memmove(commandLine + 1, name, length);
    commandLine[length + 1] = '"';
    commandLine[length + 2] = '\0';
  } else {
    memmove(commandLine, name, strlen(name) + 1);
  }
}

int32_t decideFirstLoad(char* commandLine, FirstLoadPlan* plan) {
  plan->kind = FIRST_LOAD_INTRO;
  plan->plainTarget = plan->directoryTarget = plan->helpWord = plan->colourText = 0;
  // Blanks after the last word are no word of their own.
  size_t length = strlen(commandLine);
  while (length > 0 && commandLine[length - 1] == ' ') commandLine[--length] = '\0';
  // Tested after the blanks are cut, so "-help " counts too. The emptied line then leads to the
  // intro text, and helpWord tells the caller why.
  if (isHelpWord(commandLine)) {
    plan->helpWord = 1;
    commandLine[0] = '\0';
  }
  // Must follow both edits above, since the token and the count are taken from the line as it now
  // stands.
  splitCommandLine(commandLine, plan);

  if (plan->firstToken[0] && plan->firstToken[0] != '-') {
    plan->plainTarget = 1;
    size_t before = strlen(plan->firstToken);
    trimTrailingSeparators(plan->firstToken);
    // With several tokens the line stays as typed, and only the copy in the plan loses its
    // separators.
    if (plan->tokenCount == 1 && strlen(plan->firstToken) != before) rewriteSingleTarget(commandLine, plan->firstToken);
  }
  // Has to run before the kind is chosen, because it may clear plainTarget.
  if (plan->tokenCount == 1 && plan->plainTarget && probeSingleTarget(plan) != RESULT_DONE) return RESULT_REPORTED;

  // An existing folder "C:\src" has plainTarget 1 and gives a file set, as does any line of two
  // tokens. A single missing name has plainTarget 0 and a line that is not empty, which gives the
  // inline load.
  if (strncmp(commandLine, "-dir", 4) == 0 || strcmp(commandLine, ".") == 0 || plan->plainTarget ||
      plan->tokenCount > 1)
    plan->kind = FIRST_LOAD_FILE_SET;
  else if (commandLine[0])
    plan->kind = FIRST_LOAD_INLINE;
  else
    plan->kind = FIRST_LOAD_INTRO;
  return RESULT_DONE;
}

// ---- parameter texts -------------------------------------------------------------------------------

const char* getFileSetParameters(const char* commandLine, int32_t* outFlags) {
  // The result is either a constant text or commandLine itself, so it must not be freed and may
  // live no longer than the argument.
  if (strcmp(commandLine, ".") == 0) {
    *outFlags = 3;
    return "-dir .";
  }
  *outFlags = 1;
  return commandLine;
}

int32_t buildFilteredDirParameters(const char* commandLine, const char* convertedDirMask, const char* fileMask,
                                   char* out, int32_t outSize) {
  const char* quote = commandLine[0] == '"' ? "" : "\"";
  const char* folder = commandLine[0] ? commandLine : ".";
  bool withFiles = fileMask && fileMask[0];
  int written = snprintf(out, (size_t)outSize, "-dir %s%s%s %s %s %s", quote, folder, quote,
                         convertedDirMask ? convertedDirMask : "", withFiles ? "-file" : "", withFiles ? fileMask : "");
  // snprintf returns the length it needed, so a result equal to outSize means that the terminator
  // did not fit. The output is emptied so that no cut text is loaded.
  if (written < 0 || written >= outSize) {
    out[0] = '\0';
    return logError("load parameters are too long") + RESULT_REPORTED;
  }
  return RESULT_DONE;
}

// ---- the file-set trace ------------------------------------------------------------------------------

void logFileSetLine(int32_t kind, const char* text) {
  switch (kind) {
    // The text goes through "%s", so a percent sign in a file name is not read as a format. Kinds
    // outside 0 to 6 are dropped.
    case 0: logMessage("%s", text); break;
    case 1: case 3: case 5: logMessage("![blue] %s", text); break;
    case 2: case 4: case 6: logMessage("![note] %s", text); break;
    default: break;
  }
}
