// Chain tokens and the collect flags they set (see chain.h).
#include "lib/fileset/chain.h"

#include <cstdio>
#include <cstring>

#include "lib/basic.h"
#include "lib/coi/coi.h"
#include "lib/coi/coitable.h"
#include "lib/console.h"
#include "lib/output.h"
#include "lib/result.h"
#include "lib/strtest.h"
#include "lib/textpipe.h"

// Hands the collected output of one command to the next one as its input, as file names or as text
// lines. parseChainToken recognises the "+" token that ends a command's parameters and sets the
// collect flags. The command's results then gather in outFiles and outText through addFile,
// addText or joinText. passOn swaps these with inFiles and inText, turns the collect flags into
// use flags and converts names to text or back where needed. Everything works on the shared
// commandChain, so the parsing has to come before passOn, which clears the collect flags.
CommandChain commandChain;

// The first character is the command's input type as a sum of bits: 1 takes file names, 2 takes
// text, so "3tail" takes either and "0sel" neither. The name follows it. An entry's position is
// the command's number. CHAIN_COMMAND_COUNT must equal the number of entries, because
// findChainCommand compares that many and a slot without text would be a null pointer.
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
  // Must be spelled as in chainCommands without the type digit, or the alias finds nothing.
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
// The first matching row wins and replaces the type from chainCommands: detab has type 2, but
// after list or sel it counts as type 1, so file names are collected instead of text.
static const ChainTypeMapping chainTypeMappings[] = {
    {"sel", "detab", 1},
    {"list", "detab", 1},
    {"fromclip", "vl", 2},
};

// ---- the chain state --------------------------------------------------------------------

CommandChain::CommandChain()
    : collectFiles(0), useFiles(0), collectText(0), useText(0), inFiles(nullptr), outFiles(nullptr),
      inText(nullptr), outText(nullptr), textToFiles(0), filesToText(0), overflowWarned(0) {
  // The pointers are null by now, which allocate needs: it creates an object just where it finds
  // null.
  joinWork[0] = joinAttributeWork[0] = '\0';
  allocate();
}

CommandChain::~CommandChain() { free(); }

// Can be called again at any time: existing objects stay, and those deleted by free() are created
// anew.
void CommandChain::allocate() {
  if (!inFiles) inFiles = new CoiTable();
  if (!outFiles) outFiles = new CoiTable();
  if (!inText) inText = new TextPipe();
  if (!outText) outText = new TextPipe();
}

// Readies the chain for a new run without giving up its objects; the null tests allow a call after
// free(). Clearing overflowWarned lets joinText report an overflow again.
void CommandChain::reset() {
  collectFiles = useFiles = collectText = useText = 0;
  textToFiles = filesToText = 0;
  overflowWarned = 0;
  if (inFiles) inFiles->reset();
  if (outFiles) outFiles->reset();
  if (inText) inText->rewind();
  if (outText) outText->rewind();
}

// Setting the pointers to null makes a second call harmless, such as the destructor's after an
// explicit free().
void CommandChain::free() {
  delete inFiles;
  delete outFiles;
  delete inText;
  delete outText;
  inFiles = outFiles = nullptr;
  inText = outText = nullptr;
}

// ---- classification --------------------------------------------------------------------

int32_t findChainCommand(const char* name) {
  // Aliases are replaced first, so "filter" is looked up as "filt" and gives position 0. The name
  // comes without its "+", and upper and lower case differ.
  for (const ChainAlias& alias : chainAliases)
    if (strcmp(name, alias.alias) == 0) {
      name = alias.name;
      break;
    }
  for (int32_t i = 0; i < CHAIN_COMMAND_COUNT; i++)
    if (strcmp(name, chainCommands[i] + 1) == 0) return i;
  return -1;
}

// The position must be a valid one from findChainCommand, not -1.
static int32_t commandType(int32_t position) { return chainCommands[position][0] - '0'; }

