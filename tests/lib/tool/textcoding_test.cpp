// The text coding helpers: escapes, URL coding, hex pairs, base64 and the
// wrapped-line joining, with their bounds.
#include <gtest/gtest.h>

#include <cstdlib>
#include <cstring>
#include <ctime>
#include <string>

#include "lib/basic.h"
#include "lib/md5.h"
#include "lib/result.h"
#include "lib/tool/textcoding.h"
#include "lib/tool/tool_capture.h"
#include "lib/message_capture.h"

namespace {

// Slash patterns on for the life of the object.
struct SlashPatterns {
  // The old value is saved before the body overwrites it, and the destructor puts it back, so the
  // setting cannot leak into the next case or test.
  explicit SlashPatterns(bool on) : saved(globalOptions.slashPatterns) { globalOptions.slashPatterns = on; }
  ~SlashPatterns() { globalOptions.slashPatterns = saved; }
  uint8_t saved;
};

std::string expand(const std::string& source, int32_t size, int32_t flags, int32_t* result) {
  char out[300];
  // With no zero byte in the buffer, the returned text can end only where expandEscapes wrote its
  // terminator. size may be smaller than the buffer, but not larger than its 300 places.
  memset(out, 'Z', sizeof(out));
  *result = expandEscapes(out, size, source.c_str(), (int32_t)source.size(), flags);
  return out;
}

// The expected text counts only for RESULT_DONE; for a reported case just the message is checked.
struct EscapeCase {
  const char* source;
  bool slash;
  int32_t flags;
  const char* expected;
  int32_t result;
};

// \q stands for a double quote, and \, loses its backslash only under ESCAPE_COMMA. An escape cut
// off by the end of the text, such as \x4 or a single backslash, stays as it is. \x00 is refused
// like a wrong digit, since it would end the string early.
const EscapeCase escapeCases[] = {
    {"a\\tb", true, 0, "a\tb", RESULT_DONE},
    {"a\\tb", false, 0, "a\\tb", RESULT_DONE},
    {"\\\\\\q\\n\\r", true, 0, "\\\"\n\r", RESULT_DONE},
    {"x\\,y", true, 0, "x\\,y", RESULT_DONE},
    {"x\\,y", true, ESCAPE_COMMA, "x,y", RESULT_DONE},
    {"\\x41\\x09", true, 0, "A\t", RESULT_DONE},
    {"ab\\x4", true, 0, "ab\\x4", RESULT_DONE},
    {"\\x00", true, 0, "", RESULT_REPORTED},
    {"\\xzz1", true, 0, "", RESULT_REPORTED},
    {"trailing\\", true, 0, "trailing\\", RESULT_DONE},
};

}  // namespace

TEST(TextCoding, EscapesExpandOnlyWithSlashPatterns) {
  for (const EscapeCase& c : escapeCases) {
    // Set anew for each row, because the same source "a\tb" is tried with the option on and off.
    SlashPatterns slash(c.slash);
    MessageCapture messages;
    int32_t result = 0;
    std::string out = expand(c.source, 100, c.flags, &result);
    EXPECT_EQ(result, c.result) << c.source;
    if (c.result == RESULT_DONE) {
      EXPECT_EQ(out, c.expected) << c.source;
      EXPECT_TRUE(messages.messages().empty()) << c.source;
    } else {
      EXPECT_NE(messages.take().find("illegal value for \\xnn"), std::string::npos) << c.source;
    }
  }
}

// With size 20 ten characters pass and the eleventh is refused. The ten already written stay in
// the buffer, terminated.
TEST(TextCoding, EscapesStopTenPlacesBeforeTheEnd) {
  SlashPatterns slash(true);
  MessageCapture messages;
  int32_t result = 0;
  EXPECT_EQ(expand("0123456789", 20, 0, &result), "0123456789");
  EXPECT_EQ(result, RESULT_DONE);
  std::string out = expand("0123456789A", 20, 0, &result);
  EXPECT_EQ(result, RESULT_REPORTED);
  EXPECT_EQ(out, "0123456789");
  EXPECT_EQ(messages.take(), "1:format string too long: \"0123456789A\"");
}

TEST(TextCoding, EscapesReadOnlyTheGivenLength) {
  SlashPatterns slash(true);
  char out[40];
  const char source[] = {'a', '\\', 't', 'b'};   // no terminator
  // The length 3 covers a, the backslash and t. The b behind them must not be read, and there is
  // no terminator that could stop a read.
  EXPECT_EQ(expandEscapes(out, sizeof(out), source, 3, 0), RESULT_DONE);
  EXPECT_STREQ(out, "a\t");
}

// Besides the reserved characters, "~" and the braces are escaped too. A byte such as 0xE4 is
// negative where char is signed and must still give exactly two digits.
TEST(TextCoding, UrlEncodingEscapesReservedControlsAndHighBytes) {
  const struct {
    const char* source;
    const char* expected;
  } cases[] = {
      {"a b&c=d", "a%20b%26c%3Dd"}, {"~", "%7E"},   {"\xE4", "%E4"},
      {"plain-text_1.z", "plain-text_1.z"},         {"{|}", "%7B%7C%7D"},
      {"\"<>%\\^[]`+$,@:;/!#?", "%22%3C%3E%25%5C%5E%5B%5D%60%2B%24%2C%40%3A%3B%2F%21%23%3F"},
      {"", ""},
  };
  for (const auto& c : cases) {
    char out[200];
    EXPECT_EQ(encodeUrl(c.source, out, sizeof(out)), RESULT_DONE) << c.source;
    EXPECT_STREQ(out, c.expected) << c.source;
  }
}

