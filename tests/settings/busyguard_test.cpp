// The busy guard and the small shared helpers: clock, clamps, rectangles,
// byte readers and the token reader.
#include <gtest/gtest.h>

#include <climits>
#include <cstddef>
#include <cstring>
#include <string>

#include "settings/busyguard.h"

namespace {
LoadTarget* const someView = reinterpret_cast<LoadTarget*>(0x1000);
LoadTarget* const otherView = reinterpret_cast<LoadTarget*>(0x2000);

// Returns early from inside a guarded scope.
int guardedWork(bool leaveEarly) {
  BusyGuard guard(2, someView);
  if (leaveEarly) return 1;
  return busyMode;
}
}  // namespace

TEST(BusyGuard, LeavingTheScopeAlwaysEndsTheBusyState) {
  ASSERT_EQ(busyMode, 0);
  {
    BusyGuard guard(1, someView);
    EXPECT_EQ(busyMode, 1);
    EXPECT_EQ(busyView, someView);
  }
  EXPECT_EQ(busyMode, 0);
  EXPECT_EQ(busyView, nullptr);
  EXPECT_EQ(guardedWork(true), 1);
  EXPECT_EQ(busyMode, 0);
  EXPECT_EQ(guardedWork(false), 2);
  EXPECT_EQ(busyView, nullptr);
  try {
    BusyGuard guard(2, someView);
    throw 5;
  } catch (int) {
  }
  EXPECT_EQ(busyMode, 0);
}

TEST(BusyGuard, AGuardMadeInsideAnotherGivesTheOuterStateBack) {
  BusyGuard outer(1, someView);
  {
    BusyGuard inner(2, otherView);
    EXPECT_EQ(busyMode, 2);
  }
  EXPECT_EQ(busyMode, 1);   // the load still runs
  EXPECT_EQ(busyView, someView);
}

TEST(SharedClock, ElapsedTimeIsNeverBelowOne) {
  uint64_t now = getPerfCounter();
  EXPECT_EQ(getElapsedMs(now), 1);
  EXPECT_EQ(getElapsedMs(now + 1000000000000ull), 1);   // a start in the future
  EXPECT_GE(getPerfCounter(), now);
}

TEST(Clamps, ValuesAreHeldBetweenLowAndHighMinusOne) {
  struct Case {
    int value, low, high, result;
  } cases[] = {
      {5, 0, 5, 4}, {-3, 0, 10, 0}, {7, 2, 10, 7}, {3, -1, 10, 0}, {3, 8, 5, 4},
      {0, 0, 0, 0}, {1, 2, 10, 2}, {INT_MAX, 0, 100, 99}, {9, 0, 10, 9},
  };
  for (const Case& c : cases) {
    EXPECT_EQ(clampToRange(c.value, c.low, c.high), c.result) << c.value << " " << c.low << " " << c.high;
    int inPlace = c.value;
    EXPECT_EQ(clampInPlace(inPlace, c.low, c.high), c.result);
    EXPECT_EQ(inPlace, c.result);
  }
  EXPECT_EQ(absValue(-5), 5);
  EXPECT_EQ(absValue(5), 5);
  EXPECT_EQ(absValue(0), 0);
  EXPECT_EQ(absValue(INT_MIN), INT_MAX);
}

TEST(Rectangles, FourEdgesInTheWindowsOrder) {
  static_assert(sizeof(Rect32) == 16, "four 32-bit fields");
  static_assert(offsetof(Rect32, left) == 0 && offsetof(Rect32, top) == 4 && offsetof(Rect32, right) == 8 &&
                    offsetof(Rect32, bottom) == 12,
                "the field order of the Windows rectangle");
  Rect32 r;
  setRect(r, 1, 2, 30, 40);
  EXPECT_EQ(r.left, 1);
  EXPECT_EQ(r.top, 2);
  EXPECT_EQ(r.right, 30);
  EXPECT_EQ(r.bottom, 40);
  setRectFromSize(r, 10, 20, 5, 7);
  EXPECT_EQ(r.left, 10);
  EXPECT_EQ(r.top, 20);
  EXPECT_EQ(r.right, 15);
  EXPECT_EQ(r.bottom, 27);
}

TEST(ByteReaders, LittleEndianAndHexPairs) {
  const unsigned char bytes[] = {0x34, 0x12, 0xFF, 0x80};
  EXPECT_EQ(readU16LE(bytes), 0x1234u);
  EXPECT_EQ(readU32LE(bytes), 0x80FF1234u);
  EXPECT_EQ(readU16LE(bytes + 2), 0x80FFu);
  struct Case {
    const char* text;
    int value;
  } cases[] = {{"ff", 255}, {"0A", 10}, {"a", 10}, {"zz", 0}, {"1z", 1}, {"", 0}, {"7f9", 127}};
  for (const Case& c : cases) EXPECT_EQ(hexPairValue(c.text), c.value) << c.text;
}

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