// Negative results are the explicit tokens such as "+files"; a command gives its position. Result
// 0 is ambiguous: it stands for "+filt" at position 0 as well as for a word that is no token. The
// type tells them apart, 2 for "+filt" and 0 for the other.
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
  // When nothing is found, outName and outExplicit keep their old values, so callers set them
  // beforehand.
  if (globalOptions.noChain) return 0;
  for (int32_t i = start; i < count; i++) {
    int32_t type = 0;
    int32_t kind = classifyChainToken(arguments[i], &type);
    // Ordinary parameters, "+then" and commands of type 0 do not decide what is passed, so the
    // search goes on behind them: in "+sel +detab" the answer comes from detab.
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

// Returns CHAIN_NONE when the argument is an ordinary parameter, CHAIN_ENDS when the command's
// parameters stop here, and CHAIN_FAILED after a reported error. With CHAIN_ENDS, outNextIndex is
// the argument that names the next command.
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
        // Nothing is passed across "+then". The index stays on the token itself because "then" is
        // also a command in the table.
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
    // The explicit token has set its flags; what follows must be the command that receives the
    // data.
    index++;
    token = arguments[index];
    movedOn = true;
  }
  // Behind an explicit token the command may stand without its plus: "+files del" and "+files
  // +del" mean the same.
  if (token[0] != '+' && !movedOn) return CHAIN_NONE;
  const char* name = token[0] == '+' ? token + 1 : token;
  int32_t position = findChainCommand(name);
  if (position < 0) {
    // A "+" word that names no command is an ordinary parameter; only the
    // command after an explicit token must exist.
    if (!movedOn) return CHAIN_NONE;
    return reportError("unknown chain command: %s\n", token) + CHAIN_FAILED;
  }
  // Without an explicit token the type comes from the first argument, from the next command on,
  // that has one. In "list +sel +detab" sel has type 0, so detab decides what list collects.
  if (!commandChain.collectFiles && !commandChain.collectText) {
    const char* nextName = nullptr;
    bool fromExplicit = false;
    int32_t type = findNextChainType(index, arguments, count, &nextName, &fromExplicit);
    if (type) {
      if (globalOptions.verbose) printf("[found chain type %d at %s]\n", (int)type, nextName);
      // An explicit token further on, such as "+text", states the user's choice and is not
      // overridden by the mappings.
      if (!fromExplicit) {
        for (const ChainTypeMapping& mapping : chainTypeMappings)
          if (startsWith(commandName, mapping.previous) && startsWith(nextName, mapping.next)) {
            type = mapping.type;
            if (globalOptions.verbose) printf("[but using default type mapping %d]\n", (int)type);
            break;
          }
      }
      // Type 3 sets both flags; passOn later keeps the kind that really has data.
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

// ---- collected output ------------------------------------------------------------------

int32_t CommandChain::addFile(const Coi* file) {
  // The file becomes input for the next command when passOn swaps the tables.
  return outFiles->addEntry(file, -1) == 0 ? RESULT_DONE : RESULT_REPORTED;
}

Coi* CommandChain::getInFile(int32_t index) { return inFiles->getEntry(index, __LINE__); }

int32_t CommandChain::getInFileCount() const { return inFiles->getCount(); }

// Copies length bytes of text and the matching attributes (blank where the
// attributes end) and appends them as one line.
static int32_t addSlice(TextPipe* pipe, const char* text, size_t length, const char* attributes,
                        size_t attributeLength, size_t offset) {
  // The length must stay below CHAIN_LINE_LIMIT to leave room for the terminator; addText cuts its
  // pieces to that size.
  static thread_local char line[CHAIN_LINE_LIMIT], letters[CHAIN_LINE_LIMIT];
  memcpy(line, text, length);
  line[length] = '\0';
  // The offset counts from the start of the whole text, because the attributes run parallel to
  // that and not to the slice.
  for (size_t i = 0; i < length; i++) letters[i] = offset + i < attributeLength ? attributes[offset + i] : ' ';
  letters[length] = '\0';
  return pipe->addLine(line, attributeLength ? letters : "");
}

int32_t CommandChain::addText(const char* text, const char* attributes, int32_t mode) {
  if (!text) text = "";
  // Empty text is stored as one empty line in every mode. This also guarantees a last character
  // for the test at the end.
  if (!text[0] || mode < CHAIN_TEXT_SPLIT) return outText->addLine(text, attributes);
  size_t attributeLength = attributes ? strlen(attributes) : 0;
  size_t length = strlen(text), start = 0;
  // Splits at '\n' and drops the '\r' characters directly before it: "ab\r\n\ncd" gives "ab", ""
  // and "cd". A '\r' inside a line stays.
  while (start < length) {
    size_t end = start;
    while (end < length && text[end] != '\n') end++;
    size_t next = end + 1;
    size_t cut = end;
    while (cut > start && text[cut - 1] == '\r') cut--;
    // Overlong lines are spread over several entries of at most CHAIN_LINE_LIMIT - 1 characters.
    // The test for piece == start lets an empty line through once, so blank lines are kept.
    for (size_t piece = start; piece < cut || piece == start; piece += CHAIN_LINE_LIMIT - 1) {
      size_t pieceLength = cut - piece < (size_t)(CHAIN_LINE_LIMIT - 1) ? cut - piece : (size_t)(CHAIN_LINE_LIMIT - 1);
      if (addSlice(outText, text + piece, pieceLength, attributes, attributeLength, piece)) return RESULT_REPORTED;
      if (cut == start) break;
    }
    start = next;
  }
  // The loop adds nothing for the end of a text behind its last '\n'. In this mode "ab\n"
  // therefore gives "ab" and an extra empty line, otherwise just "ab".
  if (mode >= CHAIN_TEXT_SPLIT_KEEP_END && text[length - 1] == '\n') return outText->addLine("", "");
  return RESULT_DONE;
}

int32_t CommandChain::joinText(const char* text, const char* attributes, bool newLine) {
  if (!text) text = "";
  // There must be a last line to extend, so an empty one is added first when the pipe has none or
  // the caller wants a new one.
  if (outText->getCount() == 0 || newLine) {
    if (outText->addLine("", "")) return RESULT_REPORTED;
  }
  int32_t last = outText->getCount() - 1;
  const char* lastAttributes = nullptr;
  const char* lastText = outText->getLine(last, &lastAttributes);
  size_t oldLength = strlen(lastText), addLength = strlen(text);
  // A text that does not fit is refused whole and the last line keeps its content. The error
  // appears once until reset(), though each refused call returns RESULT_NOTHING_DONE.
  if (oldLength + addLength > (size_t)CHAIN_JOIN_LIMIT) {
    if (!overflowWarned) {
      overflowWarned = 1;
      reportError("line buffer overflow: cannot join \"%s\" and following\n", text);
      reportNote("buffered lines may have %d characters max.\n", CHAIN_JOIN_NOTE_LIMIT);
    }
    return RESULT_NOTHING_DONE;
  }
  memcpy(joinWork, lastText, oldLength);
  memcpy(joinWork + oldLength, text, addLength + 1);
  size_t lastAttributeLength = lastAttributes ? strlen(lastAttributes) : 0;
  size_t attributeLength = attributes ? strlen(attributes) : 0;
  // Both halves are padded with blanks so that letters and characters stay aligned: "ab" with "x"
  // joined to "cd" with "yz" gives "abcd" with "x yz".
  for (size_t i = 0; i < oldLength; i++) joinAttributeWork[i] = i < lastAttributeLength ? lastAttributes[i] : ' ';
  for (size_t i = 0; i < addLength; i++) joinAttributeWork[oldLength + i] = i < attributeLength ? attributes[i] : ' ';
  joinAttributeWork[oldLength + addLength] = '\0';
  return outText->setLine(last, joinWork, joinAttributeWork);
}

int32_t chainAddText(const char* text, const char* attributes, int32_t mode) {
  return commandChain.addText(text, attributes, mode);
}

// ---- passing on -------------------------------------------------------------------------

int32_t CommandChain::fileNamesToText() {
  if (globalOptions.verbose) printConsole("[chain converts filename list to text data, %d records]\n", (int)inFiles->getCount());
  // inText is not emptied first, so the names follow any lines it already holds.
  for (int32_t i = 0; i < inFiles->getCount(); i++) {
    Coi* file = inFiles->getEntry(i, __LINE__);
    if (file && inText->addLine(file->getName(), "")) return RESULT_REPORTED;
  }
  inFiles->reset();
  useFiles = 0;
  useText = 1;
  return RESULT_DONE;
}

int32_t CommandChain::textToFileNames() {
  // Having no lines is reported as RESULT_NOTHING_DONE and not as an error; passOn uses this to
  // stop the chain.
  if (inText->getCount() == 0) return RESULT_NOTHING_DONE;
  if (globalOptions.verbose) printConsole("[chain converts text data to filename list]\n");
  static thread_local char name[CHAIN_LINE_LIMIT];
  for (int32_t i = 0; i < inText->getCount(); i++) {
    copyString(name, inText->getLine(i, nullptr), CHAIN_LINE_LIMIT);
    size_t length = strlen(name);
    // A line end would otherwise become part of the file name. Empty lines are not skipped and
    // give entries with an empty name.
    if (length && name[length - 1] == '\n') name[length - 1] = '\0';
    Coi file(name, nullptr);
    if (inFiles->addEntry(&file, -1)) return RESULT_REPORTED;
  }
  inText->rewind();
  useText = 0;
  useFiles = 1;
  return RESULT_DONE;
}

int32_t CommandChain::passOn(const char* nextCommand) {
  // Swapping the pointers passes the data on without copying it. The former input objects become
  // the output of the next command and are reset for it.
  CoiTable* files = inFiles;
  inFiles = outFiles;
  outFiles = files;
  outFiles->reset();
  TextPipe* text = inText;
  inText = outText;
  outText = text;
  outText->rewind();
  inText->readIndex = 0;
  useFiles = collectFiles;
  useText = collectText;
  collectFiles = collectText = 0;

  // A command that collected both kinds may have produced just one, and that one is used. With
  // neither present the text side stays selected; with both there is no telling which is meant.
  if (useFiles && useText) {
    bool haveFiles = inFiles->getCount() > 0, haveText = inText->getCount() > 0;
    if (haveFiles && haveText)
      return reportError("command chaining: cannot use text data AND filename list in parallel.\n") + RESULT_REPORTED;
    if (!haveFiles)
      useFiles = 0;
    else
      useText = 0;
  }
  // The requests from "+ttf" and "+ftt" hold for one step, so they are cleared before anything can
  // return.
  bool toFiles = textToFiles, toText = filesToText;
  textToFiles = filesToText = 0;
  if (toFiles && toText)
    return reportError("command chaining stopped: cannot execute text2files AND files2text\n") + RESULT_REPORTED;
  if (!toFiles && !toText) {
    // If the expected kind is empty, the other is converted: with useFiles set, no files and three
    // text lines, the lines become three file names. Explicit requests skip this choice.
    if (useText && inText->getCount() == 0 && !useFiles) {
      if (globalOptions.verbose) printConsole("[chain autoselects ftt from %d filenames.]\n", (int)inFiles->getCount());
      toText = true;
    } else if (useFiles && inFiles->getCount() == 0 && !useText) {
      if (globalOptions.verbose) printConsole("[chain autoselects ttf from %d text lines.]\n", (int)inText->getCount());
      toFiles = true;
    }
  }
  if (globalOptions.verbose)
    printConsole("[chain swaps out and in, text2files=%d files2text=%d]\n", (int)toFiles, (int)toText);
  if (toText && fileNamesToText()) return RESULT_REPORTED;
  if (toFiles) {
    int32_t result = textToFileNames();
    // No names at all ends the chain with a note. An empty text input does not: the next command
    // still runs with useText set.
    if (result == RESULT_NOTHING_DONE) {
      if (!globalOptions.quiet) reportNote("chaining stops before %s: no more filenames\n", nextCommand);
      return RESULT_NOTHING_DONE;
    }
    if (result) return result;
  }
  if (globalOptions.verbose) {
    if (useFiles) printConsole("[chain passes %d files to %s]\n", (int)inFiles->getCount(), nextCommand);
    if (useText) printConsole("[chain passes %d text lines to %s]\n", (int)inText->getCount(), nextCommand);
  }
  return RESULT_DONE;
}

// Shows what the next command receives, so it is meaningful after passOn; before that the data is
// still on the output side.
void CommandChain::dumpInput() {
  printConsole("[indata]\n");
  for (int32_t i = 0; i < inText->getCount(); i++) {
    const char* attributes = nullptr;
    const char* line = inText->getLine(i, &attributes);
    printColored(line, attributes, true);
  }
  printConsole("[infiles]\n");
  for (int32_t i = 0; i < inFiles->getCount(); i++) {
    Coi* file = inFiles->getEntry(i, __LINE__);
    if (file) printConsole("%s\n", file->getName());
  }
}