TEST(TextCoding, UrlEncodingRefusesATooSmallDestination) {
  MessageCapture messages;
  char out[8];
  // room is size - 2: "ab" then an escape needs 4 places of the 4 left.
  EXPECT_EQ(encodeUrl("ab c", out, 8), RESULT_DONE);
  EXPECT_STREQ(out, "ab%20c");
  // "abc%20d" and its terminator would fill the 8 places exactly, but after "abc" only 3 of the 6
  // usable places are left and the escape asks for 4. The destination is emptied, so no half-coded
  // URL is left behind.
  EXPECT_EQ(encodeUrl("abc d", out, 8), RESULT_REPORTED);
  EXPECT_STREQ(out, "");
  EXPECT_EQ(messages.take(), "1:encodeUrl buffer overflow");
}

// Decoding works in place and passes over the text once: "a%2541" becomes "a%41" and is not
// decoded again. Two wrong digits bring a warning, while a percent sign with fewer than two
// characters behind it is kept silently. A plus sign is not turned into a blank.
TEST(TextCoding, UrlDecodingTakesTwoHexDigitsAndNeverMore) {
  const struct {
    const char* source;
    const char* expected;
    bool warned;
  } cases[] = {
      {"a%2541", "a%41", false}, {"100%", "100%", false}, {"%zz", "%zz", true},
      {"a%4", "a%4", false},     {"%41%42", "AB", false}, {"a+b", "a+b", false},
      {"%", "%", false},         {"%4g1", "%4g1", true},
  };
  for (const auto& c : cases) {
    MessageCapture messages;
    // Exactly the string's bytes on the heap, so a read past its end shows
    // under the address sanitizer.
    size_t size = strlen(c.source) + 1;
    char* text = new char[size];
    memcpy(text, c.source, size);
    EXPECT_EQ(decodeUrl(text), RESULT_DONE);
    EXPECT_STREQ(text, c.expected) << c.source;
    EXPECT_EQ(!messages.messages().empty(), c.warned) << c.source;
    delete[] text;
  }
}

TEST(TextCoding, UrlDecodingWarningNamesThePair) {
  MessageCapture messages;
  char text[] = "x%zzy";
  decodeUrl(text);
  EXPECT_EQ(messages.take(), "2:wrong url entity code: %zz");
}

// Whole pairs in front of a problem are still written: "414" with count 2 leaves "A" and reports
// the odd end. Text that is too long is decoded up to the count and then reported.
TEST(TextCoding, HexPairsDecodeToExactlyTheCount) {
  const struct {
    const char* text;
    int32_t count;
    int32_t result;
    const char* bytes;
  } cases[] = {
      {"4142", 2, HEX_DONE, "AB"},   {"414", 2, HEX_ODD_END, "A"}, {"41", 2, HEX_WRONG_LENGTH, "A"},
      {"414243", 2, HEX_WRONG_LENGTH, "AB"}, {"4G", 1, HEX_BAD_DIGIT, ""}, {"", 0, HEX_DONE, ""},
      {"6a6B", 2, HEX_DONE, "jk"},
  };
  for (const auto& c : cases) {
    // Zeroed, so the bytes can be compared as a string that ends behind the last one written.
    uint8_t out[8] = {0};
    EXPECT_EQ(hexToBytes(c.text, out, c.count), c.result) << c.text;
    EXPECT_EQ(std::string((const char*)out), c.bytes) << c.text;
  }
}

// Even a single short line is closed with CR LF, and decoding has to skip those two characters as
// well as the padding.
TEST(TextCoding, Base64RoundTripsTheStandardExamples) {
  const struct {
    const char* plain;
    const char* coded;
  } cases[] = {{"Man", "TWFu"}, {"Ma", "TWE="}, {"M", "TQ=="}, {"foobar", "Zm9vYmFy"}, {"fooba", "Zm9vYmE="}};
  for (const auto& c : cases) {
    char out[40];
    ASSERT_EQ(encodeBase64((const uint8_t*)c.plain, (int32_t)strlen(c.plain), out, sizeof(out), 76), RESULT_DONE);
    EXPECT_EQ(std::string(out), std::string(c.coded) + "\r\n") << c.plain;
    uint8_t back[40];
    int32_t length = decodeBase64(out, (int32_t)strlen(out), back, sizeof(back));
    // A negative length means failure; turned into a size it would become huge, so it is taken as
    // 0.
    EXPECT_EQ(std::string((const char*)back, length > 0 ? (size_t)length : 0), c.plain) << c.plain;
  }
  uint8_t back[8];
  EXPECT_EQ(decodeBase64("TWFu\r\n", 6, back, sizeof(back)), 3);
  EXPECT_EQ(std::string((const char*)back, 3), "Man");
  EXPECT_EQ(decodeBase64("TWE=", 4, back, sizeof(back)), 2);
  EXPECT_EQ(std::string((const char*)back, 2), "Ma");
  // One character carries just six bits, which is not enough for a byte.
  EXPECT_EQ(decodeBase64("T", 1, back, sizeof(back)), 0);
}

