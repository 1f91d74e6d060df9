// Chain tokens: which "+" tokens end a command's parameters, and the collect
// flags they set.
#include <gtest/gtest.h>

#include <cstring>
#include <string>

#include "lib/fileset/selection_fixture.h"

namespace {

using ChainTokens = SelectionTest;

TEST_F(ChainTokens, TableHoldsTheCommandsInOrder) {
  EXPECT_STREQ(chainCommands[0], "2filt");
  EXPECT_STREQ(chainCommands[3], "1list");
  EXPECT_STREQ(chainCommands[49], "0then");
  EXPECT_STREQ(chainCommands[CHAIN_COMMAND_COUNT - 1], "2difflines");
  for (int32_t i = 0; i < CHAIN_COMMAND_COUNT; i++) {
    ASSERT_NE(chainCommands[i], nullptr) << i;
    EXPECT_TRUE(chainCommands[i][0] >= '0' && chainCommands[i][0] <= '3') << chainCommands[i];
    // An entry is a type digit followed by the command name, hence the + 1. Because each name must
    // lead back to its own index, a name listed twice would fail here.
    EXPECT_EQ(findChainCommand(chainCommands[i] + 1), i) << chainCommands[i];
  }
}

struct ClassifyCase {
  const char* token;
  // For a command name this is its table index, and 0 is the valid index of filt. A result of 0
  // therefore means no token only together with type 0; +filt itself gives 0 with type 2.
  int32_t result;
  // What the command takes from the chain: 1 is file names, 2 is text, 3 is both and 0 is neither.
  int32_t type;
};

const ClassifyCase classifyCases[] = {
    {"+filt", 0, 2},  {"+filter", 0, 2},         {"+list", 3, 1},        {"+tail", 29, 3},
    {"+sel", 4, 0},   {"+ftt", CHAIN_FILES_TO_TEXT, 1}, {"+filenamestotext", CHAIN_FILES_TO_TEXT, 1},
    {"+files", CHAIN_FILES, 1}, {"+ttf", CHAIN_TEXT_TO_FILES, 2}, {"+texttofilenames", CHAIN_TEXT_TO_FILES, 2},
    {"+text", CHAIN_TEXT, 2}, {"+then", CHAIN_THEN, 0},
    // Words that only begin with a command name are no chain tokens.
    {"+src", 0, 0}, {"+listing", 0, 0}, {"+selected", 0, 0}, {"+", 0, 0}, {"filt", 0, 0}, {"++filt", 0, 0},
};

TEST_F(ChainTokens, TokensAreClassifiedByExactNamesAndAliases) {
  for (const ClassifyCase& c : classifyCases) {
    // Starting at -1 shows that the type is also written, as 0, for words that are no chain
    // tokens.
    int32_t type = -1;
    EXPECT_EQ(classifyChainToken(c.token, &type), c.result) << c.token;
    EXPECT_EQ(type, c.type) << c.token;
  }
}

struct ParseCase {
  const char* command;
  const char* tokens[4];
  int32_t result;
  // The index where the next command is found. +filt names the command itself and gives 0, while
  // +files is a separate word before its command and gives 1. It stays at the -1 set by the test
  // when there is no token or the parse fails.
  int32_t next;
  int collectFiles, collectText;
  const char* messages;
};

// A token that passes nothing lets a later one decide: +sel alone sets no flag, +sel followed by
// +filt collects text. +files sets its flag before the following command is looked up, so the flag
// is 1 even when bogus is then refused; with no word after it the flag stays 0.
const ParseCase parseCases[] = {
    {"", {"+filt", "x"}, CHAIN_ENDS, 0, 0, 1, ""},
    {"", {"+filter"}, CHAIN_ENDS, 0, 0, 1, ""},
    {"", {"+list"}, CHAIN_ENDS, 0, 1, 0, ""},
    {"", {"+tail"}, CHAIN_ENDS, 0, 1, 1, ""},
    {"", {"+sel"}, CHAIN_ENDS, 0, 0, 0, ""},
    {"", {"+sel", "+filt"}, CHAIN_ENDS, 0, 0, 1, ""},
    {"", {"+files", "list"}, CHAIN_ENDS, 1, 1, 0, ""},
    {"", {"+text", "+sort"}, CHAIN_ENDS, 1, 0, 1, ""},
    {"", {"+then", "list"}, CHAIN_ENDS, 0, 0, 0, ""},
    {"", {"+then"}, CHAIN_FAILED, -1, 0, 0, "1:missing +command after +then"},
    {"", {"+files"}, CHAIN_FAILED, -1, 0, 0, "1:missing +command after +files"},
    {"", {"+files", "bogus"}, CHAIN_FAILED, -1, 1, 0, "1:unknown chain command: bogus"},
    {"", {"+src"}, CHAIN_NONE, -1, 0, 0, ""},
    {"", {"src"}, CHAIN_NONE, -1, 0, 0, ""},
    // A type mapping: after "sel", "detab" passes file names.
    {"sel", {"+detab"}, CHAIN_ENDS, 0, 1, 0, ""},
    {"list", {"+detab"}, CHAIN_ENDS, 0, 1, 0, ""},
    {"find", {"+detab"}, CHAIN_ENDS, 0, 0, 1, ""},
};

TEST_F(ChainTokens, ParsingSetsTheCollectFlags) {
  for (const ParseCase& c : parseCases) {
    SCOPED_TRACE(std::string(c.command) + " " + c.tokens[0]);
    // Flags that are already set change what a token does, so each case has to start from a
    // cleared state.
    resetSelectionState();
    // Four tokens at most and a closing null. Tokens that a case does not give are null and end
    // the copying loop.
    char* arguments[5] = {};
    int32_t count = 0;
    while (count < 4 && c.tokens[count]) {
      arguments[count] = (char*)c.tokens[count];
      count++;
    }
    LibraryMessages captured;
    int32_t next = -1;
    EXPECT_EQ(parseChainToken(c.command, arguments, count, 0, &next), c.result);
    EXPECT_EQ(next, c.next);
    EXPECT_EQ(commandChain.collectFiles, c.collectFiles);
    EXPECT_EQ(commandChain.collectText, c.collectText);
    EXPECT_EQ(joinMessages(captured), c.messages);
  }
}

TEST_F(ChainTokens, FlagsAlreadySetAreKept) {
  commandChain.collectText = 1;
  char* arguments[] = {(char*)"+list", nullptr};
  EXPECT_EQ(parseChainToken("", arguments, 1, 0, nullptr), CHAIN_ENDS);
  // A flag set beforehand settles the kind of data: +list would collect file names, but with text
  // already chosen it adds nothing. The null for the next index shows that callers may leave that
  // result out.
  EXPECT_EQ(commandChain.collectFiles, 0);
  EXPECT_EQ(commandChain.collectText, 1);
}

TEST_F(ChainTokens, NoChainSwitchesRecognitionOff) {
  globalOptions.noChain = 1;
  char* arguments[] = {(char*)"+then", nullptr};
  LibraryMessages captured;
  // With recognition on, a lone +then fails with a message. Here it is an ordinary word, so there
  // is neither a failure nor a message.
  EXPECT_EQ(parseChainToken("", arguments, 1, 0, nullptr), CHAIN_NONE);
  EXPECT_EQ(captured.count(), 0u);
  char* later[] = {(char*)"x", (char*)"+filt", nullptr};
  EXPECT_EQ(findNextChainType(0, later, 2, nullptr, nullptr), 0);
}

TEST_F(ChainTokens, NextChainTypeSkipsTokensThatPassNothing) {
  char* arguments[] = {(char*)"a", (char*)"+sel", (char*)"+then", (char*)"+ftt", (char*)"+filt", nullptr};
  const char* name = nullptr;
  bool isExplicit = false;
  // +sel and +then have type 0 and are passed over, so the search stops at +ftt with type 1. The
  // explicit flag is true for such a conversion word and false for a plain command name like
  // +filt.
  EXPECT_EQ(findNextChainType(0, arguments, 5, &name, &isExplicit), 1);
  EXPECT_STREQ(name, "ftt");
  EXPECT_TRUE(isExplicit);
  EXPECT_EQ(findNextChainType(4, arguments, 5, &name, &isExplicit), 2);
  EXPECT_STREQ(name, "filt");
  EXPECT_FALSE(isExplicit);
  // A count of 3 ends the search before +ftt, and 0 tells that no later token passes data.
  EXPECT_EQ(findNextChainType(0, arguments, 3, &name, &isExplicit), 0);
}

}  // namespace
