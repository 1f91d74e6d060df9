// The names of window messages: known values and names in both directions,
// values and names outside the table, and the shape of the table itself
// (size, order, no name twice).
#include <gtest/gtest.h>

#include <cstring>
#include <set>
#include <string>

#include "view/windowmessages.h"

namespace {

// Looks up window messages by value and by name, then checks the table behind both lookups.
// windowMessageName gives "?" for a value it does not have, and windowMessageId gives a pointer to
// the table's entry or null. Chosen pairs and misses come first, followed by walks over the whole
// table, so a new entry is tested without a case of its own; only the expected count has to be
// raised.
TEST(WindowMessageNames, KnownValuesGiveTheirNames) {
  struct Case {
    uint32_t value;
    const char* name;
  };
  const Case cases[] = {
      {0x0000, "WM_NULL"},          {0x0001, "WM_CREATE"},
      {0x0002, "WM_DESTROY"},       {0x000F, "WM_PAINT"},
      {0x0111, "WM_COMMAND"},       {0x0220, "WM_MDICREATE"},
      {0x0234, "WM_MDIREFRESHMENU"}, {0x0308, "WM_DRAWCLIPBOARD"},
      {0x0286, "WM_IME_CHAR"},      {0x020B, "WM_XBUTTONDOWN"},
      {0x020D, "WM_XBUTTONDBLCLK"}, {0x0400, "WM_USER"},
      {0x8000, "WM_APP"},
  };
  for (const Case& c : cases) {
    EXPECT_STREQ(windowMessageName(c.value), c.name) << c.value;
    const WindowMessage* found = windowMessageId(c.name);
    ASSERT_NE(found, nullptr) << c.name;
    EXPECT_EQ(found->value, c.value) << c.name;
  }
}

TEST(WindowMessageNames, UnknownValueIsAQuestionMark) {
  // gaps between messages, just past WM_USER and WM_APP, the top of the range
  const uint32_t values[] = {0x0004, 0x0009, 0x0401, 0x04FF, 0x7FFF, 0x8001, 0xC000, 0xFFFFFFFFu};
  for (uint32_t value : values) EXPECT_STREQ(windowMessageName(value), "?") << value;
}

TEST(WindowMessageNames, UnknownNameIsNull) {
  // Names must match whole and in upper case: a trailing blank, a missing last letter or an added
  // "+1" is a miss. "?" is no name either, although the other lookup returns it.
  const char* names[] = {"", "?", "WM_", "wm_create", "WM_CREATE ", "WM_CREAT", "WM_USER+1", "CREATE"};
  for (const char* name : names) EXPECT_EQ(windowMessageId(name), nullptr) << '"' << name << '"';
  EXPECT_EQ(windowMessageId(nullptr), nullptr);
}

TEST(WindowMessageTable, EveryEntryRoundTrips) {
  for (const WindowMessage& message : windowMessageTable) {
    EXPECT_STREQ(windowMessageName(message.value), message.name);
    // Comparing addresses means the lookup must return this very entry. If a name stood in the
    // table twice, one of the two entries would fail here.
    EXPECT_EQ(windowMessageId(message.name), &message) << message.name;
  }
}

TEST(WindowMessageTable, HoldsDistinctNamesInAscendingOrder) {
  // The count is written out on purpose as a number, so it has to be changed together with the
  // table.
  EXPECT_EQ(sizeof(windowMessageTable) / sizeof(windowMessageTable[0]), 194u);
  std::set<std::string> names;
  for (int32_t i = 0; i < WINDOW_MESSAGE_COUNT; i++) {
    const WindowMessage& message = windowMessageTable[i];
    ASSERT_NE(message.name, nullptr) << i;
    EXPECT_EQ(std::strncmp(message.name, "WM_", 3), 0) << message.name;
    // insert reports false when the set already holds the name, which catches a duplicate at its
    // second place.
    EXPECT_TRUE(names.insert(message.name).second) << "twice: " << message.name;
    if (i > 0) {
      // Strictly less, so two entries with the same value fail as well as entries out of order.
      // The first entry has none before it and is skipped.
      EXPECT_LT(windowMessageTable[i - 1].value, message.value) << message.name;
    }
  }
  EXPECT_EQ(names.size(), 194u);
}

}  // namespace
