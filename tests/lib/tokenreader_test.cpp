// The token reader stops at a delimiter, at the end of the text or before
// the buffer's reserve.
#include <gtest/gtest.h>

#include <cstring>
#include <string>

#include "lib/tokenreader.h"

TEST(TokenReader, StopsAtADelimiterTheEndOrAFullBuffer) {
  const char* blanks = " \t\r\n";
  struct Case {
    const char* text;
    int bufferSize;
    int result;
    std::string token;
    int advanced;     // characters the cursor moved
    char delimiter;   // when found
  } cases[] = {
      {"word rest", 40, 0, "word", 5, ' '},
      {"tab\tx", 40, 0, "tab", 4, '\t'},
      {"nodelimiter", 40, 1, "nodelimiter", 0, 0},
      {"", 40, 1, "", 0, 0},
      {" lead", 40, 0, "", 1, ' '},
      {"abcdefghijklmnop rest", 20, 2, "abcdefghij", 0, 0},   // 20 places: a token of at most 10
      {"abcdefghij rest", 20, 0, "abcdefghij", 11, ' '},
      {"abc", 5, 2, "", 0, 0},
  };
  for (const Case& c : cases) {
    char buffer[64];
    memset(buffer, 'Q', sizeof(buffer));
    const char* cursor = c.text;
    char delimiter = 0;
    EXPECT_EQ(readToken(cursor, buffer, c.bufferSize, blanks, &delimiter), c.result) << c.text;
    EXPECT_EQ(std::string(buffer), c.token) << c.text;
    EXPECT_EQ(cursor - c.text, c.advanced) << c.text;
    if (c.result == 0) {
      EXPECT_EQ(delimiter, c.delimiter) << c.text;
    }
  }
}
