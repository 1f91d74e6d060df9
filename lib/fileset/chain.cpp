// Chain tokens and the collect flags they set (see chain.h).
#include "lib/fileset/chain.h"

#include <cstdio>
#include <cstring>

#include "lib/basic.h"
#include "lib/output.h"
#include "lib/strtest.h"

CommandChain commandChain;

const char* const chainCommands[CHAIN_COMMAND_COUNT] = {
    "2filt",     "1ffilt",     "1filefilt", "1list",     "0sel",      "1md5gento", "1snapto",   "1scantab",
    "2detab",    "1entab",     "1lf-to-crlf", "1crlf-to-lf", "1addcr", "1remcr",    "1find",     "1grep",
    "1ftext",    "1run",       "1inst",     "1deblank",  "0noop",     "1rep",      "2view",     "1fv",
    "2vc",       "1del",       "1rmtree",   "0sleep",    "0label",    "3tail",     "3head",     "2ttail",
    "2thead",    "2toclip",    "0beep",     "0loop",     "2hextobin", "0echo",     "1hexdump",  "1dup",
    "1copy",     "2script",    "1fscript",  "0end",      "1ftee",     "2tee",      "2toterm",   "2tofile",
    "0kft",      "0then",      "1stat",     "0fromclip", "0pause",    "2dec",      "2hex",      "2sort",
    "2count",    "1ftp",       "1sft",      "0mkdir",    "0cd",       "0getcwd",   "0cwd",      "0ver",
    "1md5",      "1wget",      "2strlen",   "2linelen",  "2webreq",   "1call",     "1if",       "2require",
    "2difflines",
};

// Other names under which users write a table command.
struct ChainAlias {
  const char* alias;
  const char* name;
};
static const ChainAlias chainAliases[] = {
    {"filter", "filt"},
};

// Type exceptions: after a command beginning with `previous`, a next command
// beginning with `next` passes `type`.
struct ChainTypeMapping {
  const char* previous;
  const char* next;
  int32_t type;
};
static const ChainTypeMapping chainTypeMappings[] = {
    {"sel", "detab", 1},
    {"list", "detab", 1},
    {"fromclip", "vl", 2},
};

void CommandChain::reset() {
  collectFiles = useFiles = collectText = useText = 0;
  textToFiles = filesToText = 0;
}

// ---- classification --------------------------------------------------------------------

int32_t findChainCommand(const char* name) {
  for (const ChainAlias& alias : chainAliases)
    if (strcmp(name, alias.alias) == 0) {
      name = alias.name;
      break;
    }
  for (int32_t i = 0; i < CHAIN_COMMAND_COUNT; i++)
    if (strcmp(name, chainCommands[i] + 1) == 0) return i;
  return -1;
}

static int32_t commandType(int32_t position) { return chainCommands[position][0] - '0'; }

int32_t classifyChainToken(const char* token, int32_t* outType) {
  int32_t type = 0, result = 0;
  if (strcmp(token, "+ftt") == 0 || strcmp(token, "+filenamestotext") == 0) {
    result = CHAIN_FILES_TO_TEXT, type = 1;
  } else if (strcmp(token, "+files") == 0) {
    result = CHAIN_FILES, type = 1;
  } else if (strcmp(token, "+ttf") == 0 || strcmp(token, "+texttofilenames") == 0) {
    result = CHAIN_TEXT_TO_FILES, type = 2;
  } else if (strcmp(token, "+text") == 0) {
    result = CHAIN_TEXT, type = 2;
  } else if (strcmp(token, "+then") == 0) {
    result = CHAIN_THEN, type = 0;
  } else if (token[0] == '+') {
    int32_t position = findChainCommand(token + 1);
    if (position >= 0) result = position, type = commandType(position);
  }
  if (outType) *outType = type;
  return result;
}

int32_t findNextChainType(int32_t start, char** arguments, int32_t count, const char** outName, bool* outExplicit) {
  if (globalOptions.noChain) return 0;
  for (int32_t i = start; i < count; i++) {
    int32_t type = 0;
    int32_t kind = classifyChainToken(arguments[i], &type);
    if (type == 0) continue;
    if (outName) *outName = arguments[i] + 1;
    if (outExplicit) *outExplicit = kind < 0;
    return type;
  }
  return 0;
}

// ---- the token that ends a command's parameters ---------------------------------------

static void traceChain(const char* commandName, const char* nextName) {
  if (!globalOptions.verbose) return;
  printf("[chain from %s to %s. collect f=%d t=%d, idir %d %p]\n", commandName, nextName,
         (int)commandChain.collectFiles, (int)commandChain.collectText, (int)commandChain.useFiles,
         (const void*)&commandChain);
}

int32_t parseChainToken(const char* commandName, char** arguments, int32_t count, int32_t index,
                        int32_t* outNextIndex) {
  if (globalOptions.noChain || index >= count) return CHAIN_NONE;
  const char* token = arguments[index];
  int32_t kind = classifyChainToken(token, nullptr);
  bool movedOn = false;
  if (kind < 0) {
    if (index + 1 >= count) return reportError("missing +command after %s\n", token) + CHAIN_FAILED;
    switch (kind) {
      case CHAIN_THEN:
        commandChain.collectFiles = commandChain.collectText = 0;
        if (outNextIndex) *outNextIndex = index;
        traceChain(commandName, token + 1);
        return CHAIN_ENDS;
      case CHAIN_FILES:
        commandChain.collectFiles = 1;
        break;
      case CHAIN_FILES_TO_TEXT:
        commandChain.collectFiles = 1;
        commandChain.filesToText = 1;
        break;
      case CHAIN_TEXT:
        commandChain.collectText = 1;
        break;
      case CHAIN_TEXT_TO_FILES:
        commandChain.collectText = 1;
        commandChain.textToFiles = 1;
        break;
      default:
        break;
    }
    index++;
    token = arguments[index];
    movedOn = true;
  }
  if (token[0] != '+' && !movedOn) return CHAIN_NONE;
  const char* name = token[0] == '+' ? token + 1 : token;
  int32_t position = findChainCommand(name);
  if (position < 0) {
    // A "+" word that names no command is an ordinary parameter; only the
    // command after an explicit token must exist.
    if (!movedOn) return CHAIN_NONE;
    return reportError("unknown chain command: %s\n", token) + CHAIN_FAILED;
  }
  if (!commandChain.collectFiles && !commandChain.collectText) {
    const char* nextName = nullptr;
    bool fromExplicit = false;
    int32_t type = findNextChainType(index, arguments, count, &nextName, &fromExplicit);
    if (type) {
      if (globalOptions.verbose) printf("[found chain type %d at %s]\n", (int)type, nextName);
      if (!fromExplicit) {
        for (const ChainTypeMapping& mapping : chainTypeMappings)
          if (startsWith(commandName, mapping.previous) && startsWith(nextName, mapping.next)) {
            type = mapping.type;
            if (globalOptions.verbose) printf("[but using default type mapping %d]\n", (int)type);
            break;
          }
      }
      if (type & 1) commandChain.collectFiles = 1;
      if (type & 2) commandChain.collectText = 1;
    }
    if (!commandChain.collectFiles && !commandChain.collectText) {
      int32_t own = commandType(position);
      if (own & 1) commandChain.collectFiles = 1;
      if (own & 2) commandChain.collectText = 1;
    }
  }
  if (outNextIndex) *outNextIndex = index;
  traceChain(commandName, name);
  return CHAIN_ENDS;
}
