// The message log: line rules, prefixes, ordering, overflow and the joined text.
#include <gtest/gtest.h>

#include <cstdlib>
#include <string>
#include <thread>

#include "lib/basic.h"
#include "lib/output.h"
#include "settings/messagelog.h"
#include "support/messagehost.h"

namespace {
// Exercises one global message log from several sides: plain and tagged messages, library reports,
// the joined text, the show guard and two competing threads. A message goes through logMessage,
// which cleans and cuts it, applies its prefixes and puts it at index 0 with a stamp. Since the
// log outlives a test, SetUp empties it first. joined() copies joinedText before freeing it and
// then nulls the pointer, because the caller of joinMessageLog owns that memory.
struct MessageLogTest : testing::Test {
  void SetUp() override { clearMessageLog(); }
  std::string joined() {
    joinMessageLog();
    std::string s = messageLog.joinedText;
    free(messageLog.joinedText);
    messageLog.joinedText = nullptr;
    return s;
  }
};
}  // namespace

TEST_F(MessageLogTest, EveryMessageIsOneLineOfAtMost190Characters) {
  // An empty message is stored as one blank, so it differs from an unused slot, which reads "".
  logMessage("%s", "");
  EXPECT_STREQ(messageLog.lines[0], " ");
  logMessage("a\tb\nc\rd");
  EXPECT_STREQ(messageLog.lines[0], "a b c d");
  std::string exact(190, 'x');
  logMessage("%s", exact.c_str());
  EXPECT_EQ(std::string(messageLog.lines[0]), exact);
  // The front is cut, not the end: 4 + 186 + 4 = 194 characters lose "HEAD" and leave 190.
  std::string longer = "HEAD" + std::string(186, 'y') + "TAIL";   // 194 characters
  logMessage("%s", longer.c_str());
  EXPECT_EQ(std::string(messageLog.lines[0]), longer.substr(4));
  std::string huge(6000, 'z');
  logMessage("%s", huge.c_str());
  EXPECT_EQ(strlen(messageLog.lines[0]), 190u);
}

TEST_F(MessageLogTest, NewestFirstAndTheOldestDropsPast100) {
  // m0 to m104 are 105 messages for 100 slots, so m0 to m4 drop out and m5 ends up at index 99.
  for (int i = 0; i < 105; i++) logMessage("m%d", i);
  EXPECT_STREQ(messageLog.lines[0], "m104");
  EXPECT_STREQ(messageLog.lines[99], "m5");
  std::string all = joined();
  EXPECT_EQ(all.substr(0, 4), "m5\r\n");
  EXPECT_EQ(all.substr(all.size() - 6), "m104\r\n");
  int lines = 0;
  // Stepping 2 past each hit is needed, or find would return the same line break forever.
  for (size_t p = 0; (p = all.find("\r\n", p)) != std::string::npos; p += 2) lines++;
  EXPECT_EQ(lines, 100);
}

TEST_F(MessageLogTest, JoinOfAnEmptyLogIsAnEmptyText) {
  joinMessageLog();
  ASSERT_NE(messageLog.joinedText, nullptr);
  EXPECT_STREQ(messageLog.joinedText, "");
  free(messageLog.joinedText);
  messageLog.joinedText = nullptr;
}

TEST_F(MessageLogTest, TransientLinesAreReplacedByTheirSuccessor) {
  logMessage("old");
  logMessage("~first transient");
  // Replaces the first transient line, and "plain" then replaces this one, so "old" moves no
  // further than index 1.
  logMessage("~second transient");
  EXPECT_STREQ(messageLog.lines[0], "second transient");
  logMessage("plain");
  EXPECT_STREQ(messageLog.lines[0], "plain");
  EXPECT_STREQ(messageLog.lines[1], "old");
  EXPECT_STREQ(messageLog.lines[2], "");
}

