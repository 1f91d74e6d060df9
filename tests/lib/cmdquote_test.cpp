// Quoting outside text for command lines: each argument comes back whole
// from the C runtime's argument parser, and the command interpreter's
// special characters never act.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "lib/cmdquote.h"
#include "support/cmdlineparse.h"

namespace {

// What cmd.exe hands on of a line: '^' makes the next character literal;
// an unescaped special character would act, which the test reports.
std::string passThroughInterpreter(const std::string& line, bool* acted) {
  std::string out;
  for (size_t i = 0; i < line.size(); i++) {
    if (line[i] == '^' && i + 1 < line.size()) {
      out += line[++i];
    } else {
      if (isInterpreterSpecial(line[i])) *acted = true;
      out += line[i];
    }
  }
  return out;
}

TEST(CommandQuoting, EveryArgumentComesBackWholeFromTheParserAndTheInterpreter) {
  struct Case {
    const char* argument;
    const char* quoted;   // as the argument parser gets it
  } cases[] = {
      {"plain", "plain"},
      {"", "\"\""},
      {"C:\\a b\\name & 100%.txt", "\"C:\\a b\\name & 100%.txt\""},
      {"C:\\folder with blank\\", "\"C:\\folder with blank\\\\\""},
      {"say \"hi\"", "\"say \\\"hi\\\"\""},
      {"a\\\"b", "\"a\\\\\\\"b\""},
      {"x|y<z>w^v%PATH%", "x|y<z>w^v%PATH%"},
      {"tab\there", "\"tab\there\""},
  };
  for (const Case& c : cases) {
    char line[256] = "prog";
    int32_t used = 4;
    ASSERT_TRUE(appendCommandArgument(line, &used, sizeof(line), c.argument, ARGUMENT_SEPARATE)) << c.argument;
    EXPECT_EQ(std::string(line), std::string("prog ") + c.quoted);
    EXPECT_EQ(parseLikeRuntime(line), (std::vector<std::string>{"prog", c.argument})) << line;

    char shell[512] = "prog";
    int32_t shellUsed = 4;
    ASSERT_TRUE(appendCommandArgument(shell, &shellUsed, sizeof(shell), c.argument,
                                      ARGUMENT_SEPARATE | ARGUMENT_FOR_INTERPRETER));
    bool acted = false;
    std::string handedOn = passThroughInterpreter(shell, &acted);
    EXPECT_FALSE(acted) << shell;
    EXPECT_EQ(handedOn, line);
  }
}

TEST(CommandQuoting, InsideTheCallersQuotesOnlyEscapes) {
  char line[64] = "\"";
  int32_t used = 1;
  ASSERT_TRUE(appendCommandArgument(line, &used, sizeof(line), "C:\\a \"b\\", ARGUMENT_INSIDE_QUOTES));
  line[used++] = '"';
  line[used] = '\0';
  EXPECT_STREQ(line, "\"C:\\a \\\"b\\\\\"");
  EXPECT_EQ(parseLikeRuntime(line), (std::vector<std::string>{"C:\\a \"b\\"}));
}

TEST(CommandQuoting, ATooLongArgumentLeavesTheLineAsItWas) {
  char line[12] = "prog";
  int32_t used = 4;
  EXPECT_FALSE(appendCommandArgument(line, &used, sizeof(line), "a b c d e f", ARGUMENT_SEPARATE));
  EXPECT_STREQ(line, "prog");
  EXPECT_EQ(used, 4);
  EXPECT_FALSE(appendInterpreterEscaped(line, &used, sizeof(line), "&&&&&&&"));
  EXPECT_STREQ(line, "prog");
}

}  // namespace
