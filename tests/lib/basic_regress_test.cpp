// Size values whose unit letter would carry them past 64 bits are refused
// with the usual message instead of overflowing; the largest sizes that fit
// still pass.
#include <gtest/gtest.h>

#include "lib/basic.h"
#include "message_capture.h"

TEST(SizeValueRegress, AUnitThatWouldOverflowIsRefused) {
  MessageCapture capture;
  struct Case {
    const char* text;
    num value;
  } cases[] = {
      {"99999999999999999999k", -1},       // the digits alone already wrap
      {"9223372036854775807K", -1},
      {"-9223372036854775807g", -1},
      {"8589934591G", 8589934591LL * 1073741824LL},   // just below 2^63
      {"8589934592G", -1},                 // 2^63: one past the largest
      {"9223372036854775k", 9223372036854775000LL},
      {"-5m", -5000000},
  };
  for (const Case& c : cases) EXPECT_EQ(parseSizeValue(c.text, nullptr), c.value) << c.text;
  EXPECT_EQ(capture.take(), "");
  EXPECT_EQ(parseSizeValue("9223372036854775807M", "-max"), -1);
  EXPECT_EQ(capture.take(),
            "1:unexpected -max value: 9223372036854775807M|"
            "3:supply a value like 1000 500k 100m 5M [k=kbyte,m=mbyte]\n");
}