TEST(TextCoding, Base64LinesEndWithCrLfAtTheLineLength) {
  std::string plain(100, 'x');
  char out[400];
  ASSERT_EQ(encodeBase64((const uint8_t*)plain.data(), 100, out, sizeof(out), 76), RESULT_DONE);
  std::string coded = out;
  size_t firstEnd = coded.find("\r\n");
  EXPECT_EQ(firstEnd, 76u);
  // 100 bytes make 34 groups of 4, so 136 characters: a line of 76 and one of 60, each with its CR
  // LF.
  EXPECT_EQ(coded.size(), 76u + 2 + 60 + 2);
  EXPECT_EQ(coded.substr(coded.size() - 2), "\r\n");
  // Below 4 every group ends its line.
  ASSERT_EQ(encodeBase64((const uint8_t*)"abcdef", 6, out, sizeof(out), 2), RESULT_DONE);
  EXPECT_STREQ(out, "YWJj\r\nZGVm\r\n");
}

TEST(TextCoding, Base64SaysWhenTheDestinationIsTooSmall) {
  char out[16];
  // "Man" needs 4 characters, CR LF and the terminator: 7 places.
  EXPECT_EQ(encodeBase64((const uint8_t*)"Man", 3, out, 7, 76), RESULT_DONE);
  EXPECT_EQ(encodeBase64((const uint8_t*)"Man", 3, out, 6, 76), BASE64_NO_ROOM);
  // Even when the room runs out inside the group the result is terminated: 3 characters and the
  // zero fill the 4 places.
  EXPECT_EQ(encodeBase64((const uint8_t*)"Man", 3, out, 4, 76), BASE64_NO_ROOM);
  EXPECT_EQ(strlen(out), 3u);
  uint8_t back[2];
  // "TWFu" decodes to three bytes. With room for two the answer is -1, not a shortened count.
  EXPECT_EQ(decodeBase64("TWFu", 4, back, 2), -1);
}

// The value is the position plus one, which leaves 0 free for characters outside the alphabet. The
// padding and the line ends fall under that 0, so a caller must subtract 1 before using the bits.
TEST(TextCoding, Base64ValuesFollowTheAlphabet) {
  for (int i = 0; i < 64; i++) EXPECT_EQ(base64Value(base64Alphabet[i]), i + 1);
  for (int c : {(int)'=', (int)'\r', (int)'\n', (int)'-', 0, 200}) EXPECT_EQ(base64Value(c), 0) << c;
}

// The longest line has 10 characters, so a line of that width counts as wrapped and is joined to
// the next one. "ccc" is shorter and keeps its line end. The last line is full as well, so its
// line end is dropped. The note goes to the console and the text to the raw output.
TEST(TextCoding, WrappedLinesJoinAtTheLongestWidth) {
  ToolCapture capture;
  std::string a(10, 'a'), b(10, 'b'), d(10, 'd');
  std::string text = a + "\r\n" + b + "\n" + "ccc\n" + d + "\n";
  EXPECT_EQ(rejoinWrappedLines(text.c_str()), RESULT_DONE);
  EXPECT_EQ(capture.console, "[line break near 10]\n");
  EXPECT_EQ(capture.raw, a + b + "ccc\n" + d);
}

// The seed itself cannot be read back, so the test works it out again and compares the first
// number drawn from each.
TEST(TextCoding, SeedIsTheDigestOfTheClockAndTheStrings) {
  const char* strings[] = {"alpha", "", "beta", nullptr};
  // The seed depends on the current second. If the clock moves on during an attempt the values
  // cannot be compared, so it is tried again, at most three times.
  for (int attempt = 0; attempt < 3; attempt++) {
    time_t before = time(nullptr);
    seedRandomFromStrings(strings);
    int drawn = rand();
    if (time(nullptr) != before) continue;   // the second changed in between
    KFTMD5 md5;
    uint8_t timeBytes[8];
    // The time is first cut to 32 bits and then widened to eight bytes, lowest byte first, as the
    // digest needs exactly the same input.
    int64_t now = (int32_t)before;
    for (int i = 0; i < 8; i++) timeBytes[i] = (uint8_t)((uint64_t)now >> (8 * i));
    md5.update(timeBytes, 8);
    // The list ends at the null pointer and the empty string adds nothing, so the three strings
    // make the nine characters of "alphabeta".
    md5.update("alphabeta", 9);
    const uint8_t* d = md5.digest();
    // The first four bytes of the digest form the seed, the lowest byte first.
    srand((uint32_t)d[0] | ((uint32_t)d[1] << 8) | ((uint32_t)d[2] << 16) | ((uint32_t)d[3] << 24));
    EXPECT_EQ(rand(), drawn);
    return;
  }
}
