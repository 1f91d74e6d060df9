// Chain tokens: a "+" token among a command's parameters ends them and names
// the next command of a chain ("-dir src +filt ..."). The viewer never runs a
// second command, but its parameter grammar must recognise these tokens,
// because they end the directory and file parameters.
//
// The one idea: a token is a chain token only when it is exactly "+" and a
// command name of chainCommands, one of the explicit conversion tokens
// ("+then", "+files", "+ftt", "+filenamestotext", "+ttf", "+texttofilenames",
// "+text"), or a known alias such as "+filter". Any other "+" token stays an
// ordinary parameter (a positive directory mask after -dir, for instance).
// Recognising a chain token sets the collect flags of commandChain: whether
// the current command collects file names or text lines for the next one.
//
// The chain also carries the collected output to the next command: file
// objects in a CoiTable, text lines with their attribute lines in a TextPipe
// (lib/textpipe.h). CommandChain::passOn hands what one command collected to
// the next and converts between the two kinds when asked or needed. The
// printers that route console output into the chain are in lib/fileset/chainprint.h.
// Errors are reported and returned as RESULT_REPORTED: the library never ends
// the process.
#pragma once

#include <cstdint>

struct Coi;
struct CoiTable;
struct TextPipe;

// Chain command table: a type digit (0 passes nothing, 1 file names, 2 text
// lines, 3 both) followed by the command name.
const int CHAIN_COMMAND_COUNT = 73;
extern const char* const chainCommands[CHAIN_COMMAND_COUNT];

// Classifications of the explicit tokens.
const int32_t CHAIN_FILES_TO_TEXT = -1;   // "+ftt", "+filenamestotext"
const int32_t CHAIN_FILES = -2;           // "+files"
const int32_t CHAIN_TEXT_TO_FILES = -3;   // "+ttf", "+texttofilenames"
const int32_t CHAIN_TEXT = -4;            // "+text"
const int32_t CHAIN_THEN = -5;            // "+then"

// Results of parseChainToken.
enum ChainResult : int32_t {
  CHAIN_NONE = 0,     // no chain token: the parameters go on
  CHAIN_ENDS = 1,     // a chain token ends the current command's parameters
  CHAIN_FAILED = 9,   // a chain token without its command (reported)
};

const int CHAIN_LINE_LIMIT = 4096;       // characters of one collected text line
const int CHAIN_JOIN_LIMIT = 4095;       // characters a joined line may reach
const int CHAIN_JOIN_BUFFER_SIZE = 4106;
const int CHAIN_JOIN_NOTE_LIMIT = 4086;  // the figure the overflow note names

// Modes of CommandChain::addText.
const int32_t CHAIN_TEXT_ONE_LINE = 0;       // the text is one line as it is
const int32_t CHAIN_TEXT_SPLIT = 1;          // split at LF (CR and LF removed)
const int32_t CHAIN_TEXT_SPLIT_KEEP_END = 2; // split, and a final LF gives an empty line

// Invariant: the four containers exist from construction until free(), so a
// collect flag can be set at any time.
struct CommandChain {
  uint8_t collectFiles;   // the current command collects file names
  uint8_t useFiles;       // the next command receives them
  uint8_t collectText;    // the current command collects text lines
  uint8_t useText;        // the next command receives them
  CoiTable* inFiles;      // file objects received (owned)
  CoiTable* outFiles;     // file objects collected (owned)
  TextPipe* inText;       // text lines received (owned)
  TextPipe* outText;      // text lines collected (owned)
  uint8_t textToFiles;    // "+ttf" asked for text lines to become file names
  uint8_t filesToText;    // "+ftt" asked for file names to become text lines
  char joinWork[CHAIN_JOIN_BUFFER_SIZE];            // work space of joinText
  char joinAttributeWork[CHAIN_JOIN_BUFFER_SIZE];   // work space of joinText
  uint8_t overflowWarned; // the join overflow was reported

  CommandChain();
  ~CommandChain();
  CommandChain(const CommandChain&) = delete;
  CommandChain& operator=(const CommandChain&) = delete;

  void allocate();   // creates the four containers (done by the constructor)
  void reset();      // clears every flag and empties the four containers
  void free();       // releases the containers (library shutdown)

  // Appends a copy of the file object to outFiles. RESULT_DONE or RESULT_REPORTED.
  [[nodiscard]] int32_t addFile(const Coi* file);
  Coi* getInFile(int32_t index);
  int32_t getInFileCount() const;
  // Appends the text to outText as one line, or split at LF (mode
  // CHAIN_TEXT_SPLIT...; pieces of at most CHAIN_LINE_LIMIT - 1 characters),
  // each with its slice of the attributes. RESULT_DONE or RESULT_REPORTED.
  [[nodiscard]] int32_t addText(const char* text, const char* attributes, int32_t mode);
  // Appends the text to the last line of outText (a new line first when
  // outText is empty or newLine is set); the attributes are cut or padded with
  // blanks to the text's length. A line that would pass CHAIN_JOIN_LIMIT
  // characters is refused: RESULT_NOTHING_DONE, reported only the first time.
  [[nodiscard]] int32_t joinText(const char* text, const char* attributes, bool newLine);
  // Hands what was collected to the next command: RESULT_DONE,
  // RESULT_NOTHING_DONE when text should become file names but there is none
  // (the chain stops), RESULT_REPORTED for a conflict.
  [[nodiscard]] int32_t passOn(const char* nextCommand);
  // The received text lines become received file names (one trailing LF cut).
  [[nodiscard]] int32_t textToFileNames();
  // The received file names become received text lines.
  [[nodiscard]] int32_t fileNamesToText();
  // Prints "[indata]" with the received text lines and "[infiles]" with the names.
  void dumpInput();
};

extern CommandChain commandChain;

// The table position of the command named by the token ("+" and a name or
// alias), with its type; an explicit token gives its CHAIN_... value; any
// other token gives 0 with type 0. Only a nonzero type marks a chain command
// that passes something.
int32_t classifyChainToken(const char* token, int32_t* outType);

// The position in chainCommands of the command a name (without '+') names
// exactly or through an alias, or -1.
int32_t findChainCommand(const char* name);

// The type of the first token from start on whose classification has a type
// other than 0, with its name (without '+') and whether it was an explicit
// token; 0 when there is none or chain tokens are off (-nochain).
int32_t findNextChainType(int32_t start, char** arguments, int32_t count, const char** outName, bool* outExplicit);

// Whether arguments[index] ends the parameters of the command commandName:
// CHAIN_NONE, CHAIN_ENDS (outNextIndex receives the index of the token that
// names the next command) or CHAIN_FAILED.
[[nodiscard]] int32_t parseChainToken(const char* commandName, char** arguments, int32_t count, int32_t index,
                        int32_t* outNextIndex);

// CommandChain::addText on commandChain (used by the markup printers).
[[nodiscard]] int32_t chainAddText(const char* text, const char* attributes, int32_t mode);
