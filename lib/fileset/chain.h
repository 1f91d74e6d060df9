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
// Left out: the text pipe and the containers that carry collected output, and
// passing it on; nothing in the viewer runs a second command.
#pragma once

#include <cstdint>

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
const int32_t CHAIN_NONE = 0;     // no chain token: the parameters go on
const int32_t CHAIN_ENDS = 1;     // a chain token ends the current command's parameters
const int32_t CHAIN_FAILED = 9;   // a chain token without its command (reported)

struct CommandChain {
  uint8_t collectFiles;   // the current command collects file names
  uint8_t useFiles;       // the next command receives them
  uint8_t collectText;    // the current command collects text lines
  uint8_t useText;        // the next command receives them
  uint8_t textToFiles;    // "+ttf" asked for text lines to become file names
  uint8_t filesToText;    // "+ftt" asked for file names to become text lines

  void reset();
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
int32_t parseChainToken(const char* commandName, char** arguments, int32_t count, int32_t index,
                        int32_t* outNextIndex);