TEST_F(MessageLogTest, PrefixesSetTheStampBonus) {
  struct Case {
    const char* message;
    const char* stored;
    int64_t bonus;
  } cases[] = {
      {"plain", "plain", 0},
      {"!held", "held", 10000},
      {"[error] bad", "[error] bad", 5000},
      {"[silent] quiet", "quiet", -30000},
      {"!~x", "~x", 10000},               // "~" must come first
      {"~!both", "both", 10000},
      {"![silent] q", "q", -20000},
      {"![error] e", "[error] e", 5000},
      {"[blue] tag", "[blue] tag", 0},
  };
  for (const Case& c : cases) {
    // The stamp is taken somewhere inside logMessage, so it is checked against a clock reading
    // from before and one from after, both shifted by the bonus. Bonuses do not simply add up:
    // "![silent]" gives 10000 - 30000 = -20000, but "![error]" gives 5000.
    int64_t before = (int64_t)getTicks();
    logMessage("%s", c.message);
    int64_t after = (int64_t)getTicks();
    EXPECT_STREQ(messageLog.lines[0], c.stored) << c.message;
    EXPECT_GE(messageLog.stamps[0], before + c.bonus) << c.message;
    EXPECT_LE(messageLog.stamps[0], after + c.bonus) << c.message;
    logMessage("separator");
  }
}

TEST_F(MessageLogTest, ErrorsAndLibraryMessagesCarryTheirTags) {
  EXPECT_EQ(logError("disk %d full", 3), 0);
  EXPECT_STREQ(messageLog.lines[0], "[error] error: disk 3 full");

  MessageHost host([](int32_t kind, const char* text) { (void)onLibraryMessage(kind, text); });
  // A library report keeps its first line only, while logMessage would turn the break into a
  // blank.
  reportError("a\nb");
  EXPECT_STREQ(messageLog.lines[0], "[error] error: a");
  EXPECT_STREQ(getLastErrorText(), "a");
  reportWarning("careful");
  EXPECT_STREQ(messageLog.lines[0], "[note] warn: careful");
  reportNote("fyi");
  EXPECT_STREQ(messageLog.lines[0], "[blue] fyi");
  logMessage("marker");
  // With traceMode 0 this note is dropped; with 1 it is logged, but without the "[blue]" tag.
  reportNote("cache cleared 5");
  EXPECT_STREQ(messageLog.lines[0], "marker");
  traceMode = 1;
  reportNote("cache cleared 6");
  EXPECT_STREQ(messageLog.lines[0], "cache cleared 6");
  traceMode = 0;
  onLibraryMessage(7, "ignored");
  EXPECT_STREQ(messageLog.lines[0], "cache cleared 6");
}

TEST_F(MessageLogTest, ShowGuardRestoresTheDisplay) {
  for (int mode : {0, 1, 2}) {
    messageLog.displayMode = mode;
    messageLog.visible = mode != 0;
    {
      MessageLogShowGuard guard;
      EXPECT_EQ(messageLog.displayMode, 2);
      EXPECT_EQ(messageLog.visible, 1);
    }
    EXPECT_EQ(messageLog.displayMode, mode);
    EXPECT_EQ(messageLog.visible, mode != 0);
  }
  messageLog.displayMode = 0;
  messageLog.visible = 0;
}

TEST_F(MessageLogTest, WritersOnTwoThreadsNeverTearALine) {
  auto writer = [](char c) {
    std::string line(150, c);
    for (int i = 0; i < 2000; i++) logMessage("%s", line.c_str());
  };
  std::thread a(writer, 'a'), b(writer, 'b');
  a.join();
  b.join();
  // 4000 messages have filled all slots, and after both joins nobody writes any more. A torn line
  // would mix 'a' and 'b' or have another length than 150.
  for (int i = 0; i < MESSAGE_LOG_LINES; i++) {
    std::string line = messageLog.lines[i];
    ASSERT_EQ(line.size(), 150u);
    EXPECT_EQ(line.find_first_not_of(line[0]), std::string::npos);
  }
}
